#include "qvadmin/lists/CImListFileReader.h"

#include "fileutil/files/FileOp.h"
#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LPassword.h"
#include "foundation/text/TextHelpers.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"

#include <algorithm>
#include <cstdint>
#include <memory>

using QVFC::LIdent;
using QVFC::LString;

namespace {

bool LengthWithin(const std::string& text, size_t lowest, size_t highest)
{
    const size_t n = Utf8Length(text);
    return n >= lowest && n <= highest;
}

bool EqualNoCase(const LString& a, const char* b)
{
    return a.CompareNoCase(b) == 0 && a.find('\0') == std::string::npos;
}

// Hexadecimal text of even length, every byte a digit.
bool IsHexIdentText(const std::string& text)
{
    return text.find('\0') == std::string::npos && QVFC::IsHexText(text.c_str());
}

LString WithName(const char* format, const LString& name)
{
    return LString::Formatted(format, name.c_str());
}

LString WithNumber(const char* format, int number)
{
    return LString::Formatted(format, number);
}

constexpr const char* kUnterminatedQuote = "Unterminated quote in column %d, line ignored!";

} // namespace

void SImListContent::Clear()
{
    m_users.clear();
    m_groups.clear();
    m_messages.clear();
}

CImListFileReader::CImListFileReader(IImListRepository& repository) : m_repository(repository) {}

bool CImListFileReader::ParseFlag(const LString& text, bool& value)
{
    const LString trimmed = Trimmed(text);
    if (trimmed == "0") {
        value = false;
        return true;
    }
    if (trimmed == "1") {
        value = true;
        return true;
    }
    return false;
}

bool CImListFileReader::SplitCsvLine(int line, const LString& text, std::vector<LString>& fields,
                                     std::vector<SImListMessage>& messages)
{
    enum class State { FieldStart, Quoted, AfterQuote, Plain, QuoteInPlain };
    const LString trimmed = Trimmed(text);
    int column = 1;
    State state = State::FieldStart;
    LString field;
    auto refuse = [&] {
        messages.push_back({SImListMessage::kWarning, line, WithNumber(kUnterminatedQuote, column)});
        return false;
    };
    auto addField = [&] {
        fields.push_back(field);
        field.clear();
    };
    for (size_t i = 0;; ++i) {
        const bool end = i == trimmed.size();
        const char c = end ? '\0' : trimmed[i];
        switch (state) {
        case State::FieldStart:
            if (end)
                return true;
            if (c == '"')
                state = State::Quoted;
            else if (c == ',') {
                addField();
                ++column;
            } else {
                field += c;
                state = State::Plain;
            }
            break;
        case State::Quoted:
            if (end)
                return refuse();
            if (c == '"')
                state = State::AfterQuote;
            else
                field += c;
            break;
        case State::AfterQuote:
            if (end) {
                addField();
                return true;
            }
            if (c == ',') {
                addField();
                ++column;
                state = State::FieldStart;
            } else if (c == '"') {
                field += '"';
                state = State::Quoted;
            } else
                return refuse();
            break;
        case State::Plain:
            if (end) {
                addField();
                return true;
            }
            if (c == ',') {
                addField();
                ++column;
                state = State::FieldStart;
            } else if (c == '"')
                state = State::QuoteInPlain;
            else
                field += c;
            break;
        case State::QuoteInPlain:
            if (!end && c == '"') {
                field += '"';
                state = State::Plain;
            } else
                return refuse();
            break;
        }
    }
}

bool CImListFileReader::ParseListFile(const std::string& path, SImListContent& content)
{
    content.Clear();
    auto cannotOpen = [&] {
        content.m_messages.push_back({SImListMessage::kError, 1, WithName("Unable to open %s", path)});
        return false;
    };
    FileOp file(path.c_str());
    uint32_t low = 0, high = 0;
    if (!file.GetSize(&low, &high) || !file.Open("r"))
        return cannotOpen();
    const uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size));
    char buffer[65536];
    for (;;) {
        uint32_t count = sizeof buffer;
        // On Windows a failed read ended the parse as if the file ended there, which read a
        // part of the file and answered success; here nothing is taken from a file that cannot
        // be read whole.
        if (!file.Read(buffer, &count))
            return cannotOpen();
        if (count == 0)
            break;
        bytes.append(buffer, count);
    }
    file.Close();

    std::unique_ptr<IProgressWindow> progress;
    if (IUIServices* ui = GetUIServices())
        progress = ui->OpenProgressWindow("Cancel", true);
    if (progress) {
        progress->SetCaption("Parsing File ...");
        progress->SetRange(0, 100);
        progress->SetStatus("");
    }
    return ParseText(bytes, content, progress.get());
}

bool CImListFileReader::ParseText(std::string_view bytes, SImListContent& content, IProgressWindow* progress)
{
    content.Clear();
    m_userIndex.clear();
    m_groupNames.clear();
    m_pContent = &content;
    m_pProgress = progress;
    m_section = Section::Start;
    m_passwordForm = PasswordForm::None;
    m_bResult = true;

    std::string text = IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
    // A byte-order mark that an editor put in front of UTF-8 text is not part of the first tag.
    const size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 0;
    for (size_t pos = start; pos < text.size();) {
        // CR, LF and CR LF each end a line: old editors wrote CR alone.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        ++line;
        ParseLine(line, LString(text.substr(pos, end - pos)));
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (m_pProgress)
            m_pProgress->SetPos(static_cast<int>(std::min<size_t>(pos, text.size()) * 100 / text.size()));
    }
    m_pContent = nullptr;
    m_pProgress = nullptr;
    return m_bResult;
}

void CImListFileReader::Warn(int line, const LString& text)
{
    m_pContent->m_messages.push_back({SImListMessage::kWarning, line, text});
}

void CImListFileReader::Status(const LString& text)
{
    if (m_pProgress)
        m_pProgress->SetStatus(text);
}

void CImListFileReader::ParseLine(int line, const LString& text)
{
    // A NUL would end a name, password or member in the repository and in every C-string
    // comparison, so that the line would name someone else: the line is refused whole.
    if (text.find('\0') != std::string::npos) {
        Warn(line, "The line holds a NUL character, line ignored!");
        return;
    }
    std::vector<LString> fields;
    if (!SplitCsvLine(line, text, fields, m_pContent->m_messages) || fields.empty())
        return;
    const LString tag = Trimmed(fields[0]);
    const bool header = EqualNoCase(tag, "version") || EqualNoCase(tag, "password");
    const bool user = EqualNoCase(tag, "user");
    const bool group = EqualNoCase(tag, "group");
    switch (m_section) {
    case Section::Start:
    case Section::Header:
        // The column heading that the list export writes after its Version and Password lines.
        if (EqualNoCase(tag, "row_type"))
            return;
        if (!header && !user && !group) {
            Warn(line, WithName("Unknown tag in column 1 [%s], line ignored!", tag));
            return;
        }
        break;
    case Section::Users:
        if (!user && !group) {
            Warn(line, WithName("Unexpected tag in column 1 [%s], line ignored!", tag));
            return;
        }
        break;
    case Section::Groups:
        if (!group) {
            Warn(line, WithName("Unexpected tag in column 1 [%s], line ignored!", tag));
            return;
        }
        break;
    }
    if (header) {
        m_section = Section::Header;
        ParseHeader(line, fields);
    } else if (user) {
        m_section = Section::Users;
        ParseUser(line, fields);
    } else {
        m_section = Section::Groups;
        ParseGroup(line, fields);
    }
}

void CImListFileReader::ParseHeader(int line, const std::vector<LString>& fields)
{
    if (fields.size() < 2) {
        Warn(line, "Tag is missing a parameter, line ignored!");
        return;
    }
    if (!EqualNoCase(Trimmed(fields[0]), "password"))
        return; // the version is not used
    // The form is compared untrimmed, as the stored format always had it.
    if (EqualNoCase(fields[1], "plain"))
        m_passwordForm = PasswordForm::Clear;
    else if (EqualNoCase(fields[1], "encrypted"))
        m_passwordForm = PasswordForm::Enciphered;
    else {
        m_pContent->m_messages.push_back({SImListMessage::kError, line, "Unknown password format specified!"});
        m_bResult = false;
    }
}

void CImListFileReader::ParseUser(int line, const std::vector<LString>& fields)
{
    // Field n counts from 1, the tag being field 1; a field the line lacks reads empty.
    auto field = [&](size_t n) { return n <= fields.size() ? Trimmed(fields[n - 1]) : LString(); };
    const bool layoutB = m_passwordForm != PasswordForm::None;
    const size_t shift = layoutB ? 1 : 0;

    if (fields.size() < 11) {
        Warn(line, "\"User\" tag is not in the correct format, line ignored!");
        return;
    }
    SImListUser user;
    user.m_strUserName = field(2);
    if (!LengthWithin(user.m_strUserName, 1, kMaxNameLength)) {
        Warn(line, WithNumber("The username must have between 1 and %d characters, line ignored!", kMaxNameLength));
        return;
    }
    if (layoutB) {
        const LString ident = field(3);
        if (!ident.empty()) {
            if (!IsHexIdentText(ident)) {
                Warn(line, "The version 9 user GUID is not valid, line ignored!");
                return;
            }
            user.m_ident.SetFromHex(ident.c_str());
        }
    }
    user.m_strV8Guid = field(3 + shift);
    if (!user.m_strV8Guid.empty() && Utf8Length(user.m_strV8Guid) != 40) {
        Warn(line, "The version 8 user GUID is not valid, line ignored!");
        return;
    }
    if (!user.m_strV8Guid.empty() && !m_repository.MapV8User(user.m_strV8Guid).IsEmpty()) {
        Warn(line, "The version 8 user GUID already exists, line ignored!");
        return;
    }
    Status(user.m_strUserName);
    if (!user.m_ident.IsEmpty() && m_repository.HasUser(user.m_ident)) {
        // The identifier is the exporting repository's number of the user. It names this very
        // user only when this repository's user of that number has the same name; else the
        // number is merely taken here too (the first administrator is 1 in every repository)
        // and the user is made anew with a number of this repository, as every imported user is.
        LIdent named;
        if (m_repository.FindUserByName(user.m_strUserName, named) && named == user.m_ident) {
            Warn(line, "The user GUID already exists, line ignored!");
            return;
        }
        user.m_ident = LIdent();
    }
    LIdent existing;
    if (m_repository.FindUserByName(user.m_strUserName, existing)) {
        Warn(line, "The username already exists, line ignored!");
        return;
    }
    if (m_userIndex.count(user.m_strUserName)) {
        Warn(line, WithName("Duplicate entry for user \"%s\", line ignored!", user.m_strUserName));
        return;
    }
    user.m_strLastName = field(4 + shift);
    if (!LengthWithin(user.m_strLastName, 1, kMaxNameLength)) {
        Warn(line, WithNumber("The last name must have between 1 and %d characters, line ignored!", kMaxNameLength));
        return;
    }
    user.m_strFirstName = field(5 + shift);
    if (!LengthWithin(user.m_strFirstName, 1, kMaxNameLength)) {
        Warn(line, WithNumber("The first name must have between 1 and %d characters, line ignored!", kMaxNameLength));
        return;
    }
    user.m_strPassword = field(6 + shift);
    if (m_passwordForm == PasswordForm::Enciphered) {
        QVFC::LPassword password;
        password.SetEncoded(user.m_strPassword);
        user.m_strPassword = password.GetClearText();
        // The cipher now hands back the whole text: a NUL in the clear text would end the password
        // in the repository, as one in the line would.
        if (user.m_strPassword.find('\0') != std::string::npos) {
            Warn(line, "The line holds a NUL character, line ignored!");
            return;
        }
    }
    if (!LengthWithin(user.m_strPassword, kMinPasswordLength, kMaxPasswordLength)) {
        Warn(line, LString::Formatted("The password must have between %d and %d characters, line ignored!",
                                      kMinPasswordLength, kMaxPasswordLength));
        return;
    }
    // The earlier layout has one column for the case-manager choice and the administrator flag.
    bool caseManager = false;
    if (!layoutB && !ParseFlag(field(8), caseManager)) {
        Warn(line, "Invalid value for case manager field in \"User\", line ignored!");
        return;
    }
    const LString type = field(7 + shift);
    static const char* const kTypeOfCode[] = {nullptr,         "Power User",    "Editor User", "Author User",
                                              "Reader User",   "External User", "Case Manager"};
    if (type.size() == 1 && type[0] >= '1' && type[0] <= '6') {
        const int code = type[0] - '0';
        user.m_nUserType = m_repository.FindUserType(code == 1 && caseManager ? "Case Manager" : kTypeOfCode[code]);
    } else {
        user.m_nUserType = m_repository.FindUserType(type);
        if (user.m_nUserType == -1) {
            Warn(line, "Invalid value for user type field in \"User\", line ignored!");
            return;
        }
    }
    if (!ParseFlag(field(layoutB ? 9 : 8), user.m_bAdministrator)) {
        Warn(line, "Invalid value for \"Administrator\" field in \"User\", line ignored!");
        return;
    }
    if (!ParseFlag(field(10), user.m_bCanReplicate)) {
        Warn(line, "Invalid value for \"Can replicate\" field in \"User\", line ignored!");
        return;
    }
    if (!ParseFlag(field(11), user.m_bPowerEditor)) {
        Warn(line, "Invalid value for \"Power Editor\" field in \"User\", line ignored!");
        return;
    }
    if (user.m_bPowerEditor && user.m_nUserType != 1 && user.m_nUserType != 2 && user.m_nUserType != 3) {
        Warn(line, "User type does not permit \"Power Editor\" field to be set true in \"User\", line ignored!");
        return;
    }
    // A line of 11 or 12 fields lacks these flags: they read empty and refuse the line.
    if (!ParseFlag(field(12), user.m_bCanChangePassword)) {
        Warn(line, "Invalid value for \"Can change password\" field in \"User\", line ignored!");
        return;
    }
    if (!ParseFlag(field(13), user.m_bMustChangePassword)) {
        Warn(line, "Invalid value for \"Must change password\" field in \"User\", line ignored!");
        return;
    }
    if (user.m_bMustChangePassword && !user.m_bCanChangePassword) {
        Warn(line,
             "\"Must change password\" field is true but \"Can change password\" is false in \"User\", line ignored!");
        return;
    }
    m_userIndex.emplace(user.m_strUserName, m_pContent->m_users.size());
    m_pContent->m_users.push_back(std::move(user));
}

void CImListFileReader::ParseGroup(int line, const std::vector<LString>& fields)
{
    if (fields.size() < 2) {
        Warn(line, "Group is missing a name, line ignored!");
        return;
    }
    SImListGroup group;
    group.m_strName = Trimmed(fields[1]);
    if (group.m_strName.empty()) {
        Warn(line, "The group name is not specified for the \"Group\" tag, line ignored!");
        return;
    }
    if (!LengthWithin(group.m_strName, 1, kMaxNameLength)) {
        Warn(line, WithNumber("The group name must have between 1 and %d characters, line ignored!", kMaxNameLength));
        return;
    }
    if (m_repository.HasQuarrelNamed(group.m_strName)) {
        Warn(line, "The group name already exists, line ignored!");
        return;
    }
    if (m_groupNames.count(group.m_strName)) {
        Warn(line, WithName("Duplicate entry for group \"%s\", line ignored!", group.m_strName));
        return;
    }
    for (size_t i = 2; i < fields.size(); ++i) {
        const LString member = Trimmed(fields[i]);
        if (member.empty())
            continue;
        LIdent existing;
        if (m_repository.FindUserByName(member, existing)) {
            group.m_existingMembers.push_back(existing);
            continue;
        }
        if (const auto pending = m_userIndex.find(member); pending != m_userIndex.end())
            group.m_pendingMembers.push_back(pending->second);
        else
            Warn(line, WithName("The username \"%s\" could not be found, so it will not be added to the group", member));
    }
    Status(group.m_strName);
    m_groupNames.insert(group.m_strName);
    m_pContent->m_groups.push_back(std::move(group));
}
