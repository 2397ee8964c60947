#include "tools/commandline/CBasicAdminCommandLine.h"

#include <cstring>
#include <iostream>
#include <limits>

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The decimal number at the start of the text; reading stops at the first character that is
// not a digit, and no digits give 0. A number beyond the port's range stops growing.
int32_t LeadingNumber(const std::string& text)
{
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max()) {
            value = std::numeric_limits<int32_t>::max();
            break;
        }
    }
    return static_cast<int32_t>(value);
}

} // namespace

CBasicAdminCommandLine::CBasicAdminCommandLine() : m_pOut(&std::cout) {}

void CBasicAdminCommandLine::ParseCommandLine(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        const bool flag = arg[0] == '/' || arg[0] == '-';
        ParseParam(flag ? arg + 1 : arg, flag, i == argc - 1);
    }
}

void CBasicAdminCommandLine::ParseCommandLine(const std::vector<std::string>& args)
{
    std::vector<const char*> argv{"AdminCli"};
    for (const auto& arg : args)
        argv.push_back(arg.c_str());
    ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

bool CBasicAdminCommandLine::EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    return *a == *b;
}

bool CBasicAdminCommandLine::MatchSwitch(const char* arg, const char* prefix, std::string& value)
{
    const size_t length = std::strlen(prefix);
    for (size_t i = 0; i < length; ++i)
        if (arg[i] == '\0' || LowerAscii(arg[i]) != LowerAscii(prefix[i]))
            return false;
    value = arg + length;
    return true;
}

void CBasicAdminCommandLine::ParseParam(const char* param, bool flag, bool last)
{
    (void)last;
    if (!flag) {
        // "username/password" or "username\password": split at the first of either.
        const std::string text = param;
        const size_t split = text.find_first_of("\\/");
        if (split == std::string::npos) {
            m_strUserName = text;
        } else {
            m_strUserName = text.substr(0, split);
            m_strPassword = text.substr(split + 1);
        }
        return;
    }
    std::string value;
    if (MatchSwitch(param, "server:", value)) {
        // "host,port" is what a PostgreSQL server's host text is; "host:port" is taken as the
        // same. The host text of the connection keeps whatever else the comma form carries.
        const size_t comma = value.rfind(',');
        const size_t split = comma != std::string::npos ? comma : value.find(':');
        if (split == std::string::npos) {
            m_strServer = value;
            m_nPort = kDefaultPort;
            m_strHostText = value;
        } else {
            m_strServer = value.substr(0, split);
            m_nPort = LeadingNumber(value.substr(split + 1));
            if (comma != std::string::npos)
                m_strHostText = value;
            else
                m_strHostText = m_nPort > 0 ? m_strServer + "," + std::to_string(m_nPort) : m_strServer;
        }
    } else if (MatchSwitch(param, "dbname:", value)) {
        m_strDatabaseName = value;
    } else if (MatchSwitch(param, "sqlinst:", value)) {
        m_strSqlInstance = value;
    } else if (EqualNoCase(param, "?") || EqualNoCase(param, "help") || EqualNoCase(param, "h")) {
        ShowUsage();
        m_bValid = false;
    } else if (std::strcmp(param, "-help") == 0) {
        // "--help", as Linux users ask for it: the same usage text, and the run counts as done.
        ShowUsage();
        m_bValid = false;
        m_bHelpAsked = true;
    }
}

void CBasicAdminCommandLine::ShowUsage() {}
