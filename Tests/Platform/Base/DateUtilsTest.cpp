/*
 * Checks dates held as a double: the whole part counts days from 1899-12-30 and the fraction is
 * the time of day. Values go from calendar fields to the double and back, out to text through
 * format strings, and in again from text, with Sample() as the common input for the formatting
 * tests. Parsers come in two kinds, one that returns false and one that raises EConvertError, and
 * bad input is tried on both. The current time is read through an installable clock, which one
 * test replaces and must put back.
 */
#include "Platform/Base/DateUtils.h"

#include <cmath>
#include <limits>
#include <tuple>

#include <gtest/gtest.h>

#include "Platform/Base/Exception.h"

namespace {

// 2024-03-05 (a Tuesday) 14:07:09.045
TDateTime Sample() { return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45); }

// Each row is checked in both directions. Dates before day 0 are negative, and the first and last
// rows of the calendar, years 1 and 9999, mark the supported range.
TEST(DateUtils, EncodeDateCountsDaysFrom18991230)
{
    struct Case { int y, m, d; double days; };
    const Case cases[] = {
        {1899, 12, 30, 0},     {1899, 12, 29, -1},     {1900, 1, 1, 2},        {2000, 1, 1, 36526},
        {2024, 2, 29, 45351},  {2024, 3, 5, 45356},    {1, 1, 1, -693593},     {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.days, y, m, d);
        EXPECT_EQ(std::tie(y, m, d), std::tie(c.y, c.m, c.d)) << c.days;
    }
}

TEST(DateUtils, InvalidDatesAreRefused)
{
    struct Case { int y, m, d; };
    // 1900 and 2100 divide by 100 but not by 400, so they have no 29 February; 2000, tried below,
    // does. Years 0 and 10000 lie just outside the range.
    const Case cases[] = {
        {1900, 2, 29}, {2100, 2, 29}, {2023, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
        {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {2024, 1, 32},
    };
    for (const auto& c : cases) {
        // An arbitrary starting value, which must still be there after the refusal.
        TDateTime dt = 123;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, dt)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(dt, 123);
        EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
    }
    TDateTime dt;
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, dt));
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, dt));
    // The loop above already requires this date to raise, so only the wording is checked here.
    try {
        EncodeDate(2023, 2, 29);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
}

TEST(DateUtils, EveryDayOfTheRangeRoundTrips)
{
    // Walks the calendar independently and checks both directions for each day.
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = 1, m = 1, d = 1;
    int failures = 0;
    // The count covers 3652059 days. Whole numbers of this size are exact in a double, so ++days
    // doesn't drift. Stopping after five failures keeps a systematic error from flooding the log.
    for (double days = -693593; days <= 2958465 && failures < 5; ++days) {
        int dy, dm, dd;
        DecodeDate(days, dy, dm, dd);
        TDateTime encoded = 0;
        if (dy != y || dm != m || dd != d || !TryEncodeDate(y, m, d, encoded) || encoded != days) {
            ADD_FAILURE() << days << ": " << y << "-" << m << "-" << d << " decoded as " << dy << "-" << dm
                          << "-" << dd;
            ++failures;
        }
        // The expected date moves on by its own rule, without calling the code under test, so an
        // error there can't cancel itself out.
        const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
        if (++d > monthDays[m - 1] + (m == 2 && leap ? 1 : 0)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    // The step after 9999-12-31 carries into year 10000; a walk cut short by failures ends on an
    // earlier year.
    EXPECT_EQ(y, 10000);
}

TEST(DateUtils, TimeRoundTripsToTheMillisecond)
{
    // A binary fraction of a day is rarely exact: decoding must round, not truncate.
    for (int minute = 0; minute < 24 * 60; ++minute)
        for (int ms : {0, 1, 999}) {
            int h, n, s, z;
            // Adding the day number uses up bits of the fraction: near 45356 neighbouring doubles
            // are about 0.6 microseconds apart. Second 59 with 999 ms is the case closest to
            // spilling into the next minute.
            DecodeTime(45356 + EncodeTime(minute / 60, minute % 60, 59, ms), h, n, s, z);
            ASSERT_EQ(h * 60 + n, minute);
            ASSERT_EQ(s, 59);
            ASSERT_EQ(z, ms);
        }
    // The upper limits are exclusive: neither hour 24 nor a leap second 60 is accepted.
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
}

TEST(DateUtils, RoundingToTheMillisecondCarriesIntoTheDate)
{
    // This is 0.4 ms before midnight. Rounded to 86400000 ms it fills the whole day, so the date
    // must move on too; rounding the time alone would show 00:00 on the 5th.
    TDateTime justBeforeMidnight = EncodeDate(2024, 3, 5) + 86399999.6 / 86400000.0;
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", justBeforeMidnight), "2024-03-06 00:00:00.000");
    int y, m, d;
    DecodeDate(justBeforeMidnight, y, m, d);
    EXPECT_EQ(d, 6);
}

TEST(DateUtils, BeforeTheEpochTheTimeOfDayStaysPositive)
{
    // The sign belongs to the day part only: -1.25 is day -1 plus a quarter day forward, 06:00 on
    // the 29th. It follows that -0.25 and 0.25 name the same moment.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -0.25), "1899-12-30 06:00");
}

TEST(DateUtils, ValuesOutsideTheCalendarDoNotCrash)
{
    // The last two lie just past either end of the calendar; the others are far too large for an
    // integer conversion or aren't numbers at all.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e300, -1e300, -693594.5, 2958466.0};
    for (double v : bad) {
        int y = -1, m = -1, d = -1;
        DecodeDate(v, y, m, d);
        EXPECT_EQ(std::tie(y, m, d), std::make_tuple(0, 0, 0)) << v;
        EXPECT_EQ(DayOfWeek(v), 0) << v;
        // Month and weekday names come out empty, which leaves the two separating blanks at the
        // end.
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd mmm ddd", v), "0000-00-00  ") << v;
    }
}

TEST(DateUtils, DayOfWeekStartsOnSunday)
{
    EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);  // Sunday
    EXPECT_EQ(DayOfWeek(Sample()), 3);                // Tuesday
    // Day -693593 checks the remainder for negative days: in C++ -693593 % 7 is -5, which has to
    // be brought back to 2 before it counts from Saturday.
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);     // Monday
    EXPECT_EQ(IncDay(Sample(), 27) - Sample(), 27);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncDay(EncodeDate(2024, 2, 28))), "2024-02-29");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncDay(EncodeDate(2024, 3, 1), -1)), "2024-02-29");
}

TEST(DateUtils, FormatDateTimeSpecifiers)
{
    struct Case { const char* format; const char* expect; };
    // The length of a run of letters selects the form: y and yy give two digits, yyy and yyyy
    // four, and ddddd or longer a whole date. In "yyyymmddhhmmss" the first mm is the month and
    // the second, after hh, the minutes. An empty format acts as "c", and letters without a
    // meaning, such as x, are copied.
    const Case cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2024-03-05 14:07:09"},
        {"yyyymmdd", "20240305"},
        {"yyyymmddhhmmss", "20240305140709"},
        {"hhmmss", "140709"},
        {"yy/m/d", "24-3-5"},
        {"y", "24"},
        {"yyy", "2024"},
        {"dd/mm/yyyy", "05-03-2024"},
        {"h:n:s", "14:7:9"},
        {"h:n:s.zzz", "14:7:9.045"},
        {"z|zz|zzz|zzzz", "45|45|045|045"},
        {"hhh", "14"},
        {"mmm mmmm ddd dddd", "三月 三月 星期二 星期二"},
        {"ddddd", "2024-03-05"},
        {"dddddd", "2024年3月5日"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"c", "2024-03-05 14:07:09"},
        {"", "2024-03-05 14:07:09"},
        {"aaa", "星期二"},
        // Repeats count only as written: "Mm" is two one-letter months.
        {"Mm", "33"},
        {"x: ok", "x: ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, Sample()), c.expect) << c.format;
}

TEST(DateUtils, MonthAfterAnHourMeansMinutes)
{
    struct Case { const char* format; const char* expect; };
    // An m is read as minutes when the last specifier before it was an hour. Separators and quoted
    // text in between don't count, but n or s do, so the final mm in "hh:nn:ss mm" is the month.
    const Case cases[] = {
        {"hh:mm:ss", "14:07:09"},
        {"h:m", "14:7"},
        {"hh'h'mm", "14h07"},              // quoted text does not break the rule
        {"hh:nn:ss mm", "14:07:09 03"},    // after seconds it is a month again
        {"mm-dd hh:mm", "03-05 14:07"},
        {"yyyy-mm", "2024-03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, Sample()), c.expect) << c.format;
}

TEST(DateUtils, TwelveHourClockAndMarkers)
{
    struct Case { int hour; const char* format; const char* expect; };
    // The marker stands after the hour it changes, so the formatter has to look ahead when it
    // reaches h. Hours 0 and 12 both show as 12, and 14 as 2. Quoted markers and a lone a, as in
    // "h ax", leave the 24-hour clock in force.
    const Case cases[] = {
        {14, "hh:nn am/pm", "02:07 pm"},
        {14, "h AM/PM", "2 PM"},
        {9, "h AM/PM", "9 AM"},
        {14, "h a/p", "2 p"},
        {0, "h am/pm", "12 am"},
        {12, "h am/pm", "12 pm"},
        {14, "hh ampm", "02 下午"},
        {9, "hh ampm", "09 上午"},
        // The marker only counts before the next hour.
        {14, "hh hh am/pm", "14 02 pm"},
        {14, "hh 'am/pm'", "14 am/pm"},
        {14, "h ax", "14 ax"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, EncodeDate(2024, 3, 5) + EncodeTime(c.hour, 7, 0, 0)), c.expect)
            << c.format;
}

TEST(DateUtils, QuotedTextIsCopied)
{
    struct Case { const char* format; const char* expect; };
    // Either quote mark opens literal text, and the other kind inside it is an ordinary character.
    // A doubled quote is no escape: 'it''s' is two literals side by side, which gives "its".
    const Case cases[] = {
        {"'yyyy'yyyy", "yyyy2024"},
        {"\"hh:nn\" hh", "hh:nn 14"},
        {"'it''s'", "its"},
        {"\"a'b\"", "a'b"},
        {"yyyy'年", "2024年"},  // an unclosed quote runs to the end
        {"'/':", "/:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, Sample()), c.expect) << c.format;
}

TEST(DateUtils, ShortFormsLeaveOutMidnight)
{
    EXPECT_EQ(DateToStr(Sample()), "2024-03-05");
    EXPECT_EQ(TimeToStr(Sample()), "14:07:09");
    EXPECT_EQ(DateTimeToStr(Sample()), "2024-03-05 14:07:09");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "2024-03-05");
    // The time is left out when it would read 00:00:00, so half a second past midnight still gives
    // the bare date, while a full second brings the time back.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(0, 0, 0, 500)), "2024-03-05");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(0, 0, 1, 0)), "2024-03-05 00:00:01");
}

TEST(DateUtils, NowDateAndTimeComeFromTheClock)
{
    FakeClock fake(45356.75);
    // Puts the earlier clock back however the test ends. It is declared after fake and so
    // destroyed before it, which means the installed clock never outlives its object.
    struct Restore {
        Clock* previous;
        ~Restore() { Clock::Install(previous); }
    } restore{Clock::Install(&fake)};
    // 45356.75 is 18:00 on 2024-03-05 and exact in binary, so plain equality works for all three
    // reads.
    EXPECT_EQ(Now(), 45356.75);
    EXPECT_EQ(Date(), 45356);
    EXPECT_EQ(Time(), 0.75);
    // The step is in milliseconds: 3600000 is one hour, which moves 18:00 to 19:00.
    fake.Advance(3600000);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()), "2024-03-05 19:00:00");
}

TEST(DateUtils, StrToDateReadsTheSettingsForms)
{
    struct Case { const char* text; bool ok; int y, m, d; };
    // Two forms are accepted, with surrounding blanks ignored: a four-digit year with a month and
    // day of one or two digits between dashes, or exactly eight digits. Both still go through the
    // calendar check, so 20230229 fails although its shape is right.
    const Case cases[] = {
        {"2024-03-05", true, 2024, 3, 5},
        {" 2024-3-5\t", true, 2024, 3, 5},
        {"20240305", true, 2024, 3, 5},
        {"2024-02-29", true, 2024, 2, 29},
        {"2023-02-29", false, 0, 0, 0},
        {"20230229", false, 0, 0, 0},
        {"2024-13-01", false, 0, 0, 0},
        {"24-3-5", false, 0, 0, 0},
        {"2024/03/05", false, 0, 0, 0},
        {"2024-03-05x", false, 0, 0, 0},
        {"2024-003-05", false, 0, 0, 0},
        {"2024-03-", false, 0, 0, 0},
        {"2024-03", false, 0, 0, 0},
        {"202403051", false, 0, 0, 0},
        {"-2024-03-05", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TDateTime dt = -7;
        EXPECT_EQ(TryStrToDate(c.text, dt), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(dt, EncodeDate(c.y, c.m, c.d)) << c.text;
            EXPECT_EQ(StrToDate(c.text), dt);
        } else {
            EXPECT_THROW(StrToDate(c.text), EConvertError) << c.text;
        }
    }
    try {
        StrToDate("abc");
        // Reached only if the call returns, so a missing exception fails the test instead of
        // skipping the message check.
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid date");
    }
}

TEST(DateUtils, StrToTimeAndDateTime)
{
    struct Case { const char* text; bool ok; double expect; };
    const double day = EncodeDate(2024, 3, 5);
    // Digits after the point are a decimal fraction of a second, so .5 is 500 ms and not 5, and a
    // fourth digit is refused. Hours and minutes are both required; seconds may be left out.
    const Case cases[] = {
        {"14:07", true, EncodeTime(14, 7, 0, 0)},
        {"14:07:09", true, EncodeTime(14, 7, 9, 0)},
        {"1:2:3", true, EncodeTime(1, 2, 3, 0)},
        {"14:07:09.045", true, EncodeTime(14, 7, 9, 45)},
        {"14:07:09.5", true, EncodeTime(14, 7, 9, 500)},
        {"24:00", false, 0},
        {"14:60", false, 0},
        {"14:07:", false, 0},
        {"14", false, 0},
        {"14:07:09.1234", false, 0},
    };
    for (const auto& c : cases) {
        TDateTime t = -7;
        EXPECT_EQ(TryStrToTime(c.text, t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(t, c.expect) << c.text;
        } else {
            EXPECT_THROW(StrToTime(c.text), EConvertError) << c.text;
        }
    }

    // Either half may stand alone, and several blanks may separate them. If one half is bad the
    // whole text is refused, rather than the good half being returned.
    const Case dateTimes[] = {
        {"2024-03-05 14:07:09", true, day + EncodeTime(14, 7, 9, 0)},
        {"20240305  14:07", true, day + EncodeTime(14, 7, 0, 0)},
        {"2024-03-05", true, day},
        {"14:07", true, EncodeTime(14, 7, 0, 0)},
        {"2024-03-05 junk", false, 0},
        {"junk 14:07", false, 0},
        {"2024-03-05 25:00", false, 0},
    };
    for (const auto& c : dateTimes) {
        TDateTime t = -7;
        EXPECT_EQ(TryStrToDateTime(c.text, t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(t, c.expect) << c.text;
        }
    }
    // Before the epoch the time is counted away from day 0, as the format reads it back.
    TDateTime old = StrToDateTime("1899-12-29 06:00");
    // The parts combine as -1 - 0.25 = -1.25. Plain addition would give -0.75, which reads back as
    // 18:00 on 1899-12-30.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", old), "1899-12-29 06:00");
    try {
        StrToDateTime("x");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid date and time");
    }
    // What FormatDateTime writes, StrToDateTime reads back.
    const char* full = "yyyy-mm-dd hh:nn:ss.zzz";
    EXPECT_EQ(FormatDateTime(full, StrToDateTime(FormatDateTime(full, Sample()))), "2024-03-05 14:07:09.045");
}

} // namespace
