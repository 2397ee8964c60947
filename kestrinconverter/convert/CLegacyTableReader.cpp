#include "kestrinconverter/convert/CLegacyTableReader.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"

#include <cctype>
#include <cstring>

namespace KestrinConv {
namespace Legacy {

namespace {

// An integer of the value, whatever the engine's integer kind; false for any other kind.
bool IntegerOf(const ado::Variant& value, int64_t& number)
{
    switch (value.vt()) {
    case ado::VT_I2:
    case ado::VT_I4:
    case ado::VT_I8:
    case ado::VT_UI1:
    case ado::VT_BOOL:
        number = value.ToInt64();
        return true;
    default:
        return false;
    }
}

} // namespace

// A Jet Long is signed: an id above 0x7FFFFFFF comes back negative and stands for the same 32
// bits, so both halves of the range read as the unsigned id.
ELegacyCell ReadLegacyCell(const ado::Variant& value, uint32_t& field)
{
    field = 0;
    if (value.IsNullOrEmpty())
        return ELegacyCell::eNull;
    int64_t number = 0;
    if (!IntegerOf(value, number) || number < INT32_MIN || number > int64_t{UINT32_MAX})
        return ELegacyCell::eOtherKind;
    field = static_cast<uint32_t>(number);
    return ELegacyCell::eValue;
}

// Yes/no columns: a Jet true is -1, a server's a boolean.
ELegacyCell ReadLegacyCell(const ado::Variant& value, uint8_t& field)
{
    field = 0;
    if (value.IsNullOrEmpty())
        return ELegacyCell::eNull;
    int64_t number = 0;
    if (!IntegerOf(value, number) || number < INT8_MIN || number > UINT8_MAX)
        return ELegacyCell::eOtherKind;
    field = static_cast<uint8_t>(number);
    return ELegacyCell::eValue;
}

// Date-time columns: an automation date, stored as a number or as a date.
ELegacyCell ReadLegacyCell(const ado::Variant& value, double& field)
{
    field = 0;
    if (value.IsNullOrEmpty())
        return ELegacyCell::eNull;
    int64_t number = 0;
    if (value.vt() == ado::VT_R8 || value.vt() == ado::VT_DATE)
        field = value.vt() == ado::VT_R8 ? value.ToDouble() : value.ToDate();
    else if (IntegerOf(value, number))
        field = static_cast<double>(number);
    else
        return ELegacyCell::eOtherKind;
    return ELegacyCell::eValue;
}

ELegacyCell ReadLegacyCell(const ado::Variant& value, uint32_t bytes, std::string& field)
{
    field.clear();
    if (value.IsNullOrEmpty())
        return ELegacyCell::eNull;
    if (value.vt() != ado::VT_BSTR)
        return ELegacyCell::eOtherKind;
    const std::string& text = value.Text();
    const size_t nul = text.find('\0');
    const std::string_view whole(text.data(), nul == std::string::npos ? text.size() : nul);
    const size_t room = bytes > 0 ? bytes - 1 : 0;
    if (Utf8Length(whole) <= room) {
        field.assign(whole);
        return nul == std::string::npos ? ELegacyCell::eValue : ELegacyCell::eCut;
    }
    field = Utf8Left(whole, room);
    return ELegacyCell::eCut;
}

std::string LegacyTableOfCommand(const std::string& commandText)
{
    for (size_t at = 0; at + 6 <= commandText.size(); ++at) {
        if (strncasecmp(commandText.c_str() + at, " FROM ", 6) != 0)
            continue;
        size_t start = at + 6;
        while (start < commandText.size() && commandText[start] == ' ')
            ++start;
        size_t end = start;
        while (end < commandText.size() && !std::isspace(static_cast<unsigned char>(commandText[end])))
            ++end;
        return commandText.substr(start, end - start);
    }
    return commandText;
}

void LogLegacyCell(const std::string& table, const char* column, ELegacyCell kind)
{
    const char* what = kind == ELegacyCell::eNull        ? " holds NULL, read as 0 or empty"
                       : kind == ELegacyCell::eOtherKind ? " holds a value of another kind, read as 0 or empty"
                                                         : " holds a text longer than its field or with a NUL in it, cut";
    CXLOG_REPORT(CXLOG_WARN, "The old table " + table + ": column " + column + what +
                                 " (logged once for the table and column)");
}

} // namespace Legacy
} // namespace KestrinConv
