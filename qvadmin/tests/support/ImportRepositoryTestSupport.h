#pragma once
// What the tests of the older repositories' list, the upgrade dialogs and the import wizard
// share: the list's owners with old repositories held in memory (by host) and scripted search
// answers, builders that fail to connect, an old firm with an administrator, and the program's
// modal dialogs answered from a script (the login and options dialogs filled as the person
// would fill them).
#include "foundation/net/LOpenSLP.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CRepositorySlotTable.h"
#include "qvadmin/repoimport/CRepositoryUpgradeOptsDlgLogic.h"
#include "qvadmin/repoimport/CUpgradePromptDlgLogic.h"
#include "qvadmin/tests/support/AdminWindowsLayer.h"
#include "qvadmin/tests/support/MemoryLegacyRepository.h"
#include "qvadmin/users/CLoginLogic.h"
#include "repositorydb/model/QvdbException.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace importtest {

// A list owner whose old repositories are the stores given per host, and whose network search
// answers the servers given.
template <class Base>
class TLegacyScripted : public Base {
public:
    using Base::Base;
    std::map<std::string, SMemStore*> stores;         // by host
    std::map<std::string, int> failures;              // by host: 1 Init false, 2 Init throws
    std::vector<QVFC::LOpenSLP::ServiceURL> servers;  // what the search finds
    std::string localAlias;
    std::vector<std::string> connectedHosts;

protected:
    TPtr<QVDB::IFactoryBuilder> MakeFactoryBuilder(const QVDB::SConnect& connect) override;
    void SearchNetwork(std::vector<QVFC::LOpenSLP::ServiceURL>& results, uicore::IProgress*, CStringArray*) override
    {
        results = servers;
    }
    std::string ReadLocalAlias() override { return localAlias; }
};

// An old repository's builder that refuses or raises on Init.
class CFailingBuilder : public CMemFactoryBuilder {
public:
    CFailingBuilder(SMemStore& store, bool raise) : CMemFactoryBuilder(store), m_bRaise(raise) {}
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack>, const char*, bool) override
    {
        if (m_bRaise)
            throw QVDB::Exception(QVDB::Exception::eSystem, "Connect", 16, 335544721, "the server does not answer");
        return false;
    }

private:
    bool m_bRaise;
};

template <class Base>
TPtr<QVDB::IFactoryBuilder> TLegacyScripted<Base>::MakeFactoryBuilder(const QVDB::SConnect& connect)
{
    connectedHosts.push_back(connect.m_strHost);
    const auto store = stores.find(connect.m_strHost);
    if (store == stores.end())
        return {};
    const auto failure = failures.find(connect.m_strHost);
    if (failure != failures.end())
        return TPtr<QVDB::IFactoryBuilder>(new CFailingBuilder(*store->second, failure->second == 2));
    return TPtr<QVDB::IFactoryBuilder>(new CMemFactoryBuilder(*store->second));
}

// An old repository with a firm, its administrator role (permission "ADM" of service "TM"), an
// administrator "admin"/"admin-pw" and a plain user "clerk"/"clerk-pw".
inline void FillOldFirm(SMemStore& store, const char* id = "OLDREPO1", const char* name = "Old Repository")
{
    store.repositoryId = LIdent(id);
    store.repositoryName = name;
    store.businesses.push_back({LIdent("OLDFIRM"), "Old Firm", {}});
    SMemRole admin;
    admin.id = 1;
    admin.name = "Administrator";
    admin.type = 0;
    admin.permissions.push_back({"TM", "ADM", "Administer", 1});
    store.roles.push_back(admin);
    SMemRole plain;
    plain.id = 2;
    plain.name = "Clerk";
    plain.type = 0;
    store.roles.push_back(plain);
    auto addUser = [&](const char* uid, const char* userName, const char* password, int role) {
        SMemUser user;
        user.id = LIdent(uid);
        user.userName = userName;
        user.lastName = userName;
        user.clearPassword = password;
        user.businessRoles[LIdent("OLDFIRM")] = role;
        store.users.push_back(user);
        store.businesses.front().members.push_back(user.id);
    };
    addUser("OLDADMIN", "admin", "admin-pw", 1);
    addUser("OLDCLERK", "clerk", "clerk-pw", 2);
}

// The modal dialogs of the program answered from scripts: the login dialog filled with the
// next credentials (Cancel when there are none), the options dialog with the next fields (the
// folder checks run as OK runs them; Cancel when there are none), the case question with the
// next answer (the close box when there is none); every template shown and help topic opened
// is recorded, the clipboard text kept.
class CScriptedImportDialogs : public admintest::CAdminWindowsLayer {
public:
    struct SOptions {
        std::string folder;
        int mode = 0;
        std::string user, password;
    };
    CScriptedImportDialogs() = default;
    CScriptedImportDialogs(const CScriptedImportDialogs&) = delete;
    CScriptedImportDialogs& operator=(const CScriptedImportDialogs&) = delete;

    void ShowSummary(unsigned, unsigned, const std::vector<LString>&) override {}
    bool ChooseFile(bool, const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    void ShowHelpTopic(unsigned helpId) override { helpTopics.push_back(helpId); }
    bool SetClipboardText(const std::string& text) override
    {
        clipboard = text;
        return true;
    }
    int DoModal(IAdminDialogLogic& dialog) override
    {
        shown.push_back(dialog.GetTemplateId());
        if (auto* login = dynamic_cast<CLoginLogic*>(&dialog)) {
            loginCaptions.push_back(login->Caption());
            if (logins.empty())
                return AdminIds::kIdCancel;
            login->m_strUsername = logins.front().first;
            login->m_strPassword = logins.front().second;
            logins.pop_front();
            return AdminIds::kIdOk;
        }
        if (auto* options = dynamic_cast<CRepositoryUpgradeOptsDlgLogic*>(&dialog)) {
            while (!optionAnswers.empty()) {
                const SOptions answer = optionAnswers.front();
                optionAnswers.pop_front();
                options->m_strUpgradeDir = answer.folder;
                options->m_nOpenCaseMode = answer.mode;
                options->m_strUserName = answer.user;
                options->m_strPassword = answer.password;
                if (options->OnOK() == CRepositoryUpgradeOptsDlgLogic::Outcome::CloseOk)
                    return AdminIds::kIdOk;
            }
            return AdminIds::kIdCancel;
        }
        if (auto* prompt = dynamic_cast<CUpgradePromptDlgLogic*>(&dialog)) {
            promptTitles.push_back(prompt->GetTitle());
            if (promptAnswers.empty())
                return AdminIds::kIdCancel;
            const int answer = promptAnswers.front();
            promptAnswers.pop_front();
            return answer;
        }
        if (onOther)
            return onOther(dialog);
        return AdminIds::kIdCancel;
    }

    std::deque<std::pair<std::string, std::string>> logins;
    std::deque<SOptions> optionAnswers;
    std::deque<int> promptAnswers;
    std::function<int(IAdminDialogLogic&)> onOther;
    std::vector<unsigned> shown;
    std::vector<unsigned> helpTopics;
    std::vector<std::string> loginCaptions, promptTitles;
    std::string clipboard;
};

} // namespace importtest
