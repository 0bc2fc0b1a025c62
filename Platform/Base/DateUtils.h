#pragma once
#include <string>
#include <string_view>

#include "Platform/Base/Clock.h"

// TDateTime helpers with the runtime's semantics and the system's settings: date separator
// '-', time separator ':', ShortDateFormat "yyyy-mm-dd", LongTimeFormat "hh:nn:ss".
// Dates before 1899-12-30 are negative days with a positive time of day, as the runtime had it.

// From the clock in force (Clock::Current()).
TDateTime Now();
TDateTime Date();
TDateTime Time();

bool IsLeapYear(int year);

// Years 1..9999; an invalid date raises EConvertError.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
// A value outside years 1..9999 (or not a number) decodes as 0-0-0.
void DecodeDate(TDateTime date, int& year, int& month, int& day);

// Hours 0..23, minutes and seconds 0..59, milliseconds 0..999; otherwise EConvertError.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
// The value is rounded to the millisecond first, as the date is.
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);

// 1 = Sunday .. 7 = Saturday; 0 for a value outside years 1..9999.
int DayOfWeek(TDateTime date);
TDateTime IncDay(TDateTime date, int numberOfDays = 1);

// y yy yyyy, m mm mmm mmmm, d dd ddd dddd ddddd dddddd, h hh, n nn, s ss, z zz zzz, t tt, c,
// am/pm a/p ampm, '/' and ':' as the separators, '…' and "…" as literal text; m or mm after
// an hour means minutes. An empty format means "c".
std::string FormatDateTime(std::string_view format, TDateTime dateTime);
std::string DateToStr(TDateTime date);
std::string TimeToStr(TDateTime time);
// The time is left out at midnight exactly, as the "c" format does.
std::string DateTimeToStr(TDateTime dateTime);

// Dates as "yyyy-m-d" (four digits of year, one or two of month and day) or "yyyymmdd";
// times as "h:n", "h:n:s" or "h:n:s.zzz"; blanks around are ignored.
// The Str… forms raise EConvertError ("'x' is not a valid date").
bool TryStrToDate(std::string_view s, TDateTime& date);
TDateTime StrToDate(std::string_view s);
bool TryStrToTime(std::string_view s, TDateTime& time);
TDateTime StrToTime(std::string_view s);
// A date, a date and a time after blanks, or a time alone (on day 0).
bool TryStrToDateTime(std::string_view s, TDateTime& dateTime);
TDateTime StrToDateTime(std::string_view s);
