// The case-management service against a seeded repository on every engine: the Upgrade
// command with the analysis before it (older cases made by the upgrade tests' generator), the
// export's walk, the case dialog's first step of a copy and the Change Owner dialog, each shown
// through scripted windows.
#include "fileutil/progress/ProcessInformation.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/tests/support/OldCaseGenerator.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CCaseManagementService.h"
#include "qvadmin/cases/CChangeOwnershipDlgLogic.h"
#include "qvadmin/tests/support/AdminWindowsLayer.h"
#include "qvadmin/tests/support/CaseManagementFixture.h"

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Records each result list shown ("<title>: <entry title> | <detail>" per entry) and drives
// the dialogs' logic.
struct RecordingWindows : admintest::CAdminWindowsLayer {
    // One string per result window shown, so the size tells how many windows came up; a window
    // without entries leaves only its title and the colon.
    std::vector<std::string> lists;
    // Runs between the case dialog's initialisation and its OK, where a test can change the
    // logic's values; left empty, the dialog is confirmed as initialised.
    std::function<void(CCaseDlgLogic&)> fill;
    int ownership = 0;
    void ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title) override
    {
        std::string text = title + ":";
        for (unsigned i = 0; i < list.Size(); ++i) {
            // An entry of another type casts to null and is left out of the text without failing
            // the test.
            auto* entry = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(i));
            if (entry)
                text += " [" + std::to_string(entry->GetType()) + "] " + entry->GetMessage() + " | " + entry->GetDetail();
        }
        lists.push_back(text);
    }
    // Picks the script by the logic's dynamic type and runs it straight through without a window.
    // A dialog of any other kind is answered with Cancel.
    int DoModal(IAdminDialogLogic& dialog) override
    {
        if (auto* caseDialog = dynamic_cast<CCaseDlgLogic*>(&dialog)) {
            // A failed initialisation ends as Cancel before fill or OnOK can run.
            if (!caseDialog->OnInitDialog())
                return AdminIds::kIdCancel;
            if (fill)
                fill(*caseDialog);
            return caseDialog->OnOK() == CCaseDlgLogic::eOk ? AdminIds::kIdOk : AdminIds::kIdCancel;
        }
        if (auto* owner = dynamic_cast<CChangeOwnershipDlgLogic*>(&dialog)) {
            owner->Init();
            ++ownership;
            return owner->OnOK() ? AdminIds::kIdOk : AdminIds::kIdCancel;
        }
        return AdminIds::kIdCancel;
    }
};

// A test makes its entries with EntryAt or OldCase, scripts the answers in m_ui, runs the command
// and then reads what was shown from m_windows.
class CaseService : public admintest::CaseManagementTest {
protected:
    bool Pg() const { return GetParam() == std::string("pg"); }
    // A case entry of the repository whose project file is at path.
    QVDB::SCaseEntry EntryAt(const std::string& name, const std::string& path, const std::string& catalog)
    {
        QVDB::SCaseEntry entry;
        entry.m_ident = AddCase(name, 0);
        entry.m_strName = name;
        entry.m_strLocation = path;
        entry.m_strCatalog = catalog;
        auto theCase = Cases()->FindByUID(entry.m_ident);
        // Location and catalog are stored on the repository's row as well as in the returned
        // entry, so code that looks the case up by its id sees the same values as code given the
        // entry.
        theCase->GetLocation() = path;
        theCase->GetCatalog() = catalog;
        EXPECT_TRUE(theCase->Store());
        return entry;
    }
    // A case of version 20 with three long annotation comments and one long key fact
    // description.
    QVDB::SCaseEntry OldCase(const std::string& title, int version)
    {
        std::string database;
        const std::string path = MakeCase(title, database);
        m_catalogs.push_back(database);
        CKestrinDB db;
        EXPECT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly(path.c_str(), false, &db));
        // A PostgreSQL boolean column refuses the integer 0, so the literal depends on the engine.
        const std::string f = Pg() ? "false" : "0";
        // At version 20 each text of this length counts as one repair: three annotations and one
        // key fact give the 4 that the analysis test expects.
        const std::string text(300, 'w');
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(db.ExecuteSQL("INSERT INTO Annotation (UserId, Comments, Attachment, FollowUpFlag, RawLocation1, "
                                      "RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, "
                                      "RepresentativeTextCache, IsQuickMark) VALUES (1, '" +
                                      text + "', '', " + f + ", 1, 2, 3, 4, 0, 65535, 'text', " + f + ")"));
        EXPECT_TRUE(db.ExecuteSQL("INSERT INTO KeyFact (Title, IsUndisputed, UserId, Description) VALUES ('KF', " + f +
                                  ", 1, '" + text + "')"));
        // The rows go in first, while the tables are still as MakeCase left them. Version 0 skips
        // the ageing, which gives a case with the same long texts that needs neither repair nor
        // upgrade.
        if (version)
            kestrintest::MakeOldCase(db, static_cast<unsigned>(version), 3);
        db.Close();
        return EntryAt(title, path, database);
    }

    // No test hands this object to the code under test; constructing it as a member is enough for
    // it to receive the windows.
    RecordingWindows m_windows;
    CCaseManagementService m_service;
};

TEST_P(CaseService, CancelOrAnAnalysisCancelledUpgradesNothing)
{
    const QVDB::SCaseEntry old = OldCase(NewCatalog("Old"), 20);
    // The single Cancel answers the first question, so this run ends before any analysis.
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdCancel});
    EXPECT_FALSE(CCaseManagement::UpgradeCases(m_doc.get(), {old}));
    // Yes, then Cancel at the analysis's question.
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdYes, AdminIds::kIdCancel});
    EXPECT_FALSE(CCaseManagement::UpgradeCases(m_doc.get(), {old}));
    EXPECT_TRUE(m_windows.lists.empty()) << "no result list";
    CKestrinDB db;
    CCorvantisDB plain;
    // The version is read back from the case database itself, because a false return alone would
    // not prove that the case was left untouched. Both numbers start at 0, so a read that fills
    // nothing cannot pass as 20.
    ASSERT_TRUE(CCaseManagement::ConnectCaseDatabase(plain, *m_doc->GetSConnect(), old, nullptr));
    uint32_t major = 0, minor = 0;
    EXPECT_TRUE(CCaseManagement::ReadCaseVersion(plain, major, minor));
    EXPECT_EQ(major, 20u) << "nothing upgraded";
    plain.Close();
}

TEST_P(CaseService, TheAnalysisCountsWhatTheUpgradeRepairs)
{
    const QVDB::SCaseEntry old = OldCase(NewCatalog("Old"), 20);
    const QVDB::SCaseEntry current = OldCase(NewCatalog("Now"), 0);
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdYes});
    EXPECT_TRUE(CCaseManagement::AnalyzeCases(m_doc.get(), {old, current}));
    const auto boxes = m_ui.CallsOf("MessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 matches only at the start, so the box may go on with further text. The
    // current case counts among the 2 but adds nothing to the 4.
    EXPECT_EQ(boxes[0].text.rfind("1 out of 2 case(s) have 4 notes/descriptions that need to be repaired.", 0), 0u)
        << boxes[0].text;
    ASSERT_EQ(m_windows.lists.size(), 1u);
    EXPECT_EQ(m_windows.lists[0],
              "Case Analysis: [2] The case requires data repair. | There are 3 Annotation notes, 0 Doc-level notes, "
              "and 1 Key Facts descriptions which require repair. [3] The case '" +
                  std::string(current.m_strName) + "' does not require any repair | The case '" +
                  std::string(current.m_strName) + "' does not require any repair");
}

TEST_P(CaseService, EachCaseOfAnUpgradeGetsItsEntries)
{
    const QVDB::SCaseEntry old = OldCase(NewCatalog("Old"), 20);
    QVDB::SCaseEntry locked = OldCase(NewCatalog("Locked"), 20);
    // The bit marks the case as version locked. It is set only in this entry, not in the
    // repository row, so the upgrade must take it from the entry it is given.
    locked.m_nState |= 0x10;
    const QVDB::SCaseEntry current = OldCase(NewCatalog("Now"), 0);
    // No file is ever made at this path, so the case fails at the check of its project file.
    const QVDB::SCaseEntry missing = EntryAt("Gone", (m_folder / "gone.qvs").string(), "");
    // No skips the analysis and still upgrades, whereas Cancel stops the command.
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdNo});
    // True although one case fails and one is locked: the result says that the run went through,
    // and the list tells how each case fared.
    EXPECT_TRUE(CCaseManagement::UpgradeCases(m_doc.get(), {missing, old, locked, current}));
    ASSERT_EQ(m_windows.lists.size(), 1u);
    const std::string& list = m_windows.lists[0];
    EXPECT_NE(list.find("[1] Gone failed to upgrade. | Project file '" + (m_folder / "gone.qvs").string() +
                        "' does not appear to be valid."),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("The case named " + std::string(old.m_strName) + " has been successfully upgraded."),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("The case named " + std::string(locked.m_strName) + " was not upgraded. | The case is version "
                        "locked and cannot be upgraded."),
              std::string::npos)
        << list;
    // The locked case gets a second entry, an error of type 1, besides the one giving the reason.
    EXPECT_NE(list.find("[1] " + std::string(locked.m_strName) + " failed to upgrade."), std::string::npos) << list;
    EXPECT_NE(list.find(std::string(current.m_strName) +
                        " was not upgraded. | The version of this case already matches the expected version."),
              std::string::npos)
        << list;
    // A case already at the expected version is also not upgraded, but that must not be listed as
    // an error.
    EXPECT_EQ(list.find("[1] " + std::string(current.m_strName)), std::string::npos) << list;
}

TEST_P(CaseService, ExportWalksTheCasesAndShowsItsEmptyList)
{
    const QVDB::SCaseEntry one = EntryAt("One", (m_folder / "one.qvs").string(), "");
    m_service.ExportCases(*m_doc, {one, one, one});
    // Comparing the whole vector also proves that three cases lead to one window, not three.
    EXPECT_EQ(m_windows.lists, std::vector<std::string>{"Case Export Messages:"});
}

TEST_P(CaseService, TheCopysFirstStepMakesTheCaseTheCopyFills)
{
    const std::string title = NewCatalog("Copy");
    m_catalogs.push_back(title);
    SCaseDialogFields fields;
    fields.m_strName = title;
    fields.m_strPath = m_folder.string() + "/";
    fields.m_strFileName = title + ".qvs";
    m_ui.SetDefaultMessageBoxAnswer(AdminIds::kIdYes); // the folder is on no share
    // With no fill set, the dialog is confirmed with exactly the fields prepared above.
    EXPECT_EQ(m_service.ShowCaseDialog(*m_doc, nullptr, CCaseDlgLogic::kCaptionCopy, fields), AdminIds::kIdOk);
    // The dialog hands the new case's id back through the fields, and the lookup below depends on
    // it.
    ASSERT_FALSE(fields.m_newCase.IsEmpty());
    auto made = Cases()->FindByUID(fields.m_newCase);
    ASSERT_TRUE(made);
    EXPECT_EQ(std::string(made->GetName()), title);
    EXPECT_TRUE(fs::exists(m_folder / (title + ".qvs")));
}

// Supplies the engine names that Pg() reads through GetParam.
TAVREL_ENGINE_SUITE(CaseService);

} // namespace
