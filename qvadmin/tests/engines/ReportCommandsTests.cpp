// The report commands on every engine's seeded repository: each writes its document and opens
// the browser of its kind (audit 1, case permissions and offline users 0, user tracking 2),
// opens none when there is nothing to report, and says so when the file cannot be written;
// the case-list export through its sheet.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/files/ShellFolders.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/reports/CReportServices.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"

#include <filesystem>
#include <string>
#include <vector>

using QVFC::LIdent;

namespace {

// Takes the place of the report windows: it notes what CReportServices asks to have shown, in call
// order, so that the tests can check name, kind and text without a browser.
class CRecordingReportWindows : public IReportWindows {
public:
    struct SShown {
        std::string name;
        int kind;
        std::string file; // the report file as it was when shown
    };
    void ShowBrowser(const std::string& name, int kind, const std::string& path) override
    {
        EXPECT_EQ(Util::GetUserPath(name, "xml"), path);
        // The file is read at once: a second report of the same name goes to the same path and
        // would write over the text to be checked.
        shown.push_back({name, kind, ReadTestFile(path)});
    }
    bool ShowReportDialog(SReportChoice&) override { return false; }
    uintptr_t PdfEventWindow() override { return 1; }
    std::vector<SShown> shown;
};

class ReportCommands : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        // An ASSERT or a skip in the base's SetUp only leaves that function, so without this check
        // the lines below would run without a seeded repository.
        if (IsSkipped() || HasFatalFailure())
            return;
        ::setenv("XDG_DATA_HOME", m_home.File("data").c_str(), 1);
        // Has to come after the variable is set: the folder paths are worked out anew, so that the
        // reports land in this test's own data folder.
        QVFC::InitShellFolderPaths();
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        m_doc->m_businessId = m_business;
        m_doc->m_adminUserId = m_admin;
        // The tests dereference what GetCaseEntry returns, so an entry that cannot be read has to
        // end the test here and not as a null pointer later.
        for (const LIdent& id : {m_managed, m_unmanaged})
            ASSERT_TRUE(m_doc->GetCaseEntry(id));
        for (const LIdent& id : {m_admin, m_alice, m_ivan, m_xena, m_paul})
            ASSERT_TRUE(m_doc->GetUserEntry(id));
    }
    void TearDown() override
    {
        m_doc.reset();
        ::unsetenv("XDG_DATA_HOME");
        // Worked out again without the variable, or later tests in this process would still be
        // sent to the data folder of this one.
        QVFC::InitShellFolderPaths();
        SeededRepositoryTest::TearDown();
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            texts.push_back(call.text);
        return texts;
    }

    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    CRecordingReportWindows m_windows;
    // Takes m_windows when it is made, so it has to stay declared below it: members are made in
    // this order and destroyed in the reverse one.
    CReportServices m_services{m_windows};
    std::unique_ptr<CAdminDoc> m_doc;
};

} // namespace

// The steps build on one another. The shown list is not cleared and goes from 0 to 1, 2 and 4
// entries, so the case report is entry 0, offline users 1, audit 2 and user tracking 3; a report
// added in between shifts the later indexes.
TEST_P(ReportCommands, EachReportOpensItsBrowserKindOrSaysThereIsNothing)
{
    // Nothing audited, tracked yet: a box each and no browser.
    m_services.ShowAuditReport(*m_doc);
    QVDB::IWebSessionFactory::SAuditSessionOptions options;
    // The same options serve both tracking calls; the row inserted further down carries 'Viewer'
    // as its application and so meets them.
    options.m_clientApplications.push_back(QVFC::LString("Viewer"));
    m_services.ShowUserTrackingReport(*m_doc, options);
    EXPECT_EQ((std::vector<std::string>{"No Audit Report activity has been recorded.",
                                        "No user tracking data is available with the given criteria."}),
              Boxes());
    EXPECT_TRUE(m_windows.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(Util::GetUserPath("AuditReport", "xml")));

    // Case permissions of the managed case: its groups with their members, users, the offline
    // and the open user.
    m_services.ShowCasePermissionsReport(*m_doc, *m_doc->GetCaseEntry(m_managed));
    ASSERT_EQ(1u, m_windows.shown.size());
    EXPECT_EQ("CaseReport", m_windows.shown[0].name);
    EXPECT_EQ(0, m_windows.shown[0].kind);
    const std::string caseReport = m_windows.shown[0].file;
    // Alice is looked for twice: a user who has the case open is listed as OUSER on top of the
    // plain USER entry.
    for (const char* part : {"<CASE type=\"managed\">", "<CASENAME>Managed One</CASENAME>", "<GROUPNAME>Litigation</GROUPNAME>",
                             "<GROUPUSER>Paul Pending</GROUPUSER>", "<USER>Alice Archer</USER>",
                             "<OLUSER>Xena Fixed</OLUSER>", "<OUSER>Alice Archer</OUSER>"})
        EXPECT_NE(std::string::npos, caseReport.find(part)) << part << "\n" << caseReport;

    m_services.ShowOfflineUsersReport(*m_doc);
    ASSERT_EQ(2u, m_windows.shown.size());
    EXPECT_EQ("OfflineCaseReport", m_windows.shown[1].name);
    EXPECT_EQ(0, m_windows.shown[1].kind);
    EXPECT_NE(std::string::npos, m_windows.shown[1].file.find("<UserName>xena</UserName>"));

    // Something audited and a closed visit tracked.
    Users()->AuditUsersAdded("first batch");
    const CDbDialect& d = Db().GetDialect();
    // Both times come from the same expression in one statement, hence the duration 00:00:00
    // expected below. The machine name holds angle brackets so that the last check but one can see
    // them escaped.
    BuilderExec("INSERT INTO QVWEBSESSIONAUDIT (WSA_SESSIONID, WSA_USERID, WSA_CASEID, WSA_CASEOPENED, "
                "WSA_CASECLOSED, WSA_CLIENTAPPLICATION, WSA_CLIENTMACHINE, WSA_AUDITFLAGS, WSA_AUDITUSERNAME, "
                "WSA_AUDITCASENAME, WSA_AUDITCASEFLAGS) VALUES ('{5E55A0D1-0000-0000-0000-000000000001}', " +
                std::to_string(BuilderScalar("SELECT U_UID FROM QVUSER WHERE U_USERNAME = 'alice'")) + ", " +
                std::to_string(BuilderScalar("SELECT C_UID FROM QVCASE WHERE C_NAME = 'Managed One'")) + ", " +
                d.LocalNow() + ", " + d.LocalNow() + ", 'Viewer', 'PC <1>', 0, 'alice', 'Managed One', 0)");
    m_services.ShowAuditReport(*m_doc);
    m_services.ShowUserTrackingReport(*m_doc, options);
    ASSERT_EQ(4u, m_windows.shown.size());
    EXPECT_EQ("AuditReport", m_windows.shown[2].name);
    EXPECT_EQ(1, m_windows.shown[2].kind);
    EXPECT_NE(std::string::npos, m_windows.shown[2].file.find("<Itemmodified><![CDATA["));
    EXPECT_EQ("UserTrackingReport", m_windows.shown[3].name);
    EXPECT_EQ(2, m_windows.shown[3].kind);
    EXPECT_NE(std::string::npos, m_windows.shown[3].file.find("<ClientMachine>PC &lt;1&gt;</ClientMachine>"));
    EXPECT_NE(std::string::npos, m_windows.shown[3].file.find("<Duration>00:00:00</Duration>"));
}

TEST_P(ReportCommands, AReportThatCannotBeWrittenIsSaidSoAndNotShown)
{
    // The report's name is taken by a folder: the rename over it fails.
    std::filesystem::create_directories(Util::GetUserPath("CaseReport", "xml") + "/taken");
    m_services.ShowCasePermissionsReport(*m_doc, *m_doc->GetCaseEntry(m_managed));
    EXPECT_TRUE(m_windows.shown.empty());
    ASSERT_EQ(1u, Boxes().size());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the box begins with the fixed text and leaves open what follows it.
    EXPECT_EQ(0u, Boxes()[0].rfind(CReportServices::kNotWritten, 0));
}

TEST_P(ReportCommands, CaseListExportWritesTheChosenFormat)
{
    const std::string target = m_home.File("cases.csv");
    ASSERT_TRUE(m_services.ExportCaseList(*m_doc, target, 1));
    // The heading is unquoted, the fields are quoted, and every line ends in CR LF, the last one
    // too.
    EXPECT_EQ("Case Name,Location,Client-Matter,Comments\r\n"
              "\"Managed One\",\"/cases/Managed One/case.tvp\",\"CM-Managed One\",\"about Managed One\"\r\n"
              "\"Open Matter\",\"/cases/Open Matter/case.tvp\",\"CM-Open Matter\",\"about Open Matter\"\r\n",
              ReadTestFile(target));
    EXPECT_TRUE(Boxes().empty());
    // Type 3 has no sheet: the error box with an empty detail, the target untouched.
    EXPECT_FALSE(m_services.ExportCaseList(*m_doc, target, 3));
    EXPECT_EQ(std::vector<std::string>{"An error occurred while attempting to save the report:\r\n\r\n"}, Boxes());
    EXPECT_NE(std::string::npos, ReadTestFile(target).find("Managed One"));
}

TAVREL_ENGINE_SUITE(ReportCommands);
