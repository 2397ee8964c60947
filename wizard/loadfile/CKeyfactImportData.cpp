/*
 * Stores the cells of one key-fact row, chosen by property code, into texts, entry lists, dates
 * and a flag. Texts over their limit are cut, stored anyway and reported through a message and a
 * false result. List cells all pass through AppendEntries, and a table links property codes to
 * resource strings for their names.
 */
#include "wizard/loadfile/CKeyfactImportData.h"

#include "platform/resources/Resources.h"
#include "platform/win/Utf8.h"

namespace {
constexpr const char* kTruncatedFormat = "String was truncated %s.";

// Only the format's own "%s" is replaced, so a "%s" inside the value stays as text. The format
// must keep that marker, or replace would throw.
std::string TruncatedMessage(const std::string& what)
{
    std::string text = kTruncatedFormat;
    text.replace(text.find("%s"), 2, what);
    return text;
}

// Cuts the text to the limit in characters; true when it was longer.
bool Cut(std::string& text, size_t limit)
{
    // Limits count characters, not bytes: a two-byte UTF-8 letter counts once, and the cut does
    // not split it.
    if (Utf8Length(text) <= limit)
        return false;
    text = Utf8Left(text, limit);
    return true;
}

// Strips spaces only, not tabs: " a b " has its first non-space at 1 and last at 3, giving the
// three characters "a b".
std::string TrimSpaces(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct SNameRow {
    KEYFACTIMPORTPROPERTIES code;
    unsigned stringId;
};
// The order here is the order in which LoadKeyfactPropertyNames appends the names.
constexpr SNameRow kNames[] = {
    {KFIP_TITLE, 40059},     {KFIP_DESCRIPTION, 40060}, {KFIP_CHARACTERS, 40053},      {KFIP_STARTDATE, 40055},
    {KFIP_ENDDATE, 40054},   {KFIP_ISSUES, 40062},      {KFIP_FULLTEXTSOURCES, 40051}, {KFIP_UNDISPUTED, 40050},
};
} // namespace

CKeyfactImportData::CKeyfactImportData()
{
    // Null marks a date as not given, until SetProperty parses one.
    m_dtStart.SetStatus(COleDateTime::null);
    m_dtEnd.SetStatus(COleDateTime::null);
}

// Splits the value at ";" and adds each piece to what the list already holds. "a;;b" adds "a" and
// "b"; the empty stretch between the semicolons is skipped.
bool CKeyfactImportData::AppendEntries(std::vector<Entry>& list, const std::string& value, size_t limit,
                                       std::string& message)
{
    std::string cut;
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        if (end > start) {
            std::string piece = TrimSpaces(value.substr(start, end - start));
            // The message lists the shortened pieces, joined by ", ", whereas title and
            // description report the full original value.
            if (Cut(piece, limit))
                cut += (cut.empty() ? "" : ", ") + piece;
            list.emplace_back(std::move(piece), false);
        }
        // At the last piece end is value.size(), so start moves beyond it and the loop finishes.
        start = end + 1;
    }
    if (cut.empty())
        return true;
    message = TruncatedMessage(cut);
    return false;
}

// False does not mean nothing was stored: a cut text is kept and sets message. A date that fails
// to parse or an unhandled code also returns false but leaves message untouched.
bool CKeyfactImportData::SetProperty(KEYFACTIMPORTPROPERTIES property, const std::string& value, std::string& message)
{
    switch (property) {
    case KFIP_TITLE:
        m_strTitle = value;
        m_bTitleSupplied = true;
        if (!Cut(m_strTitle, kTitleLimit))
            return true;
        message = TruncatedMessage(value);
        return false;
    case KFIP_DESCRIPTION:
        m_strDescription = value;
        if (!Cut(m_strDescription, kDescriptionLimit))
            return true;
        message = TruncatedMessage(value);
        return false;
    case KFIP_CHARACTERS:
        return AppendEntries(m_vecCharacters, value, kCharacterLimit, message);
    case KFIP_ISSUES:
        return AppendEntries(m_vecIssues, value, kIssueLimit, message);
    case KFIP_FULLTEXTSOURCES:
        return AppendEntries(m_vecSources, value, kSourceLimit, message);
    case KFIP_STARTDATE:
        // In the user's locale (LC_TIME), as the dates were typed into the load file.
        return m_dtStart.ParseDateTime(value.c_str());
    case KFIP_ENDDATE:
        return m_dtEnd.ParseDateTime(value.c_str());
    case KFIP_UNDISPUTED:
        // A substring with case, as the load files were always read: "Yesterday" counts.
        m_bUndisputed = value.find("Yes") != std::string::npos;
        return true;
    }
    return false;
}

// Appends without clearing, so a second call on the same vector doubles the names.
void CKeyfactImportData::LoadKeyfactPropertyNames(std::vector<std::shared_ptr<PropertyName>>& names)
{
    for (const SNameRow& row : kNames) {
        std::string name;
        LoadResourceString(row.stringId, name);
        names.push_back(std::make_shared<PropertyName>(row.code, std::move(name)));
    }
}
