// The plain C++ value setters of TXLSRange and the UTF-8 forms of the calls
// that take text; each builds the Variant the object model keeps.

#include <vandrilo/range.h>

#include "base/wide_string.h"
#include <vandrilo/range_format.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/xls_error.h>

namespace vandrilo {

namespace {

// The date serial (days since 30 December 1899) of 1970-01-01, and the
// serials of the first and the day after the last date a sheet shows:
// 1900-01-01 and 10000-01-01.
constexpr double kSerialOf1970 = 25569.0;
constexpr double kFirstSerial = 2.0;
constexpr double kEndSerial = 2958466.0;

} // namespace

void TXLSRange::SetValue(double value)
{
    SetValue(Variant::Double(value));
}

void TXLSRange::SetValue(bool value)
{
    SetValue(Variant::Boolean(value));
}

void TXLSRange::SetValue(std::string_view utf8Text)
{
    // One string per thread takes every converted text, so writing texts
    // allocates only for a text longer than any before it.
    thread_local std::u16string text;
    Utf8ToWide(utf8Text, text);
    SetText(text);
}

void TXLSRange::SetValue(const char* utf8Text)
{
    SetValue(utf8Text ? std::string_view(utf8Text) : std::string_view());
}

void TXLSRange::SetValue(std::u16string_view text)
{
    SetText(text);
}

void TXLSRange::SetValue(const char16_t* text)
{
    SetValue(text ? std::u16string_view(text) : std::u16string_view());
}

void TXLSRange::SetValue(std::chrono::year_month_day date)
{
    if (!date.ok())
        throw EXLSError("Invalid date");
    SetDateTime(std::chrono::sys_days(date).time_since_epoch().count());
}

void TXLSRange::SetDateTime(double daysSinceEpoch)
{
    const double serial = daysSinceEpoch + kSerialOf1970;
    if (!(serial >= kFirstSerial && serial < kEndSerial))
        throw EXLSError("Invalid date");
    SetValue(Variant::Date(serial));
}

void TXLSRange::SetNumberFormat(std::string_view utf8Format)
{
    SetNumberFormat(Variant::Utf8(utf8Format));
}

void TXLSRange::SetNumberFormat(std::u16string_view format)
{
    SetNumberFormat(Variant::String(std::u16string(format)));
}

void TXLSFont::SetName(std::string_view utf8Name)
{
    SetName(Variant::Utf8(utf8Name));
}

void TXLSFont::SetName(std::u16string_view name)
{
    SetName(Variant::String(std::u16string(name)));
}

IXLSRangeRef TXLSRange::Create(IXLSWorksheet* workSheet, std::string_view utf8Cell1,
                               std::string_view utf8Cell2)
{
    return Create(workSheet, Utf8ToWide(utf8Cell1), Utf8ToWide(utf8Cell2));
}

IXLSRangeRef IXLSWorksheet::Range(std::string_view utf8Cell1, std::string_view utf8Cell2)
{
    return TXLSRange::Create(this, utf8Cell1, utf8Cell2);
}

} // namespace vandrilo
