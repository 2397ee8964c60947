#pragma once
// AdminCli's command line: the import switches on top of the shared ones, the usage text, and
// the steps that turn the switches into the import's inputs (the directory users and groups,
// the role of the user type, and the permission entries every created user gets). The
// resolution steps raise their message as a CString.
#include "foundation/text/TPtr.h"
#include "platform/mfc/CString.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/model/QvdbRepository.h"
#include "repositorydb/model/QvdbRole.h"
#include "tools/commandline/CBasicAdminCommandLine.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace ActiveDirectory {
class CAdUser;
class CAdGroup;
} // namespace ActiveDirectory

class CAdminCommandLine : public CBasicAdminCommandLine {
public:
    static const char* const kPowerEditorWarning;

    CAdminCommandLine();
    ~CAdminCommandLine() override;

    void ParseParam(const char* param, bool flag, bool last) override;
    void ShowUsage() override;

    // Reads the passwords that /STDINPASS sends through standard input: the administrator's on
    // the first line, the default password of new users on the second when there is one. Lines
    // end at LF (a CR before it is dropped). False when the first line is missing.
    bool ReadPasswords(std::istream& in);
    // Overwrites the passwords in the process's arguments (what /proc/<pid>/cmdline shows): the
    // text after the first "\" or "/" of a non-switch argument, the value of /DEFAULTPASS:.
    static void ScrubPasswords(int argc, char** argv);

    void GetUsersAndGroups(std::vector<ActiveDirectory::CAdUser>& users, std::vector<ActiveDirectory::CAdGroup>& groups);
    int GetUserTypeAndPrivileges(std::vector<QVDB::SPermissionEntry>& entries);
    void SetFactories(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder);

    bool IsAllUsers() const { return m_bAllUsers; }
    const std::vector<std::string>& GetGroupNames() const { return m_groupNames; }
    CString GetDefaultPassword() const;
    const std::string& GetUserType() const { return m_strUserType; }
    bool IsAdminPriv() const { return m_bAdminPriv; }
    bool IsReplicatePriv() const { return m_bReplicatePriv; }
    bool IsPowerEditorPriv() const { return m_bPowerEditorPriv; }
    bool IsLowerCase() const { return m_bLowerCase; }
    bool IsDisable() const { return m_bDisable; }
    CString GetADPath() const;
    bool IsCreateGroups() const { return m_bCreateGroups; }
    bool IsCreateRepository() const { return m_bCreateRepository; }
    CString GetCreateRepository() const;
    CString GetAdminFirstName() const;
    CString GetAdminLastName() const;
    const std::vector<std::string>& GetExcludedUsers() const { return m_excludedUsers; }
    bool IsSupportUser() const { return m_bSupportUser; }
    bool IsPasswordsFromStdin() const { return m_bPasswordsFromStdin; }
    bool IsPowerEditorPermitted() const { return m_bPowerEditorPermitted; }

private:
    int GetUserTypeRoleId();
    void GetPrivileges(std::vector<QVDB::SPermissionEntry>& entries);

    bool m_bAllUsers = false;
    std::vector<std::string> m_groupNames;
    std::string m_strDefaultPassword;
    std::string m_strUserType;
    bool m_bAdminPriv = false;
    bool m_bReplicatePriv = false;
    bool m_bPowerEditorPriv = false;
    bool m_bLowerCase = false;
    bool m_bDisable = false;
    std::string m_strADPath;
    bool m_bCreateGroups = true;
    bool m_bCreateRepository = false;
    std::string m_strCreateRepository;
    std::string m_strAdminFirstName;
    std::string m_strAdminLastName;
    std::vector<std::string> m_excludedUsers;
    QVFC::TPtr<QVDB::IRoleFactory> m_pRoleFactory;
    QVFC::TPtr<QVDB::IPermissionFactory> m_pPermissionFactory;
    bool m_bPowerEditorPermitted = false;
    bool m_bSupportUser = false;
    bool m_bPasswordsFromStdin = false;
    bool m_bPowerEditorWarned = false;
};
