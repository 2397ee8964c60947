#pragma once
// The command line every administration console program shares: the repository's host (and
// port), database and SQL instance, the administrator's "username/password" and the help
// switches. Arguments after the program name are handed in order to ParseParam, a leading "/"
// or "-" marking a switch (passed without that character), as the framework's command-line
// parser did on Windows.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CBasicAdminCommandLine {
public:
    static constexpr int32_t kDefaultPort = 3050;

    CBasicAdminCommandLine();
    virtual ~CBasicAdminCommandLine() = default;

    // Classifies every argument after the program name and hands it to ParseParam.
    void ParseCommandLine(int argc, const char* const* argv);
    void ParseCommandLine(const std::vector<std::string>& args);

    // param: the argument without its leading "/" or "-" when flag (a switch) is set.
    virtual void ParseParam(const char* param, bool flag, bool last);
    virtual void ShowUsage();

    // True when arg begins with prefix (ASCII letters compared without regard to case); value
    // then holds the rest of arg.
    static bool MatchSwitch(const char* arg, const char* prefix, std::string& value);
    static bool EqualNoCase(const char* a, const char* b);

    // Where the usage text goes; standard output unless set.
    void SetOutput(std::ostream* out) { m_pOut = out; }
    std::ostream& Out() const { return *m_pOut; }

    const std::string& GetUserName() const { return m_strUserName; }
    const std::string& GetPassword() const { return m_strPassword; }
    const std::string& GetServer() const { return m_strServer; }
    const std::string& GetSqlInstance() const { return m_strSqlInstance; }
    int32_t GetPort() const { return m_nPort; }
    // The host text of the repository's connection: "host,port" when a port was given in
    // either form, else the host.
    const std::string& GetRepositoryHost() const { return m_strHostText; }
    bool IsValid() const { return m_bValid; }
    // "--help" was given: the usage text was shown and the program ends with success.
    bool IsHelpAsked() const { return m_bHelpAsked; }
    const std::string& GetDatabaseName() const { return m_strDatabaseName; }

    void SetPassword(const std::string& password) { m_strPassword = password; }

protected:
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strServer;
    std::string m_strHostText;
    std::string m_strSqlInstance;
    int32_t m_nPort = kDefaultPort;
    bool m_bValid = true;
    std::string m_strDatabaseName;
    bool m_bHelpAsked = false;

private:
    std::ostream* m_pOut;
};
