// The report result writer on every engine: the documents it writes byte for byte against
// golden files (each valid by the DTD and turned into HTML by the style sheet), the three roads
// of Save, and the report file. The case's issues come from an issue table of the test's own.
// TAVREL_WRITE_GOLDENS=1 writes the golden files anew from what the writer writes.
#include "CorvantisDB/connection/DbDialects.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "kestrinconverter/tests/results/support/ResultTranscript.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/registry/tests/TempHome.h"
#include "transcripts/xml/CBundleXMLDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {

// Golden files live in the source tree. They are compared against, and written in place when
// TAVREL_WRITE_GOLDENS is set.
const fs::path kGoldens = fs::path(TAVREL_SOURCE_ROOT) / "kestrinconverter/tests/data/written";
const fs::path kFixtures = fs::path(TAVREL_SOURCE_ROOT) / "kestrinconverter/tests/data/results";
// Names both the result and its file on disk, <GUID>.xml. At 36 characters it can be swapped for
// another GUID in a golden's text without moving anything else.
const char* const kGuid = "5e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d";
const char* const kCaseGuid = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";

// Gives the writer a case without opening a real one: one shared connection, case number 1 and a
// fixed GUID. Issue rows count for this case when their CaseItemID is 1, and the GUID is what a
// report's Project element must carry.
class TestDatabase : public CKestrinQueryDatabase {
public:
    explicit TestDatabase(std::shared_ptr<ado::Connection> conn) : m_conn(std::move(conn)) {}
    std::shared_ptr<ado::Connection> GetConnection() const override { return m_conn; }
    // Picked from the connection's engine on each call, so the same test code serves whichever
    // engine the suite runs on.
    const CDbDialect& GetDialect() const override { return DbDialects::For(m_conn->GetEngineKind()); }
    int32_t GetOpenState() const override { return 1; }
    uint32_t GetCaseId() const override { return 1; }
    std::string GetCaseGuid() const override { return kCaseGuid; }

private:
    std::shared_ptr<ado::Connection> m_conn;
};

// Binary mode keeps CR LF as it is on the disk, which the byte-for-byte comparisons need. A file
// that cannot be opened reads as an empty string, so tests that care whether a file exists ask for
// that separately.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Gives back the status of std::system, 0 when the tool succeeded. A tool that is not installed
// also gives a non-zero status, so xmllint and xsltproc must be on the path. Callers put paths in
// single quotes because a shell parses the command.
int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Adds the IDs exactly as listed, repeats and unknown ones included; the tests rely on passing
// both.
std::unique_ptr<CIssueIDList> Issues(std::initializer_list<uint32_t> ids)
{
    auto list = std::make_unique<CIssueIDList>();
    for (uint32_t id : ids)
        list->Add(id);
    return list;
}

// A date whose status is invalid, for annotations that have no date.
COleDateTime NoDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

// Page from bit 16 up, line in bits 8 to 15, column in the low byte: Pack(12, 5, 0) is 0x000C0500.
// Line and column must stay below 256 or they run into the field above. Pages count from zero, so
// page 12 is the one printed as 13.
uint32_t Pack(uint32_t page, uint32_t line, uint32_t column) { return page << 16 | line << 8 | column; }

// Each test gets a case of its own under the engine's temporary folder: an issue table, a
// transcript, and a temp folder that TEMP points to. NewResult, Add, Documents and Transcripts
// build results in memory with fixed numbers and GUIDs, since any varying value would break the
// comparison with the golden files.
class ResultWriter : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The engine's fixture may have skipped the test; then there is nothing to connect to.
        if (IsSkipped())
            return;
        m_conn = std::make_shared<ado::Connection>();
        m_conn->Open(ConnectionString());
        m_conn->Execute("CREATE TABLE IssueCX (CaseItemID INTEGER NOT NULL, IssueItemID INTEGER NOT NULL, "
                        "ColorIndex BIGINT, IssueName VARCHAR(255), PRIMARY KEY (CaseItemID, IssueItemID))");
        // Issue 6 has an ampersand to escape and a colour above 24 bits (0x10080FF), and issue 7 a
        // letter beyond ASCII. Issue 9 belongs to case 2, while TestDatabase says it is case 1. No
        // row has the ID 99, which the items use as an unknown issue.
        struct {
            int caseId, id;
            int64_t colour;
            const char* name;
        } issues[] = {{1, 5, 3, "Damages"},          {1, 6, 0x1000000 + 0x0080FF, "Liability & Co"},
                      {1, 7, 0, "Caf\xC3\xA9 talk"}, {2, 9, 1, "Other case"}};
        for (const auto& i : issues)
            m_conn->ExecuteWithParams("INSERT INTO IssueCX VALUES (?, ?, ?, ?)",
                                      {ado::Variant(i.caseId), ado::Variant(i.id), ado::Variant(i.colour),
                                       ado::Variant(i.name)});
        m_db = std::make_unique<TestDatabase>(m_conn);
        m_case = fs::path(Temp()) / "Case.dir";
        fs::create_directories(m_case / "Transcripts");
        fs::create_directories(m_case / "temp");
        // An empty string stands for a TEMP that was not set, and TearDown goes by that.
        m_oldTemp = std::getenv("TEMP") ? std::getenv("TEMP") : "";
        // TEMP belongs to the whole process, so it is pointed into the case here and put back in
        // TearDown.
        setenv("TEMP", (m_case / "temp").c_str(), 1);
        resulttest::WriteTranscript((m_case / "Transcripts" / resulttest::kTranscriptFile).string());
        // The counter belongs to the class and outlives a test; starting it anew keeps numbers
        // independent of the tests run before.
        CContentsResult::ResetItemNumberForTests();
    }
    void TearDown() override
    {
        if (m_oldTemp.empty())
            unsetenv("TEMP");
        else
            setenv("TEMP", m_oldTemp.c_str(), 1);
        // The database holds a second reference to the connection, so both are let go before the
        // engine's fixture tears down.
        m_db.reset();
        m_conn.reset();
        EngineTest::TearDown();
    }

    // SetUp does not make this folder. Tests that need it make it themselves, and the others show
    // that Save does. It ends with a separator, as the result's folder is passed here.
    std::string Results() const { return (m_case / "Results").string() + "/"; }

    // A result that exists in memory and has no document behind it. The ampersand in the
    // description makes the goldens cover escaping.
    std::unique_ptr<CContentsResult> NewResult(const char* comment)
    {
        auto result = std::make_unique<CContentsResult>(Results());
        result->ID = 21;
        result->SetOwnerId(3);
        result->SetGuid(kGuid);
        result->SetDescription("Smith & Jones");
        result->SetComment(comment);
        return result;
    }

    // The item goes to the result, and the pointer given back serves to fill it in; nothing here
    // deletes it. The number is set after adding, so the fixed number is the one that stays.
    CResultItem* Add(CContentsResult& result, int32_t type, uint32_t number)
    {
        auto* item = new CResultItem(nullptr, type);
        result.AddItem(item, false);
        item->SetItemNumber(number);
        return item;
    }

    // Document items: an annotated one grouped by an issue, a search hit with a quoted term and
    // a document without any annotation or hit.
    std::unique_ptr<CContentsResult> Documents()
    {
        auto result = NewResult("checked <twice>");
        CResultItem* annotated = Add(*result, CResultItem::eDocumentAnnotation, 1);
        // Differs from the issue's name in the table, "Liability & Co", in letter case alone.
        annotated->SetGroupName("LIABILITY & co");
        // This record has neither issues, user, comment nor locator, so the golden also covers the
        // fields left unset.
        CResultDocAnnotation second;
        second.SetPID(402);
        second.SetDate(NoDate());
        second.SetLocation(4, RECT{1, 2, 3, 4});
        second.SetParentFile("F-4", 4);
        annotated->AddDocAnnotation(second); // the records come out last added first
        CResultDocAnnotation first;
        first.SetPID(401);
        first.SetDate(COleDateTime(2024, 3, 9, 10, 11, 12));
        // Issue 5 comes twice and 99 has no row in the table.
        first.SetIssues(Issues({5, 99, 6, 5}));
        first.SetUserName("ann");
        // A character to escape and two blanks in a row, so a writer that squeezed blanks would
        // miss the golden.
        first.SetComment("a <  b");
        first.SetLocator("c:\\files\\a.doc");
        first.SetLocation(3, RECT{10, 20, 30, 40});
        first.SetParentFile("F-3", 3);
        annotated->AddDocAnnotation(first);
        annotated->SetDocument(40, "d0c0-0001", "doc1.pdf", "Smith & Jones");
        annotated->SetDocumentInfo("", "EX-1", "Letter", "Bob", "", "B001-B002", 0);
        annotated->SetImageSlice("51ce-0001", "slice1.png", "PNG", 1.0f, RECT{10, 20, 110, 220});
        // The first coordinate is negative, so a signed number has to reach the document.
        annotated->AddImageMark(-5, 3, 20, 10, 0x0080FF);
        annotated->AddGreyImageMark(4, 5, 6, 7);

        CResultItem* hit = Add(*result, CResultItem::eDocumentSearchHit, 2);
        hit->SetSearchTerm("say \"when\"");
        hit->SetHitTotals(0, 3);
        RECT r2{5, 6, 7, 8}, r1{50, 60, 70, 80};
        // Added with file number 3 before 2, while the file info below names 2.
        hit->AddDocumentHit(3, &r2);
        hit->AddDocumentHit(2, &r1);
        hit->SetDocSearchHitFileInfo("F-2", 2);
        hit->SetDocument(41, "d0c0-0002", "Caf\xC3\xA9.pdf", "Menu");
        hit->SetDocumentInfo("P", "", "", "", "Dana", "", 12);
        hit->SetImageSlice("51ce-0002", "slice2.png", "JPG", 0.5f, RECT{0, 0, 40, 30});

        CResultItem* bare = Add(*result, CResultItem::eDocumentAnnotation, 3);
        // Empty name and title: the writer has to cope with a document it knows by number and GUID
        // alone.
        bare->SetDocument(42, "d0c0-0003", "", "");
        return result;
    }

    // Transcript items over the test's transcript file: item 7 with two annotations (page 12
    // line 5 and page 1 line 25 as the excerpt counts them), a search hit with a quoted term,
    // and an item of no type without a transcript.
    std::unique_ptr<CContentsResult> Transcripts()
    {
        auto result = NewResult("");
        CResultItem* annotated = Add(*result, CResultItem::eAnnotation, 7);
        annotated->SetTranscriptInfo(8, "Deposition of A. Witness", resulttest::kTranscriptFile);
        annotated->SetGroupName("damages");
        // Runs from the page 1 annotation to the end of the page 12 one. The pages between have no
        // record in the transcript, so the excerpt has to pass over them.
        annotated->SetRange(Pack(1, 25, 0), Pack(12, 6, 20));
        // The names do not follow the transcript: "late" lies on page 1 and "early" on page 12,
        // and "late" is added first.
        CResultAnnotation late;
        late.SetPID(502);
        late.SetDate(NoDate());
        late.SetRange(Pack(1, 25, 0), Pack(1, 25, 4));
        late.SetIssues(Issues({99})); // no such issue: an empty list is written
        annotated->AddAnnotation(late);
        CResultAnnotation early;
        early.SetPID(501);
        early.SetDate(COleDateTime(2024, 3, 9, 0, 0, 0));
        early.SetRange(Pack(12, 5, 0), Pack(12, 6, 20));
        // Issue 5 repeats, out of numeric order, and issue 7 brings its name beyond ASCII into the
        // document.
        early.SetIssues(Issues({6, 5, 7, 5}));
        early.SetUserName("ann");
        early.SetComment("note \"one\"");
        annotated->AddAnnotation(early);

        CResultItem* search = Add(*result, CResultItem::eSearch, 8);
        search->SetTranscriptInfo(8, "Deposition of A. Witness", resulttest::kTranscriptFile);
        search->SetSearchTerm("went \"home\"");
        search->SetHitTotals(1, 0);
        search->AddTranscriptHit(Pack(12, 4, 2));
        search->SetRange(Pack(12, 4, 2), Pack(12, 4, 6));

        CResultItem* none = Add(*result, CResultItem::eNone, 9);
        none->SetRange(Pack(0, 1, 0), Pack(0, 1, 0));
        return result;
    }

    // The DTD and style sheet beside a written document, as Save puts them there.
    void CopyDtd(const std::string& folder)
    {
        const fs::path xml = CBundleXMLDoc::FindDtdFolder();
        // Files already there are kept: fs::copy_file throws when its target exists, and Save may
        // have put them there before.
        for (const char* name : {"result2002_10_23.dtd", "result.xsl"})
            if (!fs::exists(fs::path(folder) / name))
                fs::copy_file(xml / name, fs::path(folder) / name);
    }

    // Three checks in order: the document is valid by its DTD, the style sheet turns it into HTML,
    // and that HTML parses. The DTD has to be in place first because the document names it without
    // a folder.
    void ExpectValidAndPresentable(const fs::path& doc)
    {
        CopyDtd(doc.parent_path().string());
        EXPECT_EQ(0, Shell("xmllint --noout --valid '" + doc.string() + "'")) << doc;
        const std::string html = doc.string() + ".htm";
        EXPECT_EQ(0, Shell("xsltproc --nonet --output '" + html + "' '" + (doc.parent_path() / "result.xsl").string() +
                           "' '" + doc.string() + "'"))
            << doc;
        EXPECT_EQ(0, Shell("xmllint --html --noout '" + html + "'")) << html;
        // The page is only a means of checking, so it does not stay beside the documents.
        fs::remove(html);
    }

    std::shared_ptr<ado::Connection> m_conn;
    std::unique_ptr<TestDatabase> m_db;
    // The case's folder, with Transcripts and temp from SetUp and Results when a test or Save
    // makes it.
    fs::path m_case;
    std::string m_oldTemp;
    TempHome m_home;
};

// Searches the text instead of parsing it, so the IDs come in document order. The 16 below is the
// length of the searched text up to and including its quote: <ResultItem ID="RI17"> gives RI17. ID
// must therefore be the first attribute, one blank after the name.
std::vector<std::string> ItemIds(const fs::path& doc)
{
    std::vector<std::string> ids;
    std::string text = ReadAll(doc);
    for (size_t at = text.find("<ResultItem ID=\""); at != std::string::npos;
         at = text.find("<ResultItem ID=\"", at + 1)) {
        size_t from = at + 16;
        ids.push_back(text.substr(from, text.find('"', from) - from));
    }
    return ids;
}

} // namespace

TEST_P(ResultWriter, DocumentsMatchTheirGoldensAndValidate)
{
    // Each result is made by a function inside the loop, so it is built only when its turn comes.
    struct Case {
        const char* golden;
        std::function<std::unique_ptr<CContentsResult>()> make;
    } cases[] = {
        {"empty.xml", [&] { return NewResult(""); }},
        {"documents.xml", [&] { return Documents(); }},
        {"transcripts.xml", [&] { return Transcripts(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        std::unique_ptr<CContentsResult> result = c.make();
        const fs::path written = fs::path(Temp()) / "written" / c.golden;
        // The "written" folder is not made by the test; the writer has to make it.
        ASSERT_TRUE(result->WriteReportFile(*m_db, written.string()));
        const std::string text = ReadAll(written);
        // Only the variable's presence counts, so even the value 0 rewrites the goldens. The
        // comparison below then matches by construction, and the new files have to be read by a
        // person.
        if (std::getenv("TAVREL_WRITE_GOLDENS"))
            std::ofstream(kGoldens / c.golden, std::ios::binary) << text;
        EXPECT_EQ(ReadAll(kGoldens / c.golden), text);
        // ASCII, and every line ends with CR LF.
        for (size_t i = 0; i < text.size(); ++i) {
            // The cast matters where char is signed: a byte such as 0xC3 would be negative there
            // and pass as less than 0x80.
            ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80u) << i;
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << i;
            }
        }
        ExpectValidAndPresentable(written);
        // What was written reads back as the same items.
        fs::copy_file(written, written.parent_path() / (std::string(kGuid) + ".xml"),
                      fs::copy_options::overwrite_existing);
        // Load finds its document by GUID and folder, which is why the file was copied to
        // <GUID>.xml first.
        CResultRow row;
        row.ResultItemID = 21;
        row.szGUID = kGuid;
        CContentsResult back(row, written.parent_path().string());
        ASSERT_TRUE(back.Load());
        // Compares the number of items: none for the empty result, three for each of the others.
        EXPECT_EQ(result->GetItems().size(), back.GetItems().size());
        fs::remove(written.parent_path() / (std::string(kGuid) + ".xml"));
    }
}

TEST_P(ResultWriter, ATranscriptItemReadsItsFileAndOnlyAPlainName)
{
    auto result = Transcripts();
    const fs::path first = fs::path(Temp()) / "a.xml";
    ASSERT_TRUE(result->WriteReportFile(*m_db, first.string()));
    // The real-time file of that name serves when there is no ".ptx" file.
    const fs::path transcripts = m_case / "Transcripts";
    // The first 36 characters are the name without its extension, so the same bytes now lie under
    // the other extension and no ".ptx" file is left.
    fs::rename(transcripts / resulttest::kTranscriptFile,
               transcripts / (std::string(resulttest::kTranscriptFile).substr(0, 36) + ".rtx"));
    const fs::path second = fs::path(Temp()) / "b.xml";
    ASSERT_TRUE(result->WriteReportFile(*m_db, second.string()));
    EXPECT_EQ(ReadAll(first), ReadAll(second));
    // The ID uses the page's index, 12, and Number the printed number, 13.
    EXPECT_NE(std::string::npos, ReadAll(first).find("<Page ID=\"RI7-Page12\" Number=\"13\">"));

    // A transcript named outside the folder is not read: the points as stored, no excerpt.
    fs::create_directories(m_case / "Elsewhere");
    // The file really exists, so a missing excerpt below comes from its name being refused and not
    // from a file that could not be found.
    resulttest::WriteTranscript((m_case / "Elsewhere/x.ptx").string());
    for (CResultItem* item : result->GetItems())
        item->SetTranscriptInfo(8, "T", "../Elsewhere/x.ptx");
    const fs::path third = fs::path(Temp()) / "c.xml";
    ASSERT_TRUE(result->WriteReportFile(*m_db, third.string()));
    const std::string text = ReadAll(third);
    EXPECT_EQ(std::string::npos, text.find("<Page "));
    // Without an excerpt the stored point stands: Pack(12, 5, 0) becomes Line1205 with position 0,
    // and the end, Pack(12, 6, 20), becomes Line1206 with position 20.
    EXPECT_NE(std::string::npos, text.find("<StartPoint LineID=\"RI7-Line1205\" Pos=\"0\"/>"));
    EXPECT_NE(std::string::npos, text.find("<EndPoint LineID=\"RI7-Line1206\" Pos=\"20\"/>"));
    ExpectValidAndPresentable(third);
}

TEST_P(ResultWriter, SaveLeavesAnUnchangedResultAndLoadsOneNeverLoaded)
{
    fs::create_directories(Results());
    const fs::path doc = fs::path(Results()) / (std::string(kGuid) + ".xml");
    fs::copy_file(kFixtures / "transcript.xml", doc);
    const std::string before = ReadAll(doc);
    CResultRow row;
    row.ResultItemID = 21;
    row.szGUID = kGuid;
    // Made from a row, the result knows its GUID and folder but has not read the document yet.
    CContentsResult result(row, Results());
    EXPECT_FALSE(result.IsDocumentLoaded());
    ASSERT_TRUE(result.Save(*m_db)); // never loaded: loaded
    EXPECT_TRUE(result.IsDocumentLoaded());
    EXPECT_EQ(4u, result.GetItems().size());
    ASSERT_TRUE(result.Save(*m_db)); // loaded and unchanged: nothing written
    EXPECT_EQ(before, ReadAll(doc));
    // A Save that writes also puts the style sheet and the DTD in the folder, so their absence
    // shows that neither call took that road.
    EXPECT_FALSE(fs::exists(fs::path(Results()) / "result.xsl"));
    EXPECT_FALSE(fs::exists(fs::path(Results()) / "result2002_10_23.dtd"));
}

TEST_P(ResultWriter, SaveWritesItemsAsTextIntoANewFolderAndLoadsThem)
{
    auto result = Documents();
    // The folder must be missing at the start, or the test would not show that Save makes it.
    ASSERT_FALSE(fs::exists(Results()));
    ASSERT_TRUE(result->Save(*m_db));
    const fs::path doc = fs::path(Results()) / (std::string(kGuid) + ".xml");
    // The same golden as for WriteReportFile: a save from memory and a report have the same bytes.
    EXPECT_EQ(ReadAll(kGoldens / "documents.xml"), ReadAll(doc));
    // No partial file may stay behind once the save has succeeded.
    EXPECT_FALSE(fs::exists(doc.string() + ".~part"));
    EXPECT_EQ(ReadAll(fs::path(CBundleXMLDoc::FindDtdFolder()) / "result.xsl"),
              ReadAll(fs::path(Results()) / "result.xsl"));
    EXPECT_TRUE(fs::exists(fs::path(Results()) / "result2002_10_23.dtd"));
    // Loaded back: the items are the document's now.
    EXPECT_TRUE(result->IsDocumentLoaded());
    EXPECT_FALSE(result->IsModified());
    // Fetched after Save, because loading back gives the result items that have elements.
    std::vector<CResultItem*> items = result->GetItems();
    ASSERT_EQ(3u, items.size());
    EXPECT_TRUE(items[0]->GetElement());
    EXPECT_EQ("Smith & Jones", items[0]->GetDocumentTitle());
    // The getter hands out its values through references, so a lambda turns the GUID into
    // something to compare.
    EXPECT_EQ("F-2", [&] {
        std::string guid;
        uint32_t number = 0;
        items[1]->GetDocSearchHitFileInfo(guid, number);
        return guid;
    }());

    // A style sheet of the case's own stays as it is.
    auto other = Transcripts();
    other->SetGuid("6e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d");
    { std::ofstream(fs::path(Results()) / "result.xsl", std::ios::binary) << "mine"; }
    ASSERT_TRUE(other->Save(*m_db));
    EXPECT_EQ("mine", ReadAll(fs::path(Results()) / "result.xsl"));
    std::string golden = ReadAll(kGoldens / "transcripts.xml");
    // Replaces the first occurrence only, so it relies on the result's GUID standing once in the
    // golden.
    golden.replace(golden.find(kGuid), 36, "6e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d");
    EXPECT_EQ(golden, ReadAll(fs::path(Results()) / "6e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d.xml"));

    // A GUID that is no plain file name names no document.
    auto stray = NewResult("");
    stray->SetGuid("../stray");
    Add(*stray, CResultItem::eNone, 1);
    EXPECT_FALSE(stray->Save(*m_db));
    // This is where "../stray" would lead from the Results folder.
    EXPECT_FALSE(fs::exists(m_case / "stray.xml"));

    // Without a folder that can be made, nothing is written.
    auto blocked = NewResult("");
    { std::ofstream(fs::path(Temp()) / "file", std::ios::binary) << "x"; }
    // "file" is a regular file, so no folder can be made below it, whatever rights the test runs
    // with.
    blocked->SetFolder((fs::path(Temp()) / "file" / "Results").string() + "/");
    Add(*blocked, CResultItem::eNone, 1);
    EXPECT_FALSE(blocked->Save(*m_db));
}

TEST_P(ResultWriter, SaveCompletesASkeletonWithTheItemsElementsInChainOrder)
{
    fs::create_directories(Results());
    fs::copy_file(kFixtures / "transcript.xml", fs::path(Results()) / (std::string(kGuid) + ".xml"));
    CResultRow row;
    row.ResultItemID = 21;
    row.szGUID = kGuid;
    CContentsResult source(row, Results());
    ASSERT_TRUE(source.Load());
    std::vector<CResultItem*> items = source.GetItems();
    ASSERT_EQ(4u, items.size());

    // A new result takes copies of the items with their elements, in another order.
    auto target = NewResult("");
    // A GUID of its own keeps the save from replacing the document the items were read from.
    target->SetGuid("7e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d");
    // Copies, so the source keeps its own items. The order 2, 0, 3, 1 differs from the source's at
    // each place, so a save that fell back to the old order would show.
    for (size_t i : {2u, 0u, 3u, 1u})
        ASSERT_TRUE(target->AddItem(items[i]->Clone(false, nullptr), false));
    ASSERT_FALSE(target->IsDocumentLoaded());
    ASSERT_TRUE(target->Save(*m_db));
    EXPECT_TRUE(target->IsDocumentLoaded());
    const fs::path doc = fs::path(Results()) / "7e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d.xml";
    // Taken from the result after the save, so the check is that the order in memory and in the
    // file agree.
    std::vector<std::string> expected;
    for (CResultItem* item : target->GetItems())
        expected.push_back("RI" + std::to_string(item->GetItemNumber()));
    EXPECT_EQ(expected, ItemIds(doc));
    // Keeps the comparison above from passing on two empty lists.
    EXPECT_EQ(4u, expected.size());
    // The DOM's file is well formed and valid, and reads back as four items.
    EXPECT_EQ(0, Shell("xmllint --noout '" + doc.string() + "'"));
    ExpectValidAndPresentable(doc);
    CResultRow again;
    again.ResultItemID = 21;
    again.szGUID = "7e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d";
    CContentsResult back(again, Results());
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(4u, back.GetItems().size());
}

TEST_P(ResultWriter, SaveOfALoadedDocumentGoesThroughTheDom)
{
    fs::create_directories(Results());
    const fs::path doc = fs::path(Results()) / (std::string(kGuid) + ".xml");
    fs::copy_file(kFixtures / "transcript.xml", doc);
    CResultRow row;
    row.ResultItemID = 21;
    row.szGUID = kGuid;
    CContentsResult result(row, Results());
    ASSERT_TRUE(result.Load());
    // Differs from the 21 the row gave, so finding PID="33" in the file shows that the save
    // carried the present ID into the loaded document.
    result.ID = 33;
    // The second item is RI3, the one missing from the list expected below.
    result.DeleteItem(result.GetItems()[1]);
    ASSERT_TRUE(result.IsModified());
    ASSERT_TRUE(result.Save(*m_db));
    // Validated without CopyDtd: the DTD has to be there from the save itself.
    EXPECT_EQ(0, Shell("xmllint --noout --valid '" + doc.string() + "'"));
    const std::string text = ReadAll(doc);
    EXPECT_NE(std::string::npos, text.find("PID=\"33\""));
    EXPECT_EQ((std::vector<std::string>{"RI17", "RI4", "RI5"}), ItemIds(doc));
    // A Project element has no PID: none is made.
    EXPECT_EQ(std::string::npos, text.find("<Project PID"));
}

TEST_P(ResultWriter, ReportFileIsTextWithOrWithoutADocument)
{
    fs::create_directories(Results());
    fs::copy_file(kFixtures / "transcript.xml", fs::path(Results()) / (std::string(kGuid) + ".xml"));
    CResultRow row;
    row.ResultItemID = 21;
    row.szGUID = kGuid;
    CContentsResult loaded(row, Results());
    ASSERT_TRUE(loaded.Load());
    // Into a folder made for it; the items read from their elements.
    const fs::path report = fs::path(Temp()) / "reports/new/report.xml";
    ASSERT_TRUE(loaded.WriteReportFile(*m_db, report.string()));
    const std::string text = ReadAll(report);
    // Position 0 means the text begins with this declaration, down to its line ends.
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" standalone=\"no\" ?>\r\n<!DOCTYPE ReportResult SYSTEM "
                            "\"result2002_10_23.dtd\" >\r\n<ReportResult PID=\"21\""));
    EXPECT_EQ((std::vector<std::string>{"RI17", "RI3", "RI4", "RI5"}), ItemIds(report));
    EXPECT_NE(std::string::npos, text.find("<Project GUID=\"" + std::string(kCaseGuid) + "\"/>"));
    // Name and colour come from the case's issue table, where issue 5 has colour 3.
    EXPECT_NE(std::string::npos, text.find("<Issue PID=\"5\" Color=\"Pale cyan\">Damages</Issue>"));
    ExpectValidAndPresentable(report);

    // Without the issue table nothing is written: the report as it was, and a save fails and
    // keeps the items, changed, and the document on the disk.
    m_conn->Execute("DROP TABLE IssueCX");
    const std::string before = ReadAll(report);
    EXPECT_FALSE(loaded.WriteReportFile(*m_db, report.string()));
    EXPECT_EQ(before, ReadAll(report));
    EXPECT_FALSE(fs::exists(report.string() + ".~part"));
    // Has the same GUID as the document already in Results, so a save that began to write too
    // early would damage that file.
    auto result = Documents();
    const fs::path doc = fs::path(Results()) / (std::string(kGuid) + ".xml");
    const std::string stored = ReadAll(doc);
    EXPECT_FALSE(result->Save(*m_db));
    EXPECT_TRUE(result->IsModified());
    EXPECT_EQ(3u, result->GetItems().size());
    EXPECT_FALSE(result->IsDocumentLoaded());
    EXPECT_EQ(stored, ReadAll(doc));
    // A path whose folder cannot be made.
    EXPECT_FALSE(loaded.WriteReportFile(*m_db, (fs::path(Temp()) / "reports/new/report.xml/x/y.xml").string()));
}

// The TEST_P cases above need an instantiation of their suite to run at all.
TAVREL_ENGINE_SUITE(ResultWriter);
