// The import's options, its target project paths and free group names, its remembered
// destination folders and its reading of the bookkeeping status.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/repoimport/CRepositoryImporter.h"
#include "qvadmin/repoimport/CaseDestPath.h"
#include "qvadmin/tests/support/MemoryLegacyRepository.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// ValidateTargetDir works on m_strTargetDir in place, so each row checks both the result and the
// text left behind.
TEST(RepositoryImportOptions, TargetFolderIsTrimmedAndEndsInItsOwnSeparator)
{
    // Blank text is refused and left as it was, spaces and tab included. Other text is trimmed and
    // ends in the separator its own path uses, and one that is already there is not doubled.
    const struct {
        const char* in;
        bool ok;
        const char* out;
    } rows[] = {
        {"", false, ""},
        {"   \t", false, "   \t"},
        {"  \\\\server\\cases  ", true, "\\\\server\\cases\\"},
        {"C:\\Cases\\", true, "C:\\Cases\\"},
        {" /srv/cases ", true, "/srv/cases/"},
        {"/srv/cases/", true, "/srv/cases/"},
    };
    for (const auto& row : rows) {
        CRepImportOPtions options;
        options.m_strTargetDir = row.in;
        EXPECT_EQ(row.ok, options.ValidateTargetDir()) << "'" << row.in << "'";
        EXPECT_EQ(row.out, options.m_strTargetDir) << "'" << row.in << "'";
    }
}

// Only the last extension is replaced: "Smith.v2.qvp" becomes "Smith.v2.qvs", and "Jones" simply
// gains ".qvs". Both backslash and slash paths are cut down to the file name, whatever system the
// test runs on.
TEST(RepositoryImportOptions, TargetPathTakesTheProjectsFileNameAndANumberedNameWhenTaken)
{
    TempHome home;
    // The folder is passed with its separator at the end, as ValidateTargetDir leaves it.
    const std::string folder = home.Path() + "/";
    EXPECT_EQ(folder + "Smith.qvs", CRepositoryImporter::GetTargetPath(folder, "C:\\Old\\Cases\\Smith.qvp"));
    EXPECT_EQ(folder + "Smith.v2.qvs", CRepositoryImporter::GetTargetPath(folder, "/old/Smith.v2.qvp"));
    EXPECT_EQ(folder + "Jones.qvs", CRepositoryImporter::GetTargetPath(folder, "Jones"));
    // The temporary stream closes at the end of the statement, so the file exists before the path
    // is asked for.
    std::ofstream(folder + "Smith.qvs") << "x";
    std::ofstream(folder + "Smith~1.qvs") << "x";
    // "Smith.qvs" and "Smith~1.qvs" are both there, so the first free name carries the number 2.
    EXPECT_EQ(folder + "Smith~2.qvs", CRepositoryImporter::GetTargetPath(folder, "/old/Smith.qvp"));
}

// A taken group name is numbered until a name is free; when every numbered name is taken the
// search ends at its bound with a message, and the name is left as it was.
TEST(RepositoryImportOptions, GroupNamesAreNumberedUntilFreeAndTheSearchEndsAtItsBound)
{
    class CTakenGroups : public importtest::CMemGroupFactory {
    public:
        using CMemGroupFactory::CMemGroupFactory;
        void FindByName(const QVFC::LString& name, std::vector<QVDB::SQuarrelEntry>& found) override
        {
            // Recorded before the test below, so the size already counts the present name. With
            // taken = 2, "Team" is number 1 and "Team_1" number 2, both taken; "Team_2" is number
            // 3 and free.
            asked.push_back(name);
            // A search without a bound is stopped here, so that it fails instead of hanging.
            if (asked.size() > 100000)
                throw std::runtime_error("the search for a free name does not end");
            // An entry in found means that the name is taken; leaving the vector empty means that
            // it is free.
            if (taken < 0 || asked.size() <= static_cast<size_t>(taken))
                found.push_back(QVDB::SQuarrelEntry{QVFC::LIdent(1), name, 0});
        }
        int taken = -1; // how many of the names asked for are taken; -1: all
        std::vector<std::string> asked;
    };
    importtest::SMemStore store;
    // The raw pointer stays in use beside the smart pointer, to set the fake up and read its
    // record; it is valid only while factory holds the object.
    auto* groups = new CTakenGroups(store);
    QVFC::TPtr<QVDB::IQuarrelFactory> factory(groups);

    groups->taken = 2;
    QVFC::LString name("Team");
    CRepositoryImporter::EnsureUniqueGroupName(factory, name);
    EXPECT_EQ("Team_2", name);
    EXPECT_EQ((std::vector<std::string>{"Team", "Team_1", "Team_2"}), groups->asked);

    groups->taken = -1;
    // The fake counts by the size of this list, so it has to start empty for the second search.
    groups->asked.clear();
    name = "Team";
    try {
        CRepositoryImporter::EnsureUniqueGroupName(factory, name);
        // Reached only if the call returns normally. The fake's own runtime_error is not caught
        // here and would fail the test too.
        ADD_FAILURE() << "a name was taken for free: " << name;
    } catch (const QVDB::Exception& e) {
        EXPECT_NE(std::string::npos, e.Info().find("No free name was found for the group Team")) << e.Info();
    }
    // The plain name counts toward the bound: "Team" and 999 numbered names.
    EXPECT_EQ(1000u, groups->asked.size());
    // The caller's string changes only when a free name was found.
    EXPECT_EQ("Team", name);
}

// Each index has its own stored folder, and the first argument comes back when nothing is stored
// for an index. Index 1 still gives its default after 0 and 3 are written.
TEST(RepositoryImportOptions, DestinationFoldersAreRememberedPerIndex)
{
    TempHome home;
    EXPECT_EQ("fallback", ReadCaseDestPath("fallback", 0));
    WriteCaseDestPath("\\\\server\\cases\\", 0);
    WriteCaseDestPath("/srv/other/", 3);
    EXPECT_EQ("\\\\server\\cases\\", ReadCaseDestPath("", 0));
    EXPECT_EQ("/srv/other/", ReadCaseDestPath("", 3));
    EXPECT_EQ("", ReadCaseDestPath("", 1));
}

// The bookkeeping as far as the status check reads it.
class CStatusOnly : public QVDB::IUpgradeFactory {
public:
    // Gives the same status for whatever key is asked. The remaining overrides store nothing and
    // return false or 0.
    explicit CStatusOnly(unsigned status) : m_status(status) {}
    unsigned GetUpdateStatus(const QVFC::LIdent&) override { return m_status; }
    bool SetUpdateStatus(const QVFC::LIdent&, unsigned) override { return false; }
    size_t ListUpgradedUsers(const QVFC::LIdent&, std::map<QVFC::LIdent, uint32_t>&) override { return 0; }
    bool AddUpgradedUser(const QVFC::LIdent&, QVFC::LIdent, unsigned long) override { return false; }
    size_t ListUpgradedCases(QVFC::LIdent, std::map<QVFC::LIdent, uint32_t>&) override { return 0; }
    bool MarkCaseUpgraded(const QVFC::LIdent&, QVFC::LIdent, unsigned long) override { return false; }
    bool MarkCaseDeleted(unsigned long) override { return false; }
    bool MarkCaseFailed(const QVFC::LIdent&, QVFC::LIdent) override { return false; }
    size_t ListUpgradedQuarrels(QVFC::LIdent, std::map<QVFC::LIdent, uint32_t>&) override { return 0; }
    bool AddUpgradedQuarrel(const QVFC::LIdent&, QVFC::LIdent, unsigned long) override { return false; }
    size_t ListUpgradedRoles(QVFC::LIdent, std::map<int32_t, uint32_t>&) override { return 0; }
    bool AddUpgradedRole(const QVFC::LIdent&, int, unsigned long) override { return false; }

private:
    unsigned m_status;
};

// Statuses 1, 2 and 8 go on silently. Status 4 asks only when asking is allowed; without that it
// goes on. Status 0 ends the import with a box and a log line even when asking is off, and 16,
// which is none of the known values, ends it with a log line alone.
TEST(RepositoryImportStatus, EachStatusLetsTheImportGoOnOrEndsIt)
{
    const struct {
        unsigned status;
        bool ask;
        // The button id given to the box: 6 is Yes and goes on, 7 is No and ends the import. Rows
        // with 0 expect no question.
        int answer;
        bool result;
        const char* box; // the message box shown, if any
        const char* log;
    } rows[] = {
        {1, true, 0, true, nullptr, nullptr},
        {2, true, 0, true, nullptr, nullptr},
        {8, true, 0, true, nullptr, nullptr},
        {4, false, 0, true, nullptr, nullptr},
        {4, true, 6, true, "The selected repository has already been import.", nullptr},
        {4, true, 7, false, "The selected repository has already been import.", nullptr},
        {0, false, 0, false, "An error occurred. Unable to continue import.",
         "Error determining preliminary status of this import"},
        {16, true, 0, false, nullptr, "Unable to determine preliminary status of this import"},
    };
    for (const auto& row : rows) {
        auto sink = std::make_shared<CCXMemorySink>();
        // A new sink for each row, so that an error logged by an earlier row cannot count for this
        // one.
        CCXLogger::InitLoggerWithSink(sink);
        uitest::CScriptedUIServices ui;
        ui.ScriptMessageBoxAnswers({row.answer});
        QVFC::TPtr<QVDB::IUpgradeFactory> upgrades(new CStatusOnly(row.status));
        // No row uses 99, so the check below proves that the call wrote the status, also when it
        // returned false.
        unsigned status = 99;
        EXPECT_EQ(row.result, CRepositoryImporter::GetUpgradeStatus(upgrades, QVFC::LIdent("KEY"), status, row.ask))
            << row.status;
        EXPECT_EQ(row.status, status);
        const auto boxes = ui.CallsOf("MessageBox");
        ASSERT_EQ(row.box ? 1u : 0u, boxes.size()) << row.status;
        if (row.box) {
            // Only the start of the text is compared; the box may go on after it.
            EXPECT_EQ(0u, boxes[0].text.find(row.box));
        }
        bool logged = false;
        // The test for a null log text comes first, because find must not be given a null pointer.
        for (const auto& line : sink->Lines())
            logged |= row.log && line.level == CXLOG_ERROR && line.text.find(row.log) == 0;
        EXPECT_EQ(row.log != nullptr, logged) << row.status;
        // Ends the logger set up for this row before the next row sets up its own.
        CCXLogger::Destroy();
    }
}

} // namespace
