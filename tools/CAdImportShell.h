#pragma once
// AdminCli's run: start-up of the log, the repository named on the command line (or the
// user's default registered one), an optional new repository that authenticates through the
// directory, the administrator's login (or the customer support user), and the directory
// import. Reports go to the given output; the result is the exit code (0 nothing failed, 1
// otherwise).
#include "foundation/text/LIdent.h"
#include "foundation/text/TPtr.h"
#include "qvadmin/directory/IAdImportNotify.h"
#include "repositorydb/model/QvdbRepository.h"
#include "tools/commandline/CAdminCommandLine.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace QVDB {
class SConnect;
class IUserFactory;
} // namespace QVDB

// Where an installation keeps the support user's password: a value below HKEY_LOCAL_MACHINE,
// enciphered as a stored database password is (the kind-0 credential cipher).
constexpr const char* kAdminToolKey = "SOFTWARE\\Vorbex Tavrel\\Vorbex Tavrel Admin Tool";
constexpr const char* kSupportPasswordValue = "SupportUserPassword";
constexpr const char* kSupportUserName = "CustomerSupport(Talmer)";

class CAdImportShell : public IAdImportNotify {
public:
    // args: the arguments after the program name; in: where /STDINPASS reads from.
    CAdImportShell(std::vector<std::string> args, std::ostream& out, std::istream& in);
    ~CAdImportShell() override;

    int Execute();

    // IAdImportNotify
    void OnStatus(const CString& text) override { OnMessage(text); }
    void OnStep() override {}
    void OnUserAdded(const QVFC::LIdent&) override {}
    void OnAddUserException(QVDB::Exception& e, const CString& text) override;
    void OnAddGroupException(QVDB::Exception& e, const CString& text) override;
    void OnUpdateGroupMembersException(QVDB::Exception& e, const CString& text) override;
    void OnGroupAdded(const QVFC::LIdent&) override {}

    void OnMessage(const CString& text);

    bool OpenRepository();
    void GetRepositoryConnection(QVDB::SConnect& connect);
    void LoginAdministrator();
    QVFC::LIdent GetBusinessId();
    bool IsRepositoryAdministrator(const QVFC::LIdent& user);
    bool AddAdminUser(bool support);

    const QVFC::TPtr<QVDB::IFactoryBuilder>& GetFactoryBuilder() const { return m_pFactoryBuilder; }
    int GetResult() const { return m_nResult; }

private:
    // An exception while adding a user or group: its heading and text to the output and the log,
    // and the run ends with exit code 1.
    void ReportAddException(const char* head, const CString& text);
    QVFC::TPtr<QVDB::IUserFactory> UserFactory();
    // The support user's password from the installation's setting; raises a message when it
    // is missing or cannot be deciphered.
    std::string SupportUserPassword();
    void PrepareNewRepository();

    std::vector<std::string> m_args;
    std::ostream& m_out;
    std::istream& m_in;
    std::unique_ptr<CAdminCommandLine> m_pCommandLine;
    QVFC::TPtr<QVDB::IFactoryBuilder> m_pFactoryBuilder;
    int m_nResult = 0;
    QVFC::LIdent m_businessId;
    bool m_bLoggedIn = false;
};

// The program: usage without arguments (exit 1), the log's start-up, the shell's run and the
// shut-down banner. argv[1..] are the arguments; their passwords are overwritten once parsed.
int AdminCliMain(int argc, char** argv, std::ostream& out, std::istream& in);
