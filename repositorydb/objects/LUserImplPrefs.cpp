// The user's preferences (QVUserPref): single values and whole maps, the recent-case list, a
// case's issue choices and its organisations.
#include "repositorydb/objects/LUserImpl.h"

#include "repositorydb/objects/RepEntityRows.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

using QVFC::LIdent;
using QVFC::LString;

namespace NGDB {

namespace {
bool IsDigit(char c)
{
    // The cast matters for text beyond ASCII: std::isdigit is undefined for a negative char value.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The pieces between the separators; runs of separators give no empty pieces.
std::vector<LString> Tokens(const LString& text, const char* separators)
{
    std::vector<LString> tokens;
    size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(separators, at);
        if (at == std::string::npos)
            break;
        const size_t end = text.find_first_of(separators, at);
        tokens.emplace_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        // After the last piece end is npos, which is not less than the size, so the loop stops
        // there.
        at = end;
    }
    return tokens;
}

LString RecentCasesKey(int n)
{
    return LString("MyCases.") + std::to_string(n);
}
} // namespace

// An unset key comes back as an empty text, so a caller can't tell it from a key stored empty;
// GetRecentCases ends its list on either.
LString LUserImpl::GetPref(const LString& key)
{
    LString value;
    ReadRows(*this, "LUserImpl::GetPref",
             CString("SELECT up_value FROM QVUserPref WHERE up_uuid = ") + User() + " AND up_key = ?;",
             {std::string(key)}, [&] { GetFieldLString("UP_VALUE", value); });
    return value;
}

// Deletes before it inserts, so one call serves both a new key and a changed one without leaving a
// second row for the key.
void LUserImpl::SetPref(const LString& key, const LString& value)
{
    RemovePref(key);
    Execute(CString("INSERT INTO QVUserPref ( up_uuid, up_key, up_value ) VALUES ( ") + User() + ", ?, ? );",
            {std::string(key), std::string(value)});
}

void LUserImpl::RemovePref(const LString& key)
{
    Execute(CString("DELETE FROM QVUserPref WHERE up_uuid = ") + User() + " AND up_key = ?;", {std::string(key)});
}

// Adds to the map it is given. emplace leaves an entry alone when its key is already there, so the
// caller's value wins over the stored one.
void LUserImpl::GetAllPrefs(std::map<LString, LString>& prefs)
{
    ReadList(*this, "LUserImpl::GetAllPrefs",
             CString("SELECT up_key, up_value FROM QVUserPref WHERE up_uuid = ") + User() + ";", [&] {
                 LString key, value;
                 GetFieldLString("UP_KEY", key);
                 GetFieldLString("UP_VALUE", value);
                 prefs.emplace(key, value);
             });
}

// Merges into what is stored: a key missing from the map keeps its row.
void LUserImpl::SetPrefs(const std::map<LString, LString>& prefs)
{
    for (const auto& [key, value] : prefs)
        SetPref(key, value);
}

// Reads MyCases.0, MyCases.1 and so on up to the first row that is unset or empty, and appends to
// the list in stored order. More separators are accepted than the space SetRecentCases writes, and
// a token that gives an empty identifier is dropped.
void LUserImpl::GetRecentCases(std::vector<LIdent>& list)
{
    for (int n = 0;; ++n) {
        const LString value = GetPref(RecentCasesKey(n));
        if (value.empty())
            break;
        for (const LString& token : Tokens(value, " |,.;:")) {
            LIdent ident;
            ident.SetFromBase32(token.c_str());
            if (!ident.IsEmpty())
                list.push_back(ident);
        }
    }
}

void LUserImpl::SetRecentCases(const std::vector<LIdent>& list)
{
    int n = 0;
    LString text;
    for (const LIdent& ident : list) {
        const LString piece = ident.ToBase32String() + " ";
        // An identifier is never split over two rows, and its trailing space counts towards the
        // limit. With pieces of 14 characters, 36 fill 504; the next would make 518, over 511, so
        // the row is stored and the piece starts a new one.
        if (!text.empty() && text.size() + piece.size() > kRecentCasesPerRow) {
            SetPref(RecentCasesKey(n++), text);
            text.clear();
        }
        text += piece;
    }
    if (text.empty())
        return;
    SetPref(RecentCasesKey(n++), text);
    // An empty value ends the list for the reader; longer lists stored before stay behind it.
    SetPref(RecentCasesKey(n), LString());
}

// Appends to issues and active, which belong together by position: the first flag is for the first
// issue.
void LUserImpl::GetIssuePrefs(const LIdent& caseIdent, std::vector<int>& issues, std::vector<bool>& active, int& primary)
{
    const LString base = CasePrefBase(caseIdent);
    const LString current = GetPref(base + ".CurrentIssues");
    size_t at = 0;
    const size_t n = current.size();
    while (at < n) {
        while (at < n && current[at] == ' ')
            ++at;
        if (at >= n || !IsDigit(current[at]))
            break;
        // Hexadecimal and decimal entries may stand side by side: "0x1a, 12;" gives 26 and 12.
        // Text that starts with neither ends the scan, and what was read so far is kept.
        if (at + 1 < n && current[at + 1] == 'x') {
            size_t end = at + 2;
            while (end < n && IsHexDigit(current[end]))
                ++end;
            LIdent ident;
            ident.SetFromHex(current.substr(at + 2, end - at - 2).c_str());
            issues.push_back(ident.ToInt());
            at = end;
        } else {
            size_t end = at;
            while (end < n && IsDigit(current[end]))
                ++end;
            issues.push_back(std::atoi(current.substr(at, end - at).c_str()));
            at = end;
        }
        while (at < n && !IsHexDigit(current[at]))
            ++at;
    }
    for (const LString& token : Tokens(GetPref(base + ".ActiveIssues"), ", ;"))
        active.push_back(token == "A");
    // An unset or non-numeric value gives 0, as atoi does.
    primary = std::atoi(GetPref(base + ".PrimaryIssue").c_str());
}

// Writes the format GetIssuePrefs parses, so the two must change together. Flags true and false
// become "A, I;", and an empty list is stored as ";", which reads back as no entries.
void LUserImpl::SetIssuePrefs(const LIdent& caseIdent, const std::vector<int>& issues, const std::vector<bool>& active,
                              int primary)
{
    const LString base = CasePrefBase(caseIdent);
    LString current, flags;
    for (size_t i = 0; i < issues.size(); ++i) {
        LIdent ident;
        ident.SetULong(static_cast<uint32_t>(issues[i]));
        current += (i ? ", 0x" : "0x") + ident.ToHexString();
    }
    for (size_t i = 0; i < active.size(); ++i)
        flags += LString(i ? ", " : "") + (active[i] ? "A" : "I");
    SetPref(base + ".CurrentIssues", current + ";");
    SetPref(base + ".ActiveIssues", flags + ";");
    SetPref(base + ".PrimaryIssue", LString(std::to_string(primary)));
}

void LUserImpl::GetOrganizations(const LIdent& caseIdent, std::vector<LString>& list)
{
    const LString value = GetPref(CasePrefBase(caseIdent) + ".Organization");
    size_t at = 0;
    for (;;) {
        const size_t comma = value.find(',', at);
        LString piece = value.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // The closing semicolon is stored with the last name: "Alpha,Beta;" splits into "Alpha"
        // and "Beta;", and the second loses its final character.
        if (piece.find(';') != std::string::npos)
            piece.pop_back();
        list.push_back(piece);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
}

// Keeps the order of the list; the semicolon added at the end is the one GetOrganizations takes
// off.
void LUserImpl::SetOrganizations(const LIdent& caseIdent, std::vector<LString> list)
{
    LString text;
    for (size_t i = 0; i < list.size(); ++i)
        text += (i ? "," : "") + list[i];
    SetPref(CasePrefBase(caseIdent) + ".Organization", text + ";");
}

} // namespace NGDB
