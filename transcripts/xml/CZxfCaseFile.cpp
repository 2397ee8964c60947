/*
 * Holds a case file in memory as nested sections of typed key=value lines and turns it back into
 * text. Text enters through CZxfSection::AddValue, which has CZxfValue::Create look the key up in
 * a table and build the value class that table names. Each getter works only on the classes that
 * override it, and elsewhere it throws with a site number and the value's file line. Output runs
 * the other way: each value yields one checked line, sections gather these recursively, and the
 * text reaches the file in a single write. Sections own their values and sub-sections, so the
 * pointers returned by the find methods last only as long as the section.
 */
#include "transcripts/xml/CZxfCaseFile.h"

#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <strings.h>

// Each record points to its base's record, so CZxfNumbered leads to CZxfString and then to
// CZxfValue. Only addresses are stored, so the records do not depend on the order in which they
// are initialized. A new value class needs its own record here, linked to its direct base, for
// IsKindOf to work.
const SZxfRuntimeClass CZxfValue::classCZxfValue = {"CZxfValue", nullptr};
const SZxfRuntimeClass CZxfBool::classCZxfBool = {"CZxfBool", &CZxfValue::classCZxfValue};
const SZxfRuntimeClass CZxfInteger::classCZxfInteger = {"CZxfInteger", &CZxfValue::classCZxfValue};
const SZxfRuntimeClass CZxfString::classCZxfString = {"CZxfString", &CZxfValue::classCZxfValue};
const SZxfRuntimeClass CZxfIntegerArray::classCZxfIntegerArray = {"CZxfIntegerArray", &CZxfValue::classCZxfValue};
const SZxfRuntimeClass CZxfIntegerArrayCs::classCZxfIntegerArrayCs = {"CZxfIntegerArrayCs",
                                                                      &CZxfIntegerArray::classCZxfIntegerArray};
const SZxfRuntimeClass CZxfNumbered::classCZxfNumbered = {"CZxfNumbered", &CZxfString::classCZxfString};
const SZxfRuntimeClass CZxfGeneric::classCZxfGeneric = {"CZxfGeneric", &CZxfString::classCZxfString};
const SZxfRuntimeClass CZxfSection::classCZxfSection = {"CZxfSection", nullptr};

// Walks from this record up the base chain and compares addresses, not names. A class counts as
// derived from itself, and a null base gives false because the loop ends before null is compared.
bool SZxfRuntimeClass::IsDerivedFrom(const SZxfRuntimeClass* base) const
{
    for (const SZxfRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass)
        if (cls == base)
            return true;
    return false;
}

namespace {

// A section's kind is its position in this table, so the order must match the enum in CZxfSection:
// Unknown has to stay at index 10, and KindNone equals the number of entries. The spelling here is
// the one written to the file, while lookups ignore case.
const char* const kKindNames[] = {"Head",     "CaseInfo",  "Issue",         "Transcript",    "TranscriptInfo",
                                  "pagenames", "comment",  "linenames",     "LineTimeStamps", "Text",
                                  "Unknown",  "Annotation", "Attachment",   "note",          "QuickMark",
                                  "video",    "Root",      "signature",     "DocLevelNotes", "DocLevelIssues",
                                  "DesignationType", "Designation"};

enum ValueClass { VString, VInteger, VBool, VArray, VByKey };

struct SKey {
    const char* name;
    ValueClass cls;
};

// A key is its position in this table: numbered must stay at 13, fmt at 16 and unknown at 23 to
// match the constants in CZxfValue. Adding an entry means raising KeyNone as well. The second
// column decides which class Create builds, and so which getters work for that key.
const SKey kKeys[] = {
    {"type", VString},          {"version", VString},       {"name", VString},
    {"id", VInteger},           {"text", VString},          {"deleted", VBool},
    {"color", VArray},          {"guid", VString},          {"fp", VString},
    {"depolines", VString},     {"restartid", VString},     {"datetime", VArray},
    {"datetime2", VArray},      {"numbered", VByKey},       {"firstpage", VInteger},
    {"pagelen", VInteger},      {"fmt", VString},           {"user", VString},
    {"pos", VArray},            {"issues", VArray},         {"line", VInteger},
    {"issue", VInteger},        {"data", VString},          {"unknown", VByKey},
    {"pagenames", VByKey},      {"number", VString},        {"video", VArray},
    {"typename", VString},      {"pattern", VInteger},      {"order", VInteger},
    {"designationid", VInteger}, {"startlocation", VInteger}, {"endlocation", VInteger},
    {"displaylocationstart", VInteger}, {"displaylocationend", VInteger}, {"typeid", VInteger},
    {"userid", VInteger},       {"designationvideobeginsource", VInteger},
    {"designationvideobeginpos", VInteger}, {"designationvideoendsource", VInteger},
    {"designationvideoendpos", VInteger},
};
constexpr int kKeyCount = static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0]));
constexpr int kKindCount = static_cast<int>(sizeof(kKindNames) / sizeof(kKindNames[0]));
// These checks catch a changed length only. Two swapped entries would still compile and would
// silently change what the index constants mean.
static_assert(kKeyCount == CZxfValue::KeyNone, "key table");
static_assert(kKindCount == CZxfSection::KindNone, "kind table");

const char* const kValueSource = "ZXFValue";
const char* const kSectionSource = "ZXFSection";

// An empty text passes too, so in Create an empty key goes on to ToInt, which refuses it with site
// 412.
bool AllDigits(const std::string& text)
{
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A whole decimal number of 32 bits: an optional sign and at least one digit, nothing else.
bool ReadInt32(const std::string& text, int32_t& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over here.
    // Without the second test "+-5" would then be read as -5. A lone "+" leaves an empty range,
    // which from_chars reports as an error.
    if (first != last && *first == '+' && ++first != last && *first == '-')
        return false;
    const auto [end, error] = std::from_chars(first, last, value);
    // Both halves are needed: "2147483648" fails with a range error, while "12x" converts to 12
    // without an error but stops before the end.
    return error == std::errc() && end == last;
}

// Stored numbers are read whole: a text that is no 32-bit number is an error, never 0 or a
// wrapped value.
int32_t ToInt(const std::string& text, int site, const char* message, int line)
{
    int32_t value = 0;
    if (!ReadInt32(text, value))
        throw CZxfException(kValueSource, site, message, line);
    return value;
}

const char kIntegerError[] = "ZCF file syntax error. Error in integer value!";

// A line is "<key>=<text>": the key ends at the first "=", and both end at the line break, so
// neither may hold one (nor a NUL, which ends a C reader's text). A key named begin or end
// would be read as a section's frame.
bool Writable(const std::string& text)
{
    // The length 3 is passed explicitly because the string constructor would otherwise stop at the
    // NUL, and that character would not be looked for.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool WritableKey(const std::string& key)
{
    return !key.empty() && Writable(key) && key.find('=') == std::string::npos &&
           strcasecmp(key.c_str(), "begin") != 0 && strcasecmp(key.c_str(), "end") != 0;
}

void Put(FILE* file, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), file);
}

} // namespace

CZxfException::CZxfException() : m_nLine(0), m_strSource("Unknown"), m_nSite(0), m_strMessage("Unknown error!") {}

CZxfException::CZxfException(const std::string& source, int site, const std::string& message, int line)
    : m_nLine(line), m_strSource(source), m_nSite(site), m_strMessage(message)
{
}

std::string CZxfException::GetMessage() const
{
    // Values built in code carry line -1 and failed lookups in a section pass 0, so both print
    // "Unknown!" in place of a number.
    std::string line = m_nLine > 0 ? std::to_string(m_nLine) : std::string("Unknown!");
    return m_strMessage + "\nZCF line #" + line + "\n" + m_strSource + " (" + std::to_string(m_nSite) + ")";
}

int CZxfValue::KeyFromName(const std::string& name)
{
    for (int key = 0; key < kKeyCount; ++key)
        if (strcasecmp(kKeys[key].name, name.c_str()) == 0)
            return key;
    return KeyNone;
}

const char* CZxfValue::KeyName(int key)
{
    return key >= 0 && key < kKeyCount ? kKeys[key].name : nullptr;
}

// Picks the class from the key table and converts the text at once, so malformed numbers surface
// while reading, with their line, and not when the value is used later.
std::unique_ptr<CZxfValue> CZxfValue::Create(const std::string& keyText, const std::string& valueText, int line)
{
    int key = KeyFromName(keyText);
    // KeyNone equals the table length, so a key that was not found fails this test and is handled
    // like the VByKey entries, by the look of its text.
    ValueClass cls = key < kKeyCount ? kKeys[key].cls : VByKey;
    switch (cls) {
    case VString: return std::make_unique<CZxfString>(key, valueText, line);
    case VInteger: return std::make_unique<CZxfInteger>(key, ToInt(valueText, 405, kIntegerError, line), line);
    // Only a leading "0" means false; an empty text or any other first character means true. The
    // value is written back as 1 or 0, whatever the original text was.
    case VBool: return std::make_unique<CZxfBool>(key, valueText.empty() || valueText[0] != '0', line);
    case VArray: return std::make_unique<CZxfIntegerArray>(key, valueText, line);
    case VByKey: break;
    }
    // A key made of digits becomes a numbered value: "12=abc" stores number 12 and text "abc". The
    // number is kept, not its spelling, so "007" is written back as "7". Everything else becomes a
    // generic value that keeps its key text and reports KeyUnknown, even for a table name such as
    // pagenames.
    if (AllDigits(keyText))
        return std::make_unique<CZxfNumbered>(
            ToInt(keyText, 412, "ZCF file syntax error. Error in numbered value!", line), valueText, line);
    return std::make_unique<CZxfGeneric>(keyText, valueText, line);
}

void CZxfValue::ThrowType(int site) const
{
    throw CZxfException(kValueSource, site, "Incorrect data type!", m_nLine);
}

// These defaults are what a value class gets for getters it does not override. ThrowType never
// returns, so no result is needed, and the site number tells which getter was called on the wrong
// class. IsValidDate is the exception: it answers false, so it can be asked of any value.
int32_t CZxfValue::GetInteger() const { ThrowType(125); }
bool CZxfValue::GetBool() const { ThrowType(130); }
std::string CZxfValue::GetString() const { ThrowType(135); }
const std::vector<int32_t>& CZxfValue::GetIntegerArray() const { ThrowType(140); }
ZXFCOLOR CZxfValue::GetColor() const { ThrowType(145); }
time_t CZxfValue::GetTime() const { ThrowType(150); }
bool CZxfValue::IsValidDate() { return false; }
COleDateTime CZxfValue::GetDateTime() const { ThrowType(155); }
int32_t CZxfValue::GetNumbered(std::string&) const { ThrowType(160); }
void CZxfValue::GetTranscriptLocation(int32_t&, int32_t&, int32_t&, int32_t&) const { ThrowType(165); }

// The name comes from the table, so a key read as "ID" is written as "id". CZxfNumbered and
// CZxfGeneric override this because their key lies outside the table index.
std::string CZxfValue::WrittenKey() const
{
    const char* name = KeyName(m_nKey);
    return name ? name : "unknown";
}

std::string CZxfValue::GetWrittenLine() const
{
    // The key is checked before the text, so a line with both faults reports site 504. Generic
    // keys come straight from the input or a caller, which is why the check is made here for every
    // class.
    const std::string key = WrittenKey();
    if (!WritableKey(key))
        throw CZxfException(kValueSource, 504, "ZCF key cannot be written: it is empty or holds a line break, "
                                               "a NUL, \"=\" or a section word!", m_nLine);
    const std::string text = GetText();
    if (!Writable(text))
        throw CZxfException(kValueSource, 500, "ZCF value cannot be written: it holds a line break or a NUL!",
                            m_nLine);
    return key + "=" + text + "\n";
}

void CZxfValue::Write(FILE* file) const
{
    Put(file, GetWrittenLine());
}

int32_t CZxfString::GetNumbered(std::string&) const
{
    // Numbers that Create takes from digit-only keys are 0 or more, so -1 cannot be confused with
    // one of them.
    if (m_nKey == KeyFmt)
        return -1;
    throw CZxfException(kValueSource, 200, "Incorrect data type!", m_nLine);
}

std::string CZxfNumbered::WrittenKey() const
{
    return std::to_string(m_nNumber);
}

// Runs of blanks count as one separator and blanks at either end are ignored, so "12  7 " gives 12
// and 7 and is written back as "12 7". An empty text gives an empty array. Only the space
// separates; a tab becomes part of a piece and makes ToInt throw.
CZxfIntegerArray::CZxfIntegerArray(int key, const std::string& text, int line) : CZxfValue(key, line)
{
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        m_values.push_back(ToInt(text.substr(pos, end - pos), 408, kIntegerError, line));
        pos = end;
    }
}

CZxfIntegerArray::CZxfIntegerArray(int key, const COleDateTime& dateTime) : CZxfValue(key, -1)
{
    bool ok = dateTime.GetStatus() == COleDateTime::valid && dateTime.GetYear() != -1;
    // Seconds are stored as 0, so a date-time of 10:15:42 becomes 10 15 0.
    if (ok)
        m_values = {dateTime.GetYear(), dateTime.GetMonth(), dateTime.GetDay(), dateTime.GetHour(),
                    dateTime.GetMinute(), 0};
    else
        m_values = {-1, -1, -1, -1, -1, -1};
}

CZxfIntegerArray::CZxfIntegerArray(int key, time_t t) : CZxfValue(key, -1)
{
    struct tm local {};
    // tm counts years from 1900 and months from 0, hence the additions; GetTime subtracts the same
    // amounts on the way back.
    if (localtime_r(&t, &local))
        m_values = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, 0};
    else
        m_values = {0, 0, 0, -1, -1, 0};
}

CZxfIntegerArray::CZxfIntegerArray(int key, int32_t a, int32_t b, int32_t c, int32_t d)
    : CZxfValue(key, -1), m_values{a, b, c, d}
{
}

// Splits the colour from the low byte up: 0xFF8040 becomes 64 128 255, and GetColor puts the same
// number together again. Bits above the third byte are dropped.
CZxfIntegerArray::CZxfIntegerArray(int key, SZxfColor color)
    : CZxfValue(key, -1),
      m_values{static_cast<int32_t>(color.rgb & 0xFF), static_cast<int32_t>((color.rgb >> 8) & 0xFF),
               static_cast<int32_t>((color.rgb >> 16) & 0xFF)}
{
}

std::string CZxfIntegerArray::GetText() const
{
    std::string text;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (i)
            text += ' ';
        text += std::to_string(m_values[i]);
    }
    return text;
}

std::string CZxfIntegerArrayCs::GetText() const
{
    std::string text;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (i)
            text += ',';
        text += '"' + std::to_string(m_values[i]) + '"';
    }
    return text;
}

ZXFCOLOR CZxfIntegerArray::GetColor() const
{
    // Each component is a byte; one outside 0 to 255 is an error, not its low byte.
    auto notAByte = [](int32_t v) { return v < 0 || v > 255; };
    if (m_values.size() != 3 || std::any_of(m_values.begin(), m_values.end(), notAByte))
        throw CZxfException(kValueSource, 432, "ZCF file syntax error. Error in color value!", m_nLine);
    return static_cast<ZXFCOLOR>(m_values[0]) | (static_cast<ZXFCOLOR>(m_values[1]) << 8) |
           (static_cast<ZXFCOLOR>(m_values[2]) << 16);
}

// Converts six parts, taken as local time, and throws on a wrong count or a part out of range. The
// day is checked against 31 only, and mktime carries a surplus over, so 2021 2 31 gives 3 March
// 2021.
time_t CZxfIntegerArray::GetTime() const
{
    if (m_values.size() != 6)
        throw CZxfException(kValueSource, 416, "ZCF file syntax error. Error in date value!", m_nLine);
    int year = m_values[0], month = m_values[1], day = m_values[2];
    int hour = m_values[3], minute = m_values[4], second = m_values[5];
    // The calendar-time type's own range; its refusal is reported at the same site.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        throw CZxfException(kValueSource, 416, "ZCF file syntax error. Error in date value!", m_nLine);
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime decide whether daylight saving applies at that time; 0 would
    // shift summer times by the saving in zones that use it.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Changes the value as well as testing it, so it matters whether it runs before GetTime,
// GetDateTime or writing. A wrong count or a date out of range returns false with nothing changed.
bool CZxfIntegerArray::IsValidDate()
{
    if (m_values.size() != 6)
        return false;
    if (m_values[0] < 1970 || m_values[0] > 3000 || m_values[1] < 1 || m_values[1] > 12 || m_values[2] < 1 ||
        m_values[2] > 31)
        return false;
    // The first part out of range also clears the smaller ones: 2020 5 1 -1 -1 0 becomes midnight,
    // and 10 75 30 becomes 10:00:00. GetTime would refuse such times unrepaired.
    if (m_values[3] < 0 || m_values[3] > 23)
        m_values[3] = m_values[4] = m_values[5] = 0;
    else if (m_values[4] < 0 || m_values[4] > 59)
        m_values[4] = m_values[5] = 0;
    else if (m_values[5] < 0 || m_values[5] > 59)
        m_values[5] = 0;
    return true;
}

COleDateTime CZxfIntegerArray::GetDateTime() const
{
    if (m_values.size() != 6)
        throw CZxfException(kValueSource, 424, "ZCF file syntax error. Error in date value!", m_nLine);
    COleDateTime result;
    result.SetDateTime(m_values[0], m_values[1], m_values[2], m_values[3], m_values[4], m_values[5]);
    // A valid status alone is not enough: each part is read back and must equal the stored one, so
    // a date that was adjusted on the way in is marked invalid instead of passing as another date.
    if (result.GetStatus() == COleDateTime::valid &&
        (result.GetYear() != m_values[0] || result.GetMonth() != m_values[1] || result.GetDay() != m_values[2] ||
         result.GetHour() != m_values[3] || result.GetMinute() != m_values[4] || result.GetSecond() != m_values[5]))
        result.SetStatus(COleDateTime::invalid);
    return result;
}

void CZxfIntegerArray::GetTranscriptLocation(int32_t& a, int32_t& b, int32_t& c, int32_t& d) const
{
    if (m_values.size() != 4)
        throw CZxfException(kValueSource, 340, "ZCF file syntax error. Error in transcript location value!", m_nLine);
    a = m_values[0];
    b = m_values[1];
    c = m_values[2];
    d = m_values[3];
}

int CZxfSection::KindFromName(const std::string& name)
{
    for (int kind = 0; kind < kKindCount; ++kind)
        if (strcasecmp(kKindNames[kind], name.c_str()) == 0)
            return kind;
    return KindNone;
}

const char* CZxfSection::KindName(int kind)
{
    return kind >= 0 && kind < kKindCount ? kKindNames[kind] : nullptr;
}

// Only the kind is kept, so a section with an unlisted name is later written as "Unknown"; the
// name itself goes no further than the debug log. Generic values differ here, as they keep their
// key text.
CZxfSection::CZxfSection(const std::string& name) : m_nKind(KindFromName(name))
{
    if (m_nKind == KindNone) {
        m_nKind = KindUnknown;
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("**********************Unknown section: %s", name.c_str());
    }
}

CZxfSection::~CZxfSection()
{
    m_values.clear();
    m_sections.clear();
}

// Takes ownership and appends, so sections keep the order in which they were added. Null is
// ignored.
void CZxfSection::AddSection(std::unique_ptr<CZxfSection> section)
{
    if (section)
        m_sections.push_back(std::move(section));
}

void CZxfSection::AddValue(std::unique_ptr<CZxfValue> value)
{
    if (value)
        m_values.push_back(std::move(value));
}

void CZxfSection::AddValue(const std::string& keyText, const std::string& valueText, int line)
{
    // Create runs first, so when it throws the section is unchanged.
    AddValue(CZxfValue::Create(keyText, valueText, line));
}

// Looks at direct children only, not deeper levels, and returns the first match in order of
// adding. The section still owns the result.
CZxfSection* CZxfSection::FindSection(int kind, bool noThrow) const
{
    for (const auto& section : m_sections)
        if (section->m_nKind == kind)
            return section.get();
    if (noThrow)
        return nullptr;
    throw CZxfException(kSectionSource, 92, "Section not found!", 0);
}

// Returns the first value with the key. All numbered values share KeyNumbered and all generic ones
// share KeyUnknown, so reaching the others takes GetValues.
CZxfValue* CZxfSection::FindValue(int key, bool noThrow) const
{
    for (const auto& value : m_values)
        if (value->GetKey() == key)
            return value.get();
    if (noThrow)
        return nullptr;
    throw CZxfException(kSectionSource, 105, "Value not found!", 0);
}

int CZxfSection::CountSections(int kind) const
{
    int count = 0;
    for (const auto& section : m_sections)
        count += section->m_nKind == kind;
    return count;
}

std::vector<CZxfSection*> CZxfSection::GetSections(int kind) const
{
    std::vector<CZxfSection*> out;
    for (const auto& section : m_sections)
        if (section->m_nKind == kind)
            out.push_back(section.get());
    return out;
}

std::string CZxfSection::GetText() const
{
    std::string text;
    // GetString throws for booleans, integers and arrays, so this works only on a section whose
    // values are strings, numbered or generic.
    for (const auto& value : m_values)
        text += value->GetString() + "\r\n";
    return text;
}

// Builds the text depth first. An Issue section with id 5 gives "begin=Issue", "id=5" and
// "end=Issue" on three lines. Values come before sub-sections even if they were added in between,
// because the two lists do not record their order relative to each other.
void CZxfSection::AppendText(std::string& out, bool bare) const
{
    const char* name = KindName(m_nKind);
    std::string kind = name ? name : "Unknown";
    if (!bare)
        out += "begin=" + kind + "\n";
    for (const auto& value : m_values)
        out += value->GetWrittenLine();
    for (const auto& section : m_sections)
        section->AppendText(out, false);
    if (!bare)
        out += "end=" + kind + "\n";
}

void CZxfSection::Write(FILE* file, bool bare) const
{
    // Made whole first: a value that cannot be written leaves the file as it was.
    std::string text;
    AppendText(text, bare);
    Put(file, text);
}
