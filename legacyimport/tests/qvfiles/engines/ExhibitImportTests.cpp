// An older project's exhibit files imported as case documents, once per parser, with
// placeholders for what cannot be taken; the exhibit links written for a transcript.
#include "contentfiles/CBundleImporter.h"
#include "exhibits/bundle/CBundle.h"
#include "exhibits/bundle/CBundleExhibit.h"
#include "exhibits/bundle/CBundleLocator.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "legacyimport/qvfiles/CExhibitQVFileParser.h"
#include "legacyimport/qvfiles/CQVExhibitCollection.h"
#include "legacyimport/qvfiles/CTranscriptQVFileParser.h"
#include "legacyimport/qvfiles/QVFileTranscriptData.h"
#include "legacyimport/tests/support/OldProjectCase.h"
#include "platform/devkitcx/CCXException.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An importer that refuses every file as the document filter refuses a format it has no filter
// for, and takes placeholders; it keeps what it was handed.
class CRefusingImporter : public CBundleImporter {
public:
    // The parser takes ownership of this importer through a unique_ptr, so a test that keeps a raw
    // pointer to it may read handed only while the parser is alive.
    CRefusingImporter(CKestrinDB* database, bool refusePlaceholders)
        : CBundleImporter(database, 0), m_bRefusePlaceholders(refusePlaceholders)
    {
    }
    bool IsLegacyImport() override { return true; }
    bool ImportExhibits(CBundle* bundle, const char* bundlePath, uint32_t reserved, uint32_t& exhibitId) override
    {
        // GetExhibit and GetLocator hand over objects that the caller owns, so both are held in
        // unique pointers.
        std::unique_ptr<CBundleExhibit> exhibit(bundle->GetExhibit(0));
        std::unique_ptr<CBundleLocator> locator(exhibit->GetLocator(0));
        const std::string path = locator->GetPath();
        std::ifstream in(path, std::ios::binary);
        // The content is copied now because the parser deletes a placeholder once its import has
        // ended; the path alone would be of no use to the test afterwards.
        handed.push_back({path, std::string(std::istreambuf_iterator<char>(in), {}), locator->GetImageType()});
        // Placeholders are recognised by their ".rtf" ending, so a test using this importer must
        // not offer an exhibit with that extension as a file to be refused.
        const bool placeholder = path.size() > 4 && path.substr(path.size() - 4) == ".rtf";
        // Fails by exception, whereas an unsupported file below fails by a recorded error and a
        // false result. The parser has to cope with both ways.
        if (placeholder && m_bRefusePlaceholders)
            throw CCXException(1, "Placeholder refused.", "", "test", __LINE__);
        if (!placeholder) {
            // This text comes back as the opening of the parser's own message, which the tests
            // compare word for word.
            AddError(CString("The exhibit \"x\" could not be imported: File format not supported."));
            return false;
        }
        // A made-up identifier: no Document row is written, so tests with this importer check keys
        // and not the table.
        exhibitId = 4711;
        return true;
    }
    struct SHanded {
        std::string path, content, imageType;
    };
    std::vector<SHanded> handed;

private:
    bool m_bRefusePlaceholders;
};

// Supplies the old project's exhibit folders and list files, and points the document filter at its
// library for the tests that use the parser's own importer.
class OldExhibits : public legacytest::OldProjectCaseTest {
protected:
    void SetUp() override
    {
        OldProjectCaseTest::SetUp();
        if (IsSkipped())
            return;
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
    }
    void TearDown() override
    {
        // The folder is set outside the fixture object, so it is cleared here to keep it from
        // reaching tests that follow.
        SetViewerTechFolder("");
        OldProjectCaseTest::TearDown();
    }
    // Writes the list file of one transcript, with a block of four lines for each pair of file and
    // exhibit name. The transcript's folder is created even when no file is put in it, so a
    // missing exhibit is missing from a folder that exists.
    std::string Exh(int number, const std::vector<std::pair<std::string, std::string>>& exhibits)
    {
        std::vector<std::string> lines;
        for (const auto& [file, name] : exhibits) {
            lines.push_back("\\{");
            lines.push_back("\\p=" + file);
            lines.push_back("\\r=" + name);
            lines.push_back("\\}");
        }
        fs::create_directories(project->Path(std::to_string(number) + ".dir"));
        return project->Write(std::to_string(number) + ".exh", oldproject::Lines(lines));
    }
    // Puts a file into the folder that belongs to the list file of the same number, which is where
    // the names in that list are looked up.
    std::string ExhibitFile(int number, const std::string& name, const std::string& content)
    {
        fs::create_directories(project->Path(std::to_string(number) + ".dir"));
        return project->Write(std::to_string(number) + ".dir/" + name, content);
    }
    // The messages in the order they were reported, each with its type, for comparison with the
    // expected texts.
    std::vector<std::pair<uint32_t, std::string>> Entries()
    {
        std::vector<std::pair<uint32_t, std::string>> out;
        for (unsigned i = 0; i < results.Size(); ++i)
            if (auto* e = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(results.FindEntry(i)))
                out.emplace_back(e->GetType(), e->GetMessage());
        return out;
    }
    long Documents() { return Count("SELECT COUNT(*) FROM Document"); }

    ProcInfoMgmt::IProcessInformationMgr results;
};

TAVREL_ENGINE_SUITE(OldExhibits);

// One parser reads three lists, and what it has imported is remembered from one ParseFile call to
// the next.
TEST_P(OldExhibits, AFileCitedByTwoTranscriptsIsImportedOnce)
{
    ExhibitFile(1, "letter.txt", "Dear Sir,\nThe witness said so.\n");
    fs::create_directories(project->Path("2.dir"));
    const std::string first = Exh(1, {{"letter.txt", "Exhibit 1"}, {"letter.txt", "Plaintiff's 1"}});
    // The second transcript's folder holds a copy of its own, written in another case.
    const std::string second = project->Write("2.exh", oldproject::Lines({"\\{", "\\p=LETTER.TXT", "\\r=Exhibit 1", "\\}"}));
    // The content is the same but the path is not. That the count rises to 2 below shows that
    // files are told apart by location and not by what they hold.
    fs::copy_file(project->Path("1.dir/letter.txt"), project->Path("2.dir/LETTER.TXT"));
    CExhibitQVFileParser parser(&database, nullptr, nullptr, &results);
    CQVExhibitCollection one, two;
    ASSERT_EQ(parser.ParseFile(first, one), 0) << Errors();
    ASSERT_EQ(Documents(), 1);
    // Two citations of one file give two collection entries with the same key: the document is
    // shared, the names are kept apart.
    ASSERT_EQ(one.GetCount(), 2) << "the second name of the same file";
    EXPECT_EQ(one.GetName(0), "Exhibit 1");
    EXPECT_EQ(one.GetName(1), "Plaintiff's 1");
    const int32_t document = one.GetExhibits()[0].key;
    EXPECT_EQ(one.GetExhibits()[1].key, document);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Document WHERE DocumentId = " + std::to_string(document)), 1);
    EXPECT_TRUE(one.Contains("Exhibit 1", document));
    EXPECT_FALSE(one.Contains("Exhibit 1", document + 1));
    // Exhibit names are compared with regard to case, and an entry matches only when both name and
    // key agree.
    EXPECT_FALSE(one.Contains("exhibit 1", document));
    ASSERT_EQ(parser.ParseFile(second, two), 0);
    EXPECT_EQ(Documents(), 2) << "another transcript's folder holds another file";
    // Reading the first list again brings in its names with the key of the document imported
    // earlier, without a new Document row.
    ASSERT_EQ(parser.ParseFile(first, two), 0);
    EXPECT_EQ(Documents(), 2) << "the same file is not imported again";
    EXPECT_TRUE(two.Contains("Exhibit 1", document));
    EXPECT_TRUE(Entries().empty());
}

// A missing file still yields a document, so the exhibit's name has something to refer to.
TEST_P(OldExhibits, AMissingFileBecomesAPlaceholderAndTheProjectIsLeftAlone)
{
    // A real scan.rtf beside the missing scan.TIF must stay as it is.
    ExhibitFile(1, "scan.rtf", "{\\rtf1 the real one}");
    const std::string exh = Exh(1, {{"scan.TIF", "Exhibit 7"}, {"noextension", "Exhibit 8"}});
    // A snapshot of the project's files, taken after the list file is written so that only the
    // parser's own changes could show up.
    const auto before = oldproject::FilesOf(project->DataFolder());
    CExhibitQVFileParser parser(&database, nullptr, nullptr, &results);
    CQVExhibitCollection collection;
    ASSERT_EQ(parser.ParseFile(exh, collection), 0);
    EXPECT_EQ(oldproject::FilesOf(project->DataFolder()), before) << "nothing in the project is written or deleted";
    EXPECT_EQ(Documents(), 2) << Errors();
    ASSERT_EQ(collection.GetCount(), 2);
    EXPECT_NE(collection.GetExhibits()[0].key, 0);
    // The document is named after the exhibit, not after the file or its placeholder.
    EXPECT_EQ(Value("SELECT Name FROM Document WHERE DocumentId = " + std::to_string(collection.GetExhibits()[0].key)),
              "Exhibit 7");
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::make_pair(1u, std::string("The exhibit file named 'scan.TIF' could not be found.")));
    EXPECT_EQ(entries[1], std::make_pair(1u, std::string("The exhibit file named 'noextension' could not be found.")));
    auto* detail = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(results.FindEntry(0));
    // The short message quotes the name as written in the list, while the detail gives the full
    // path that was tried and says that a placeholder took its place.
    EXPECT_EQ(detail->GetDetail(), "The exhibit file named 'scan.TIF' could not be found at the following location:\r\n" +
                                       project->Path("1.dir/scan.TIF") +
                                       "\r\nA place holder for the file was imported instead.");
    // The name is checked first because is_empty throws for a path that does not exist.
    ASSERT_FALSE(parser.GetPlaceholderFolder().empty());
    EXPECT_TRUE(fs::is_empty(parser.GetPlaceholderFolder())) << "each placeholder is removed after its import";
}

// Covers a parent folder, a rooted path, a drive letter and a climb hidden behind a subfolder.
// Each is reported as not found and gets a placeholder.
TEST_P(OldExhibits, NamesThatLeadOutOfTheFolderAreTakenAsMissing)
{
    // This file really exists one level above the transcript's folder, so "..\secret.txt" is
    // turned down for where it leads and not because nothing is there.
    const std::string outside = project->Write("secret.txt", "not an exhibit of this transcript\n");
    const std::string exh =
        Exh(1, {{"..\\secret.txt", "Up"}, {"/etc/hostname", "Rooted"}, {"C:\\secret.txt", "Drive"}, {"sub\\..\\..\\secret.txt", "Deep"}});
    CRefusingImporter* importer = new CRefusingImporter(&database, false);
    CExhibitQVFileParser parser(&database, nullptr, nullptr, &results, std::unique_ptr<CBundleImporter>(importer));
    CQVExhibitCollection collection;
    ASSERT_EQ(parser.ParseFile(exh, collection), 0);
    // Four exhibits and four calls: the importer saw only placeholders. Had an outside file been
    // offered, its path would lie outside the placeholder folder.
    ASSERT_EQ(importer->handed.size(), 4u);
    for (const auto& handed : importer->handed) {
        EXPECT_EQ(handed.path.substr(0, parser.GetPlaceholderFolder().size()), parser.GetPlaceholderFolder());
        EXPECT_NE(handed.content.find("This file was not found when upgrading"), std::string::npos);
    }
    // The placeholder takes the last part of the written name with its extension replaced by
    // ".rtf", so the folders in the name play no part in where it is written.
    EXPECT_EQ(importer->handed[0].path, parser.GetPlaceholderFolder() + "/secret.rtf");
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].second, "The exhibit file named '..\\secret.txt' could not be found.");
    EXPECT_TRUE(fs::exists(outside));
}

// Follows one refused file from the importer's error to the placeholder's text, the reported
// message and the collection.
TEST_P(OldExhibits, AFormatTheImporterRefusesGetsAPlaceholderNamingThePath)
{
    // A folder name with a backslash, as POSIX allows: the placeholder's RTF doubles it.
    project = std::make_unique<oldproject::COldProjectBuilder>(Temp() + "/odd\\name", "Smith");
    ExhibitFile(1, "model.dwg", "not a document the filter reads");
    const std::string exh = Exh(1, {{"model.dwg", "Exhibit 9"}, {"model.dwg", "Exhibit 9A"}});
    auto* importer = new CRefusingImporter(&database, false);
    CExhibitQVFileParser parser(&database, nullptr, nullptr, &results, std::unique_ptr<CBundleImporter>(importer));
    CQVExhibitCollection collection;
    ASSERT_EQ(parser.ParseFile(exh, collection), 0);
    ASSERT_EQ(importer->handed.size(), 2u) << "the file, then its placeholder; the second citation reuses it";
    EXPECT_EQ(importer->handed[0].imageType, "UNDEFINED");
    const std::string path = project->Path("1.dir/model.dwg");
    // Repeats the RTF escaping for the one special character expected in this path: "odd\name"
    // appears in the placeholder as "odd\\name".
    std::string escaped;
    for (char c : path)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_NE(importer->handed[1].content.find("This file was not imported when upgrading from an earlier version of "
                                               "the software.  " + escaped + " is not a supported file format."),
              std::string::npos)
        << importer->handed[1].content;
    const std::string reason = "The exhibit \"x\" could not be imported: File format not supported.";
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    // Type 2 with the importer's own reason in front. Only the first citation is reported; the
    // second finds the file already dealt with and takes over the placeholder's key.
    EXPECT_EQ(entries[0], std::make_pair(2u, reason + "  A place holder for Exhibit 9 was imported instead."));
    ASSERT_EQ(collection.GetCount(), 2);
    EXPECT_EQ(collection.GetExhibits()[0].key, 4711);
    EXPECT_EQ(collection.GetExhibits()[1].key, 4711);
}

TEST_P(OldExhibits, AFileTheDocumentFilterCannotReadBecomesAPlaceholder)
{
    // The length 8 is needed because the content starts with a zero byte; without it the string
    // would end there and be empty.
    ExhibitFile(1, "model.dwg", std::string("\x00\x01\x02\x03\xff\xfe\x7f\x80", 8) + std::string(64, '\0'));
    // No importer is passed, so this runs through the parser's own importer and the real document
    // filter, and the message is matched in parts because its beginning comes from there.
    CExhibitQVFileParser parser(&database, nullptr, nullptr, &results);
    CQVExhibitCollection collection;
    ASSERT_EQ(parser.ParseFile(Exh(1, {{"model.dwg", "Exhibit 9"}}), collection), 0);
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, 2u) << entries[0].second;
    EXPECT_NE(entries[0].second.find("File format not supported."), std::string::npos) << entries[0].second;
    EXPECT_NE(entries[0].second.find("A place holder for Exhibit 9 was imported instead."), std::string::npos);
    ASSERT_EQ(collection.GetCount(), 1);
    EXPECT_EQ(Value("SELECT Name FROM Document WHERE DocumentId = " + std::to_string(collection.GetExhibits()[0].key)),
              "Exhibit 9");
}

// When the placeholder fails as well, nothing was imported for the exhibit, but the parse still
// ends with 0.
TEST_P(OldExhibits, APlaceholderTheImporterRefusesToo)
{
    ExhibitFile(1, "model.dwg", "x");
    const std::string exh = Exh(1, {{"model.dwg", "Exhibit 9"}});
    auto* importer = new CRefusingImporter(&database, true);
    CExhibitQVFileParser parser(&database, nullptr, nullptr, &results, std::unique_ptr<CBundleImporter>(importer));
    CQVExhibitCollection collection;
    ASSERT_EQ(parser.ParseFile(exh, collection), 0);
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, 1u);
    // One entry joins the whole chain: the reason the file was refused, the exhibit's name and the
    // message of the exception thrown for the placeholder. Its type is 1, where a successful
    // placeholder gave 2.
    EXPECT_EQ(entries[0].second, "The exhibit \"x\" could not be imported: File format not supported.  The exhibit "
                                 "Exhibit 9 could not be imported.  Placeholder refused.");
    ASSERT_EQ(collection.GetCount(), 1);
    EXPECT_EQ(collection.GetExhibits()[0].key, 0) << "the name is kept without a document";
}

TEST_P(OldExhibits, AnUnreadableExhibitFile)
{
    CExhibitQVFileParser parser(&database, nullptr, nullptr, &results);
    CQVExhibitCollection collection;
    // A list file that cannot be opened gives 4, the same result the annotation and case parsers
    // use.
    EXPECT_EQ(parser.ParseFile(project->Path("5.exh"), collection), 4);
}

// Converts a transcript and imports a document first, since the written rows refer to both, then
// fills a collection by hand and reads the rows back.
TEST_P(OldExhibits, TheCollectionWritesItsLinksWithTheDisplayPage)
{
    QVFileTranscriptData record;
    record.m_strName = "Smith Day 1";
    // Printed page numbers start at 7, so a page index and its printed number cannot be mistaken
    // for each other in the check of the display position.
    record.m_nFirstPage = 7;
    const std::string text = project->TranscriptText(3, 2);
    fs::create_directories(Temp() + "/logs");
    CTranscriptQVFileParser converter(&database, nullptr, nullptr);
    CQVExhibitCollection empty;
    ASSERT_EQ(converter.ConvertTranscript(text, Temp() + "/logs", "Smith", record, &empty, true), 0) << Errors();
    // A collection without exhibits counts as written, so a caller need not test for one before
    // calling Write.
    EXPECT_TRUE(empty.Write(&database)) << "nothing to write";

    ExhibitFile(3, "letter.txt", "Dear Sir,\nThe witness said so.\n");
    CExhibitQVFileParser parser(&database, nullptr, nullptr, &results);
    CQVExhibitCollection imported;
    ASSERT_EQ(parser.ParseFile(Exh(3, {{"letter.txt", "Exhibit 1"}}), imported), 0);
    ASSERT_EQ(imported.GetCount(), 1);
    const long document = imported.GetExhibits()[0].key;
    CQVExhibitCollection collection;
    collection.Add("Exhibit 1", static_cast<int32_t>(document));
    collection.Add("Exhibit 2", static_cast<int32_t>(document));
    collection.Add("No places", static_cast<int32_t>(document));
    // Tells the collection which transcript its places belong to; Write needs the identifier for
    // the rows, and the printed pages come from that transcript.
    collection.OnTranscriptAdded(static_cast<int>(record.m_nCaseTranscriptId), record.m_strCaseTranscriptPath);
    // The first argument is the position in the order of Add. Exhibit 0 gets two places and
    // exhibit 1 gets one, while "No places" gets none.
    collection.AddLocation(0, CTranscriptRange(CTranscriptPoint(1, 3, 4), CTranscriptPoint(1, 3, 12)));
    collection.AddLocation(0, CTranscriptRange(CTranscriptPoint(0, 2, 0), CTranscriptPoint(0, 2, 9)));
    collection.AddLocation(1, CTranscriptRange(CTranscriptPoint(0, 5, 1), CTranscriptPoint(0, 5, 3)));
    // Position 9 is beyond the three exhibits added; the call is ignored and adds no row.
    collection.AddLocation(9, CTranscriptRange());
    ASSERT_TRUE(collection.Write(&database));
    ado::ResultSet rows;
    std::string error;
    ASSERT_TRUE(database.QueryRows("SELECT Type, Title, DocumentId, TranscriptId, TopPos, BottomPos, Action, "
                                   "DisplayPosition FROM Structure WHERE Type = 4 ORDER BY StructureId",
                                   {}, rows, &error))
        << error;
    // One row for each place: 2 for "Exhibit 1", 1 for "Exhibit 2". An exhibit without places
    // leaves no row at all.
    ASSERT_EQ(rows.rows.size(), 3u);
    const auto& first = rows.rows[0];
    EXPECT_EQ(first[1].ToString(), "Exhibit 1");
    EXPECT_EQ(first[2].ToInt64(), document);
    EXPECT_EQ(first[3].ToInt64(), record.m_nCaseTranscriptId);
    // The raw positions keep the page index and the columns. Only DisplayPosition is translated to
    // the printed page.
    EXPECT_EQ(static_cast<uint32_t>(first[4].ToInt64()), CTranscriptPoint(1, 3, 4).GetPacked());
    EXPECT_EQ(static_cast<uint32_t>(first[5].ToInt64()), CTranscriptPoint(1, 3, 12).GetPacked());
    EXPECT_EQ(first[6].ToInt64(), 2);
    // Page index 1 is printed page 8: the display location at column 0.
    EXPECT_EQ(static_cast<uint32_t>(first[7].ToInt64()), CTranscriptPoint(8, 3, 0).GetPacked());
    EXPECT_EQ(rows.rows[2][1].ToString(), "Exhibit 2");
}

} // namespace
