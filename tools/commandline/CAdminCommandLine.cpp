#include "tools/commandline/CAdminCommandLine.h"

#include "platform/mfc/CString.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

std::string Blanks(size_t count)
{
    return std::string(count, ' ');
}

// The non-empty pieces of the text between the separator characters.
std::vector<std::string> Tokens(const std::string& text, char separator)
{
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            tokens.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Reads one line up to LF; a CR before the LF is dropped. False at the end of the input.
bool ReadLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

void Wipe(char* text)
{
    if (text)
        std::memset(text, 'x', std::strlen(text));
}

} // namespace

const char* const CAdminCommandLine::kPowerEditorWarning =
    "WARNING: Specified role does not permit application of 'Power Editor' permission. Ignoring /POWEREDITORPRIV "
    "switch.";

CAdminCommandLine::CAdminCommandLine() = default;
CAdminCommandLine::~CAdminCommandLine() = default;

void CAdminCommandLine::ParseParam(const char* param, bool flag, bool last)
{
    CBasicAdminCommandLine::ParseParam(param, flag, last);
    if (!flag)
        return;
    std::string value;
    if (EqualNoCase(param, "users")) {
        m_bAllUsers = true;
    } else if (MatchSwitch(param, "usergroup:", value)) {
        for (auto& token : Tokens(value, '+'))
            m_groupNames.push_back(std::move(token));
    } else if (EqualNoCase(param, "NOCREATEUSERGRP")) {
        m_bCreateGroups = false;
    } else if (MatchSwitch(param, "EXCLUDEUSER:", value)) {
        for (auto& token : Tokens(value, ','))
            m_excludedUsers.push_back(LowerAscii(std::move(token)));
        std::sort(m_excludedUsers.begin(), m_excludedUsers.end());
    } else if (MatchSwitch(param, "CREATEADREPO:", value)) {
        m_bCreateRepository = true;
        m_strCreateRepository = value;
    } else if (MatchSwitch(param, "ADMINUSERFIRSTNAME:", value)) {
        m_strAdminFirstName = value;
    } else if (MatchSwitch(param, "ADMINUSERLASTNAME:", value)) {
        m_strAdminLastName = value;
    } else if (MatchSwitch(param, "defaultpass:", value)) {
        m_strDefaultPassword = value;
    } else if (MatchSwitch(param, "usertype:", value)) {
        m_strUserType = value;
    } else if (EqualNoCase(param, "adminpriv")) {
        m_bAdminPriv = true;
    } else if (EqualNoCase(param, "replicatepriv")) {
        m_bReplicatePriv = true;
    } else if (EqualNoCase(param, "powereditorpriv")) {
        m_bPowerEditorPriv = true;
    } else if (EqualNoCase(param, "c")) {
        m_bLowerCase = true;
    } else if (EqualNoCase(param, "d")) {
        m_bDisable = true;
    } else if (MatchSwitch(param, "adpath:", value)) {
        m_strADPath = value;
    } else if (EqualNoCase(param, "CTSUser")) {
        m_bSupportUser = true;
    } else if (EqualNoCase(param, "STDINPASS")) {
        m_bPasswordsFromStdin = true;
    }
}

void CAdminCommandLine::ShowUsage()
{
    std::ostream& out = Out();
    const std::string b2 = Blanks(2), b20 = Blanks(20), b28 = Blanks(28);
    out << "Imports users and groups from Active Directory into Vorbex Tavrel Repository.\n\n";
    out << "ADMINCLI username/password [/SERVER:hostname[,port]] [/DBNAME:name]\n"
        << b28 << "[/USERS | /USERGROUP:group1[+group2][+group3]...]\n"
        << b28 << "[/EXCLUDEUSER:user1[,user2]...] [/NOCREATEUSERGRP]\n"
        << b28 << "[/DEFAULTPASS:pw]\n"
        << b28 << "[/USERTYPE:ExternalUser|ReaderUser|AuthorUser|\n"
        << Blanks(39) << "EditorUser|PowerUser|CaseManager]\n"
        << b28 << "[/ADMINPRIV] [/REPLICATEPRIV] [/POWEREDITORPRIV]\n"
        << b28 << "[/d] [/c] [/ADPATH:path] [/STDINPASS] [/CTSUser]\n"
        << b28 << "[/CREATEADREPO:x [/ADMINUSERFIRSTNAME:first]\n"
        << b28 << "                [/ADMINUSERLASTNAME:last]]\n\n";
    out << b2 << "username/password Username and password of Vorbex Tavrel Repository administrator.\n"
        << b2 << "/SERVER:hostname[,port]\n"
        << b20 << "Specifies the name and optionally, the port of the Vorbex Tavrel\n"
        << b20 << "Repository's database server (hostname:port is taken as the\n"
        << b20 << "same). If this parameter is not specified, AdminCli\n"
        << b20 << "will look for a default Repository in the user section of\n"
        << b20 << "the registry.\n"
        << b2 << "/DBNAME:name      The Repository's database on that server.\n"
        << b2 << "/USERS            Import all users in the ActiveDirectory.\n"
        << b2 << "/USERGROUP:group1[+group2][+group3]...\n"
        << b20 << "Import all users in the specified groups. In addition, a\n"
        << b20 << "Repository group will be created for each corresponding\n"
        << b20 << "Active Directory group.\n"
        << b2 << "/EXCLUDEUSER:user1[,user2]...\n"
        << b20 << "Leave these accounts out of the specified groups' users.\n"
        << b2 << "/NOCREATEUSERGRP  Import the groups' users without creating Repository groups.\n"
        << b2 << "/DEFAULTPASS:pw   Specifies the default password to assign to each user\n"
        << b20 << "created. If the Repository is configured to authenticate\n"
        << b20 << "users using Active Directory this parameter will be\n"
        << b20 << "ignored.\n"
        << b2 << "/USERTYPE:ExternalUser|ReaderUser|AuthorUser|EditorUser|PowerUser|CaseManager\n"
        << b20 << "Specifies the user type of each user created during the\n"
        << b20 << "import.\n"
        << b2 << "/ADMINPRIV        Apply administrator privileges to each user created.\n"
        << b2 << "/REPLICATEPRIV    Apply replicate privileges to each user created.\n"
        << b2 << "/POWEREDITORPRIV  Apply power editor privileges to each user created.\n";
    out << b2 << "/d                Disable existing Repository users if their Active Directory account is disabled.\n"
        << b2 << "/c                Convert Active Directory usernames to lower case when adding new Repository users.\n"
        << b2 << "/ADPATH:path      Search the directory below this path instead of the domain's root.\n"
        << b2 << "/STDINPASS        Read the administrator's password from the first line of standard\n"
        << b20 << "input, and the default password from the second when there is one.\n"
        << b2 << "/CTSUser          Create or reset the customer support user after the\n"
        << b20 << "administrator's login.\n"
        << b2 << "/CREATEADREPO:x   Create the Repository when it does not exist, make username its\n"
        << b20 << "first administrator when it has no users, and switch it to\n"
        << b20 << "Active Directory authentication.\n"
        << b2 << "/ADMINUSERFIRSTNAME:first, /ADMINUSERLASTNAME:last\n"
        << b20 << "The first administrator's names (with /CREATEADREPO).\n";
    out.flush();
}

bool CAdminCommandLine::ReadPasswords(std::istream& in)
{
    std::string line;
    if (!ReadLine(in, line))
        return false;
    SetPassword(line);
    if (ReadLine(in, line))
        m_strDefaultPassword = line;
    return true;
}

void CAdminCommandLine::ScrubPasswords(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (!arg)
            continue;
        if (arg[0] != '/' && arg[0] != '-') {
            if (char* split = std::strpbrk(arg, "\\/"))
                Wipe(split + 1);
            continue;
        }
        std::string value;
        if (MatchSwitch(arg + 1, "defaultpass:", value))
            Wipe(arg + 1 + std::strlen("defaultpass:"));
    }
}

CString CAdminCommandLine::GetDefaultPassword() const
{
    return CString(m_strDefaultPassword.c_str());
}

CString CAdminCommandLine::GetADPath() const
{
    return CString(m_strADPath.c_str());
}

CString CAdminCommandLine::GetCreateRepository() const
{
    return CString(m_strCreateRepository.c_str());
}

CString CAdminCommandLine::GetAdminFirstName() const
{
    return CString(m_strAdminFirstName.c_str());
}

CString CAdminCommandLine::GetAdminLastName() const
{
    return CString(m_strAdminLastName.c_str());
}
