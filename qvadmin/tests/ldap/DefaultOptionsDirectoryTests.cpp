// "Default Options" on a seeded repository of every engine, with the run's directory server
// standing in for the domain: the refresh period's range, the guards of turning directory
// authentication on, turning it off, the hosted layout and the Shift query. The computer's
// domain membership (its DNS name and account domain SID) is the only part faked.
#include "directory/tests/support/DirectoryTestServer.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "directory/tests/support/DirectoryTestServer.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/directory/CActiveDirectory.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/shell/CChildWndLogic.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/users/CDefaultOptionsDlgLogic.h"
#include "repositorydb/model/QvdbRepository.h"

#include <memory>
#include <string>
#include <vector>

using namespace AdminIds;
using QVFC::LIdent;
using QVFC::LString;

namespace {

// The domain's SID without an account number at its end. The fake domain reports it, and the tests
// expect exactly this text in the repository.
constexpr const char* kSid = "S-1-5-21-1004336348-1177238915-682003330";

// The computer's membership as set; the directory questions go to the run's server.
class CTestDomain : public IDomainInfo {
public:
    LString GetDnsDomainName() override { return m_dns; }
    LString GetDomainSidString() override { return m_sid; }
    // A new object for each question. CActiveDirectory keeps the root it has once fetched, so a
    // long-lived one could carry an answer over after a test has changed the settings.
    bool IsDirectoryAvailable() override { return ActiveDirectory::CActiveDirectory().IsActiveDirectoryAvailable(); }
    bool CheckIfUserExists(const LString& name) override
    {
        // The look-up can throw when the directory fails. Here that counts as "not found", so the
        // dialog under test sees a plain false.
        try {
            return ActiveDirectory::CActiveDirectory().CheckIfUserExists(CString(name.c_str()));
        } catch (const _com_error&) {
            return false;
        }
    }
    // Public and changeable: a test empties either value to play a computer that is outside a
    // domain or has no domain SID.
    LString m_dns = "tavrel.test";
    LString m_sid = kSid;
};

class DefaultOptions : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only. Without
        // this check the code below would go on with a repository that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!directorytest::FindLdapServer(&m_server))
            GTEST_SKIP() << "no directory server in this run";
        directorytest::PointSettingsAt(m_server);
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        m_doc->m_businessId = m_business;
        m_doc->m_adminUserId = m_admin;
        LoadUsers();
        // The timer callback only records the milliseconds, so no real timer runs and the tests
        // can read which period was asked for.
        m_child = std::make_unique<CChildWndLogic>(m_doc.get(), [this](int ms) { m_timers.push_back(ms); },
                                                   [] {});
        m_refresh = std::make_unique<CChildWndRefreshSettings>(*m_child);
    }
    void TearDown() override
    {
        // Reverse order of creation: the refresh settings refer to the child logic, which holds a
        // bare pointer to the document. All three go before the base fixture takes the repository
        // down. After a skipped SetUp the pointers are null and reset does nothing.
        m_refresh.reset();
        m_child.reset();
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }

    // Rebuilds the document's user map from the repository. The map is a copy, so it has to be
    // loaded again after each change to the users.
    void LoadUsers()
    {
        std::vector<QVDB::SUserEntryEx> users;
        Users()->GetUsersEx(users, &m_business);
        m_doc->m_mapUsers.clear();
        for (const auto& user : users)
            m_doc->m_mapUsers[user.m_ident] = user;
    }
    // Gives the user a name the directory knows, and the administrative right when asked.
    void IntoDirectory(const LIdent& user, const char* accountName, bool admin)
    {
        // The name is assigned through the reference that GetUserName returns and reaches the
        // repository only with Store.
        auto found = User(user);
        found->GetUserName() = accountName;
        ASSERT_TRUE(found->Store());
        if (admin) {
            QVDB::SPermissionEntry adm;
            adm.m_strServiceId = "TM";
            adm.m_strPermissionId = "ADM";
            adm.m_nState = 3;
            // The user is fetched again for the permissions, after the new name has been stored. A
            // failed ASSERT leaves only this helper; the calling test runs on, but is marked as
            // failed.
            ASSERT_TRUE(User(user)->SetBusinessPerms(m_business, {adm}));
        }
        // Without this the document would still hold the old name and permissions.
        LoadUsers();
    }

    // The dialog works with the fixture's document, refresh settings and domain, so it must not
    // outlive the test body. Tests set m_domain before they create the dialog.
    CDefaultOptionsDlgLogic Dialog(bool hosted = false)
    {
        return CDefaultOptionsDlgLogic(m_doc.get(), m_refresh.get(), m_domain, hosted);
    }
    LString AuthDomain() { return Users()->GetAuthDomain(false); }
    // Returns all boxes since the start of the test, not just the latest, so tests compare the
    // size before and after a step.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            texts.push_back(call.text);
        return texts;
    }
    // The stored refresh settings, as the child frame reads them.
    std::pair<bool, int> StoredRefresh()
    {
        bool on = false;
        int seconds = 0;
        CChildWndLogic::ReadRefreshSettings(on, seconds);
        return {on, seconds};
    }

    directorytest::LdapServer m_server;
    uitest::CScriptedUIServices m_ui;
    admintest::CScriptedAdminWindows m_docUi;
    CTestDomain m_domain;
    std::unique_ptr<CAdminDoc> m_doc;
    std::unique_ptr<CChildWndLogic> m_child;
    std::unique_ptr<CChildWndRefreshSettings> m_refresh;
    // The periods passed to the timer callback, in milliseconds and in the order of the calls.
    std::vector<int> m_timers;
};

} // namespace

TEST_P(DefaultOptions, AnOutOfRangePeriodIsCorrectedAndNothingLaterIsSaved)
{
    const int timeout = m_doc->GetRepository()->GetSessionTimeout();
    // The limits are 5 and 36000 seconds. One value lies below and one just above, and each is
    // moved to the nearer limit.
    for (const auto& [typed, shown] : std::vector<std::pair<int, int>>{{3, 5}, {36001, 36000}}) {
        auto dlg = Dialog();
        ASSERT_TRUE(dlg.Init());
        EXPECT_FALSE(dlg.m_bPeriodEnabled) << "off by default";
        dlg.OnClickAutoRefresh(true);
        EXPECT_TRUE(dlg.m_bPeriodEnabled);
        dlg.m_nRefreshPeriod = typed;
        // A valid change next to the bad period. It must not be saved either, which shows that the
        // first OK stops before it writes anything.
        dlg.m_nTimeout = timeout + 60;
        EXPECT_EQ(CDefaultOptionsDlgLogic::eStay, dlg.OnOK(false)) << typed;
        EXPECT_EQ(shown, dlg.m_nRefreshPeriod);
        // Refresh off with 120 seconds is what the repository user starts with, so the refused OK
        // has left the stored settings alone.
        EXPECT_EQ((std::pair<bool, int>{false, 120}), StoredRefresh());
        EXPECT_TRUE(m_timers.empty());
        EXPECT_EQ(timeout, m_doc->GetRepository()->GetSessionTimeout());

        // The corrected value goes through on the next OK.
        ASSERT_EQ(CDefaultOptionsDlgLogic::eOk, dlg.OnOK(false));
        EXPECT_EQ((std::pair<bool, int>{true, shown}), StoredRefresh());
        EXPECT_EQ(timeout + 60, m_doc->GetRepository()->GetSessionTimeout());
        ASSERT_FALSE(m_timers.empty());
        // The setting is in seconds and the timer in milliseconds: 5 becomes 5000 and 36000
        // becomes 36000000.
        EXPECT_EQ(shown * 1000, m_timers.back());
        // Puts the settings, the session timeout and the recorded timers back, so the second pair
        // starts from the same state as the first.
        CChildWndLogic::SaveRefreshSettings(false, 120);
        m_doc->GetRepository()->SetSessionTimeout(timeout);
        m_timers.clear();
    }
    std::vector<unsigned> ids;
    for (const auto& call : m_ui.CallsOf("MessageBox"))
        ids.push_back(call.helpId);
    // One box for each pair: the refused OK shows it, the accepted one shows none.
    EXPECT_EQ((std::vector<unsigned>{kStrRefreshPeriod, kStrRefreshPeriod}), ids);
}

TEST_P(DefaultOptions, TurningDirectoryAuthenticationOnIsRefusedWithoutDomainDirectoryOrAdministrator)
{
    struct Row {
        const char* what;
        const char* dns;
        const char* sid;
        bool reachable;
        const char* message;
    };
    // Each row takes away one condition and keeps the others, so the message tells which check
    // refused. In the last row domain and directory are both fine, but no administrator of the
    // seeded repository has an account there.
    const Row rows[] = {
        {"no domain name", "", kSid, true, "Could not determine domain to authenticate with."},
        {"no domain SID", "tavrel.test", "", true, "Could not determine domain to authenticate with."},
        {"no directory", "tavrel.test", kSid, false, "The Active Directory service could not be reached."},
        {"no administrator in it", "tavrel.test", kSid, true, "no Vorbex Tavrel administrators have an Active"},
    };
    for (const Row& row : rows) {
        m_domain.m_dns = row.dns;
        m_domain.m_sid = row.sid;
        // Set in both directions on every pass, because the settings carry over from one row to
        // the next.
        if (row.reachable)
            directorytest::PointSettingsAt(m_server);
        else
            directorytest::PointSettingsAtNothing();
        auto dlg = Dialog();
        ASSERT_TRUE(dlg.Init());
        dlg.m_bAuthDomain = true;
        const size_t before = Texts().size();
        EXPECT_EQ(CDefaultOptionsDlgLogic::eStay, dlg.OnOK(false)) << row.what;
        EXPECT_FALSE(dlg.m_bAuthDomain) << row.what << ": the box is unchecked again";
        EXPECT_EQ("", AuthDomain()) << row.what;
        // Exactly one new box: the first failed check ends the attempt, and no second message or
        // question follows.
        ASSERT_EQ(before + 1, Texts().size()) << row.what;
        EXPECT_NE(std::string::npos, Texts().back().find(row.message)) << row.what << ": " << Texts().back();
    }
    // Outside any domain the box is disabled and says why.
    m_domain.m_dns = "";
    // The SID and a reachable server are still in place from the last row, so the missing DNS name
    // alone disables the box.
    auto outside = Dialog();
    ASSERT_TRUE(outside.Init());
    EXPECT_FALSE(outside.m_bAuthDomainEnabled);
    EXPECT_EQ(CDefaultOptionsDlgLogic::kNoDomainTip, outside.GetToolTip(kIdcAuthDomain));
    m_domain.m_dns = "tavrel.test";
    auto inside = Dialog();
    ASSERT_TRUE(inside.Init());
    EXPECT_TRUE(inside.m_bAuthDomainEnabled);
    EXPECT_EQ("", inside.GetToolTip(kIdcAuthDomain));
}

TEST_P(DefaultOptions, TheAdministratorsOwnAbsenceOnlyAsks)
{
    // Another administrator is known to the directory; the one logged in ("Admin") is not.
    IntoDirectory(m_alice, "AArcher", true);
    // The answers are used up in order: No for the first OK, Yes for the second.
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdNo, AdminIds::kIdYes});
    auto dlg = Dialog();
    ASSERT_TRUE(dlg.Init());
    dlg.m_bAuthDomain = true;
    EXPECT_EQ(CDefaultOptionsDlgLogic::eStay, dlg.OnOK(false)) << "No keeps it off";
    EXPECT_FALSE(dlg.m_bAuthDomain);
    EXPECT_EQ("", AuthDomain());
    // Answering No has unchecked the box, so it has to be set again before the second try.
    dlg.m_bAuthDomain = true;
    EXPECT_EQ(CDefaultOptionsDlgLogic::eOk, dlg.OnOK(false));
    EXPECT_EQ("tavrel.test", AuthDomain());
    // The SID is stored together with the domain name, not in a later step.
    EXPECT_EQ(kSid, Users()->GetAuthDomainSid(false));
    const auto calls = m_ui.CallsOf("MessageBox");
    ASSERT_EQ(2u, calls.size());
    for (const auto& call : calls) {
        EXPECT_NE(std::string::npos, call.text.find("The administrative user 'Admin' does not currently exist"));
        // It is a question, not a refusal: Yes and No are offered even though the error icon is
        // shown.
        EXPECT_EQ(XMB_YESNO | XMB_ICONERROR, call.flags);
    }

    // Logged in as a directory administrator, the general warning is asked instead.
    Users()->SetAuthDomain("", "");
    // BBaker is disabled in the directory. An existing account is enough for the guard; its state
    // does not matter here.
    IntoDirectory(m_admin, "BBaker", true);
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdYes});
    auto own = Dialog();
    ASSERT_TRUE(own.Init());
    own.m_bAuthDomain = true;
    EXPECT_EQ(CDefaultOptionsDlgLogic::eOk, own.OnOK(false));
    EXPECT_EQ("tavrel.test", AuthDomain());
    // rfind with position 0 can match only at the very start, so 0 means that the text begins with
    // the warning.
    EXPECT_EQ(0u, Texts().back().rfind("WARNING: Enabling Active Directory authentication means users must", 0));
}

TEST_P(DefaultOptions, TurningItOffAsksNothingAndWritesEmptyDomainValues)
{
    // Written directly through the factory, without the dialog and its guards, to start in
    // directory mode.
    Users()->SetAuthDomain("tavrel.test", kSid);
    // Neither the directory nor the domain is asked on the way off.
    directorytest::PointSettingsAtNothing();
    m_domain.m_dns = "";
    m_domain.m_sid = "";
    auto dlg = Dialog();
    ASSERT_TRUE(dlg.Init());
    // Init takes the state of the box from the repository, not from the computer's domain, which
    // is empty here.
    EXPECT_TRUE(dlg.m_bAuthDomain);
    EXPECT_TRUE(dlg.m_bAuthDomainEnabled) << "a repository in directory mode has its domain";
    dlg.m_bAuthDomain = false;
    EXPECT_EQ(CDefaultOptionsDlgLogic::eOk, dlg.OnOK(false));
    EXPECT_EQ("", AuthDomain());
    // The SID is cleared along with the name, so no half of the pair is left behind.
    EXPECT_EQ("", Users()->GetAuthDomainSid(false));
    EXPECT_TRUE(Texts().empty());
}

TEST_P(DefaultOptions, HostedLayoutAndTheShiftQuery)
{
    // Prepared first and used again at the end of the test, where the ordinary dialog has already
    // shown its box.
    auto hosted = Dialog(true);
    ASSERT_TRUE(hosted.Init());
    EXPECT_FALSE(hosted.m_bAuthDomainShown);

    // The query needs this registry value as well as the Shift key, which is the argument passed
    // to OnOK.
    QVFC::LRegKey(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true).WriteInt("AllowDomainQuery", 1);
    const int timeout = m_doc->GetRepository()->GetSessionTimeout();
    auto dlg = Dialog();
    ASSERT_TRUE(dlg.Init());
    EXPECT_TRUE(dlg.m_bAuthDomainShown);
    // Two pending changes that the query must not save. The checks below read both back from the
    // repository.
    dlg.m_bManaged = true;
    dlg.m_nTimeout = timeout + 30;
    EXPECT_EQ(CDefaultOptionsDlgLogic::eStay, dlg.OnOK(true));
    ASSERT_EQ(1u, Texts().size());
    // The DNS name and the SID on a line each, as the domain object reports them.
    EXPECT_EQ(std::string("tavrel.test\r\n") + kSid, Texts()[0]);
    EXPECT_EQ(XMB_OK | XMB_ICONINFORMATION, m_ui.CallsOf("MessageBox")[0].flags);
    EXPECT_EQ(0, m_doc->readBoolOptionFromRepository("DefaultManagedKey", 0)) << "nothing saved";
    EXPECT_EQ(timeout, m_doc->GetRepository()->GetSessionTimeout());

    // A hosted installation has no query; without Shift the options are saved.
    hosted.m_bManaged = true;
    // Shift is passed here too and the registry value is still set, yet the hosted dialog saves
    // and shows no box: the count of texts stays at 1.
    EXPECT_EQ(CDefaultOptionsDlgLogic::eOk, hosted.OnOK(true));
    EXPECT_EQ(1u, Texts().size());
    EXPECT_EQ(1, m_doc->readBoolOptionFromRepository("DefaultManagedKey", 0));
}

// Supplies the engines as parameters for the TEST_P cases above, which could not run without them.
TAVREL_ENGINE_SUITE(DefaultOptions);
