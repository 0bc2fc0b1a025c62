#include "Platform/Base/DateUtils.h"

#include <cmath>
#include <cstdint>

#include "Platform/Base/Exception.h"
#include "Platform/Base/SysUtils.h"

namespace {

constexpr std::int64_t MSecsPerDay = 86400000;
// Day number of 1899-12-30 counted from 0001-01-01 as day 1.
constexpr std::int64_t DateDelta = 693594;
constexpr std::int64_t MaxDayNumber = 3652059;  // 9999-12-31

const char* const MonthNames[12] = {"一月", "二月", "三月", "四月",   "五月",   "六月",
                                    "七月", "八月", "九月", "十月", "十一月", "十二月"};
const char* const DayNames[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
constexpr std::string_view ShortDateFormat = "yyyy-mm-dd";
constexpr std::string_view LongDateFormat = "yyyy'年'm'月'd'日'";
constexpr std::string_view ShortTimeFormat = "hh:nn";
constexpr std::string_view LongTimeFormat = "hh:nn:ss";
constexpr std::string_view TimeAMString = "上午";
constexpr std::string_view TimePMString = "下午";

// Whole days from 0001-01-01 (day 1) and milliseconds of the day, after rounding the value to
// the millisecond. valid is false outside years 1..9999 and for values that are not numbers.
struct TimeStamp {
    std::int64_t Date = 0;
    std::int64_t Time = 0;
    bool Valid = false;
};

TimeStamp ToTimeStamp(TDateTime dt)
{
    TimeStamp ts;
    if (!std::isfinite(dt) || std::fabs(dt) > double(MaxDayNumber))
        return ts;
    auto ms = static_cast<std::int64_t>(std::nearbyint(dt * double(MSecsPerDay)));
    // Before 1899 the whole days count down while the time of day stays positive.
    ts.Date = ms / MSecsPerDay + DateDelta;
    ts.Time = (ms < 0 ? -ms : ms) % MSecsPerDay;
    ts.Valid = ts.Date >= 1 && ts.Date <= MaxDayNumber;
    return ts;
}

struct Ymd {
    int Year = 0, Month = 0, Day = 0;
};

// The proleptic Gregorian date of a day number (1 = 0001-01-01).
Ymd CivilFromDayNumber(std::int64_t n)
{
    std::int64_t z = n - 1 - 719162 + 719468;  // days since 0000-03-01
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    Ymd r;
    r.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    r.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    r.Year = static_cast<int>(yoe + era * 400 + (r.Month <= 2 ? 1 : 0));
    return r;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

struct Parts {
    Ymd D;
    int Hour = 0, Min = 0, Sec = 0, MSec = 0;
    int WeekDay = 0;  // 1 = Sunday
};

Parts Split(TDateTime dt)
{
    Parts p;
    TimeStamp ts = ToTimeStamp(dt);
    if (ts.Valid) {
        p.D = CivilFromDayNumber(ts.Date);
        p.WeekDay = static_cast<int>(ts.Date % 7) + 1;
    }
    p.Hour = static_cast<int>(ts.Time / 3600000);
    p.Min = static_cast<int>(ts.Time / 60000 % 60);
    p.Sec = static_cast<int>(ts.Time / 1000 % 60);
    p.MSec = static_cast<int>(ts.Time % 1000);
    return p;
}

void AppendNumber(std::string& out, int value, int digits)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < digits)
        out.append(digits - s.size(), '0');
    out += s;
}

bool StartsFolded(std::string_view s, std::size_t at, std::string_view word)
{
    return s.size() - at >= word.size() && SameText(s.substr(at, word.size()), word);
}

// An am/pm marker outside quotes before the next hour makes this hour a 12-hour one.
bool TwelveHourAhead(std::string_view f, std::size_t from)
{
    bool quoted = false;
    char quote = 0;
    for (std::size_t i = from; i < f.size(); ++i) {
        char c = f[i];
        if (quoted) {
            if (c == quote)
                quoted = false;
            continue;
        }
        if (c == '\'' || c == '"') {
            quoted = true;
            quote = c;
        } else if (c == 'a' || c == 'A') {
            return StartsFolded(f, i, "am/pm") || StartsFolded(f, i, "a/p") || StartsFolded(f, i, "ampm");
        } else if (c == 'h' || c == 'H') {
            return false;
        }
    }
    return false;
}

void AppendFormat(std::string& out, std::string_view f, const Parts& p)
{
    char lastToken = 0;
    bool twelveHour = false;
    std::size_t i = 0;
    while (i < f.size()) {
        const char starter = f[i++];
        char token = starter >= 'a' && starter <= 'z' ? static_cast<char>(starter - 32) : starter;
        if (token >= 'A' && token <= 'Z') {
            if (token == 'M' && lastToken == 'H')
                token = 'N';
            lastToken = token;
        }
        // Repeats of the same letter, as written (case-sensitive), make one specifier.
        auto count = [&] {
            int n = 1;
            while (i < f.size() && f[i] == starter) {
                ++i;
                ++n;
            }
            return n;
        };
        switch (token) {
        case 'Y': {
            int n = count();
            if (n <= 2)
                AppendNumber(out, p.D.Year % 100, 2);
            else
                AppendNumber(out, p.D.Year, 4);
            break;
        }
        case 'M': {
            int n = count();
            if (n <= 2)
                AppendNumber(out, p.D.Month, n);
            else if (p.D.Month >= 1)
                out += MonthNames[p.D.Month - 1];
            break;
        }
        case 'D': {
            int n = count();
            if (n <= 2)
                AppendNumber(out, p.D.Day, n);
            else if (n <= 4) {
                if (p.WeekDay >= 1)
                    out += DayNames[p.WeekDay - 1];
            } else
                AppendFormat(out, n == 5 ? ShortDateFormat : LongDateFormat, p);
            break;
        }
        case 'H': {
            int n = count();
            twelveHour = twelveHour || TwelveHourAhead(f, i);
            int h = p.Hour;
            if (twelveHour)
                h = h == 0 ? 12 : h > 12 ? h - 12 : h;
            AppendNumber(out, h, n > 2 ? 2 : n);
            break;
        }
        case 'N': {
            int n = count();
            AppendNumber(out, p.Min, n > 2 ? 2 : n);
            break;
        }
        case 'S': {
            int n = count();
            AppendNumber(out, p.Sec, n > 2 ? 2 : n);
            break;
        }
        case 'Z': {
            int n = count();
            AppendNumber(out, p.MSec, n > 3 ? 3 : n);
            break;
        }
        case 'T': {
            int n = count();
            AppendFormat(out, n == 1 ? ShortTimeFormat : LongTimeFormat, p);
            break;
        }
        case 'C':
            count();
            AppendFormat(out, ShortDateFormat, p);
            if (p.Hour != 0 || p.Min != 0 || p.Sec != 0) {
                out += ' ';
                AppendFormat(out, LongTimeFormat, p);
            }
            break;
        case 'A': {
            const std::size_t at = i - 1;
            const bool pm = p.Hour >= 12;
            if (StartsFolded(f, at, "am/pm")) {
                out.append(f.substr(at + (pm ? 3 : 0), 2));
                i = at + 5;
                twelveHour = true;
            } else if (StartsFolded(f, at, "a/p")) {
                out.append(f.substr(at + (pm ? 2 : 0), 1));
                i = at + 3;
                twelveHour = true;
            } else if (StartsFolded(f, at, "ampm")) {
                out += pm ? TimePMString : TimeAMString;
                i = at + 4;
                twelveHour = true;
            } else if (StartsFolded(f, at, "aaaa") || StartsFolded(f, at, "aaa")) {
                if (p.WeekDay >= 1)
                    out += DayNames[p.WeekDay - 1];
                i = at + (StartsFolded(f, at, "aaaa") ? 4 : 3);
            } else {
                out += starter;
            }
            break;
        }
        case '/':
            out += '-';
            break;
        case ':':
            out += ':';
            break;
        case '\'':
        case '"': {
            std::size_t end = f.find(starter, i);
            if (end == std::string_view::npos)
                end = f.size();
            out.append(f.substr(i, end - i));
            i = end < f.size() ? end + 1 : end;
            break;
        }
        default:
            out += starter;
        }
    }
}

// Reads 1..maxDigits decimal digits at s[pos]; false when there are none or too many.
bool ReadNumber(std::string_view s, std::size_t& pos, int maxDigits, int& value)
{
    std::size_t start = pos;
    value = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        if (static_cast<int>(pos - start) == maxDigits)
            return false;
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    return pos > start;
}

bool AllDigits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.empty();
}

bool ParseDate(std::string_view s, TDateTime& date)
{
    if (s.size() == 8 && AllDigits(s)) {
        auto num = [&](std::size_t at, std::size_t len) {
            int v = 0;
            for (std::size_t k = at; k < at + len; ++k)
                v = v * 10 + (s[k] - '0');
            return v;
        };
        return TryEncodeDate(num(0, 4), num(4, 2), num(6, 2), date);
    }
    std::size_t pos = 0;
    int y, m, d;
    std::size_t yearStart = pos;
    if (!ReadNumber(s, pos, 4, y) || pos - yearStart != 4)
        return false;
    if (pos >= s.size() || s[pos++] != '-' || !ReadNumber(s, pos, 2, m))
        return false;
    if (pos >= s.size() || s[pos++] != '-' || !ReadNumber(s, pos, 2, d))
        return false;
    return pos == s.size() && TryEncodeDate(y, m, d, date);
}

bool ParseTime(std::string_view s, TDateTime& time)
{
    std::size_t pos = 0;
    int h, n, sec = 0, ms = 0;
    if (!ReadNumber(s, pos, 2, h) || pos >= s.size() || s[pos++] != ':' || !ReadNumber(s, pos, 2, n))
        return false;
    if (pos < s.size()) {
        if (s[pos++] != ':' || !ReadNumber(s, pos, 2, sec))
            return false;
        if (pos < s.size()) {
            std::size_t msStart = pos + 1;
            if (s[pos++] != '.' || !ReadNumber(s, pos, 3, ms))
                return false;
            // ".5" is half a second, as a fraction reads.
            for (std::size_t digits = pos - msStart; digits < 3; ++digits)
                ms *= 10;
        }
    }
    return pos == s.size() && TryEncodeTime(h, n, sec, ms, time);
}

TDateTime Combine(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }

} // namespace

TDateTime Now() { return Clock::Current().LocalNow(); }

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time()
{
    TDateTime now = Now();
    return now - std::trunc(now);
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool TryEncodeDate(int year, int month, int day, TDateTime& date)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    for (int m = 1; m < month; ++m)
        day += DaysInMonth(year, m);
    std::int64_t i = year - 1;
    date = static_cast<double>(i * 365 + i / 4 - i / 100 + i / 400 + day - DateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime date;
    if (!TryEncodeDate(year, month, day, date))
        throw EConvertError("Invalid argument to date encode");
    return date;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day)
{
    Parts p = Split(date);
    year = p.D.Year;
    month = p.D.Month;
    day = p.D.Day;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime time;
    if (!TryEncodeTime(hour, min, sec, msec, time))
        throw EConvertError("Invalid argument to time encode");
    return time;
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec)
{
    Parts p = Split(time);
    hour = p.Hour;
    min = p.Min;
    sec = p.Sec;
    msec = p.MSec;
}

int DayOfWeek(TDateTime date) { return Split(date).WeekDay; }

TDateTime IncDay(TDateTime date, int numberOfDays) { return date + numberOfDays; }

std::string FormatDateTime(std::string_view format, TDateTime dateTime)
{
    std::string out;
    AppendFormat(out, format.empty() ? std::string_view("c") : format, Split(dateTime));
    return out;
}

std::string DateToStr(TDateTime date) { return FormatDateTime(ShortDateFormat, date); }

std::string TimeToStr(TDateTime time) { return FormatDateTime(LongTimeFormat, time); }

std::string DateTimeToStr(TDateTime dateTime) { return FormatDateTime("c", dateTime); }

bool TryStrToDate(std::string_view s, TDateTime& date) { return ParseDate(Trim(s), date); }

TDateTime StrToDate(std::string_view s)
{
    TDateTime date;
    if (!TryStrToDate(s, date))
        throw EConvertError("'" + std::string(s) + "' is not a valid date");
    return date;
}

bool TryStrToTime(std::string_view s, TDateTime& time) { return ParseTime(Trim(s), time); }

TDateTime StrToTime(std::string_view s)
{
    TDateTime time;
    if (!TryStrToTime(s, time))
        throw EConvertError("'" + std::string(s) + "' is not a valid time");
    return time;
}

bool TryStrToDateTime(std::string_view s, TDateTime& dateTime)
{
    std::string t = Trim(s);
    std::string_view v(t);
    TDateTime date, time;
    if (ParseDate(v, date)) {
        dateTime = date;
        return true;
    }
    std::size_t blank = v.find_first_of(" \t");
    if (blank != std::string_view::npos) {
        std::size_t rest = blank;
        while (rest < v.size() && static_cast<unsigned char>(v[rest]) <= ' ')
            ++rest;
        if (ParseDate(v.substr(0, blank), date) && ParseTime(v.substr(rest), time)) {
            dateTime = Combine(date, time);
            return true;
        }
        return false;
    }
    if (ParseTime(v, time)) {
        dateTime = time;
        return true;
    }
    return false;
}

TDateTime StrToDateTime(std::string_view s)
{
    TDateTime dateTime;
    if (!TryStrToDateTime(s, dateTime))
        throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
    return dateTime;
}
