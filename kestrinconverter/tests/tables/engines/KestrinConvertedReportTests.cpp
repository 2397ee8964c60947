// One converted report carried through a new 7.0 database on every engine: a user, two issues,
// a report with its issue links and its user list, and the result it produced, saved first as
// its row alone and then with its document written from the database's issues; the dump of
// every table of the case then equals the golden one.
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/model/CIssueIDList.h"
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/model/CKestrinReport.h"
#include "kestrinconverter/model/CKestrinUserRecord.h"
#include "kestrinconverter/model/CResultAnnotation.h"
#include "kestrinconverter/model/CResultItem.h"
#include "kestrinconverter/support/CConverterSettings.h"
#include "kestrinconverter/tables/AnnotationIssueCaches.h"
#include "kestrinconverter/tests/tables/support/KestrinDatabaseFixture.h"

#include <algorithm>
#include <filesystem>
#include <regex>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(TAVREL_SOURCE_ROOT) / "kestrinconverter/tests/data/converted/report.txt";
const char* const kResultGuid = "3f6a2b1c-0d4e-4f5a-9b8c-7d6e5f4a3b2c";

class KestrinConvertedReport : public kestrinconvtest::KestrinDatabaseTest {
protected:
    void TearDown() override
    {
        CConverterSettings::Get().SetProjectPath("");
        KestrinDatabaseTest::TearDown();
    }
    // The rows of each table in id order: a server hands a table's rows in the order it keeps
    // them, which an update changes.
    static std::string InIdOrder(const std::string& text)
    {
        const std::string table = "Dump of Table ", row = "dwProjID: ";
        std::string out;
        for (size_t at = 0; at < text.size();) {
            const size_t next = std::min(text.find(table, at + 1), text.size());
            const std::string section = text.substr(at, next - at);
            const size_t first = section.find(row);
            std::vector<std::pair<long, std::string>> rows;
            for (size_t r = first; r != std::string::npos;) {
                const size_t end = std::min(section.find(row, r + 1), section.size());
                const std::string one = section.substr(r, end - r);
                const size_t id = one.find("dwID: ");
                rows.emplace_back(id == std::string::npos ? -1 : std::stol(one.substr(id + 6)), one);
                r = end < section.size() ? end : std::string::npos;
            }
            std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            out += section.substr(0, first == std::string::npos ? section.size() : first);
            for (const auto& [id, one] : rows)
                out += one;
            at = next;
        }
        return out;
    }
    // Every table's rows of the case, with the case's GUID named instead.
    std::string Dump(CKestrinDatabase& database)
    {
        const std::string path = Temp() + "/dump.txt";
        fs::remove(path);
        for (int i = 1; i <= CKestrinDatabase::kTableCount; ++i)
            if (CKestrinTable* table = database.GetTable(static_cast<CKestrinDatabase::ETable>(i)))
                table->Dump(path, database.GetProjectId());
        std::string text = ReadText(path);
        text = std::regex_replace(text, std::regex(database.GetProjectGuid()), "<case GUID>");
        return InIdOrder(text);
    }
};

TEST_P(KestrinConvertedReport, AReportAndItsResultThroughANewDatabaseDumpAsTheGolden)
{
    CConverterSettings::Get().SetProjectPath(Temp() + "/Case.qvp");
    const fs::path results = fs::path(Temp()) / "Case.dir" / "Results";
    MakeTables();
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    ASSERT_TRUE(database.Open(Link(), false));

    CKestrinUserRecord ann("ann", "secret");
    ann.DisplayName = "Ann Example";
    ASSERT_TRUE(database.SaveUser(&ann));
    CKestrinIssue fact, damages;
    fact.Name = "Fact";
    fact.ColorIndex = 3;
    damages.Name = "Damages & costs";
    damages.ColorIndex = 0x1000000 + 0x0080FF;
    ASSERT_TRUE(database.SaveIssue(&fact));
    ASSERT_TRUE(database.SaveIssue(&damages));

    // The report as the converter builds it from the old project.
    CKestrinReport report("ann", CKestrinReport::kSourceTranscript, 0);
    report.Title = "Witness statements";
    report.SearchTerm = "\"contract\"";
    report.Description = "Converted";
    report.GroupByIssues = 1;
    report.UserIds = {ann.ID};
    CIssueIDList issues;
    issues.Add(fact.ID);
    issues.Add(damages.ID);
    report.SetIssueIds(&issues);
    ASSERT_TRUE(database.SaveReport(&report));
    EXPECT_EQ(21u, report.ID);

    // Its result: first the row alone, then the row with its document.
    CContentsResult result(std::string{});
    result.SetOwnerId(report.ID);
    result.SetGuid(kResultGuid);
    result.SetDescription("Witness statements");
    auto* item = new CResultItem(nullptr, CResultItem::eDocumentAnnotation);
    result.AddItem(item, false);
    item->SetItemNumber(1);
    item->SetDocument(4, "d-4", "letter.pdf", "Letter of 3 May");
    CResultDocAnnotation annotation;
    annotation.SetPID(401);
    annotation.SetUserName("ann");
    auto itemIssues = std::make_unique<CIssueIDList>();
    itemIssues->Add(damages.ID);
    itemIssues->Add(fact.ID);
    annotation.SetIssues(std::move(itemIssues));
    annotation.SetLocation(1, RECT{1, 2, 3, 4});
    item->AddDocAnnotation(annotation);
    ASSERT_TRUE(database.SaveResult(&result, nullptr));
    EXPECT_EQ(22u, result.ID);
    EXPECT_FALSE(fs::exists(results)) << "no document without a database";
    EXPECT_EQ(nullptr, database.GetResult(22)) << "a result is got with its document";
    // The database itself gives the writer the case's issues.
    ASSERT_TRUE(database.SaveResult(&result, &database));
    EXPECT_EQ(22u, result.ID) << "the same row again";
    const std::string document = ReadText((results / (std::string(kResultGuid) + ".xml")).string());
    EXPECT_NE(std::string::npos, document.find("Damages &amp; costs")) << document;
    EXPECT_LT(document.find("Damages &amp; costs"), document.find(">Fact<")) << "in the item's order";
    EXPECT_TRUE(fs::exists(results / "result.xsl"));
    std::unique_ptr<CContentsResult> got = database.GetResult(22);
    ASSERT_NE(nullptr, got);
    EXPECT_EQ(1u, got->GetItems().size());
    EXPECT_EQ(results.string() + "/", got->GetFolder());
    // A new database has no table of annotation caches to refresh.
    EXPECT_FALSE(RefreshAnnotationIssueCaches(&database, fact.ID));

    // Read back as the program reads it.
    CKestrinNode container;
    ASSERT_TRUE(database.LoadReports(&container));
    auto* loaded = dynamic_cast<CKestrinReport*>(container.FirstChild);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ((std::vector<uint32_t>{fact.ID, damages.ID}), loaded->IssueIds()->GetIds());
    EXPECT_EQ(std::vector<uint32_t>{ann.ID}, loaded->UserIds);
    ASSERT_EQ(1, loaded->GetChildCount());
    EXPECT_EQ(22u, loaded->FirstChild->ID);

    // The report's creation date is this run's.
    std::string text = Dump(database);
    const std::string stamped = "dtCreationDate: ";
    for (size_t at = text.find(stamped); at != std::string::npos; at = text.find(stamped, at + 1))
        if (text.compare(at + stamped.size(), 2, "0\n") != 0)
            text.replace(at + stamped.size(), text.find('\n', at) - at - stamped.size(), "<today>");
    if (std::getenv("TAVREL_WRITE_GOLDENS")) {
        fs::create_directories(kGolden.parent_path());
        std::ofstream(kGolden, std::ios::binary) << text;
    }
    EXPECT_EQ(ReadText(kGolden.string()), text);
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinConvertedReport);
