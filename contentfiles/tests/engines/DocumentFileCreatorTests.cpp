// The document file creator over a case made by the case creation: the content paths of the
// case, images and PEX files into its Exhibits folder, the PEX's OCR moved to the OCR folder,
// the record filled from the exhibit, and the reasons a PEX is refused.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "contentfiles/CDocumentFileCreator.h"
#include "exhibits/errors/CMultiErrMgr.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/files/XFileSys.h"
#include "images/tests/support/PexTestFiles.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/PubExhibitQuerySets.h"
#include "kestrindb/tests/support/CaseEventFakes.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "wizard/loadfile/CDataImportData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Offered to the creator as the GUID for a new exhibit. A PEX that carries its own GUID overrides
// it.
const char* const kGuid = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
const char* const kPexGuid = "7A3B1C2D-1111-2222-3333-444455556666";

// Creates and opens a new SQL Server case for each test and gives the process a temporary folder
// of its own. Import runs one file through a fresh creator and gathers everything it reports into
// an SResult.
class DocumentFiles : public kestrintest::CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories(Temp() + "/tmp");
        // Has to be set before anything asks for a temporary path. With a private folder, whatever
        // TearDown finds there was left by this test and not by another process.
        setenv("TMPDIR", (Temp() + "/tmp").c_str(), 1);
        imagetest::StartImageLibrary();
        // The login is stored first because CreateSqlServerDatabase below is given a server but no
        // user or password.
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        writer.EncryptText(m_user, login);
        writer.EncryptText(m_password, password);
        ASSERT_TRUE(writer.WriteLoginInfo(m_server, login, password, false));
        // The process id keeps parallel runs apart and the counter keeps the tests of one run
        // apart, so process 4210 would use Docs_4210_1 and then Docs_4210_2.
        CString catalog(("Docs_" + std::to_string(getpid()) + "_" + std::to_string(++s_cases)).c_str());
        const std::string dataPath = Temp() + "/case/Case.mdf";
        fs::create_directories(Temp() + "/case");
        CKestrinDB maker;
        maker.CreateSqlServerDatabase(catalog, m_server.c_str(), dataPath.c_str(), false, true, true, nullptr);
        // Noted straight after the creation, before the assertion below can end SetUp early.
        m_catalogs.push_back(catalog.str());
        UpgradeCallbackPtr none;
        ASSERT_TRUE(database.Open(m_user.c_str(), m_password.c_str(), catalog.str().c_str(), m_server.c_str(), false,
                                  dataPath.c_str(), "Case", true, none));
    }
    void TearDown() override
    {
        // TearDown also runs for a skipped test, where the case was not opened and the temporary
        // folder was not made.
        if (!IsSkipped()) {
            // No import leaves a temporary folder or an extracted OCR file behind.
            for (const auto& e : fs::recursive_directory_iterator(XFileSys::GetTempPath()))
                ADD_FAILURE() << "left behind: " << e.path();
            database.Close();
        }
        // Comes after the search above, which still needs the variable to find the private folder.
        unsetenv("TMPDIR");
        CaseTest::TearDown();
    }
    // Relies on the exhibits folder ending in a separator, as the name is simply appended.
    std::string Exhibit(const std::string& guid) { return database.GetExhibitsFolder() + guid + ".pex"; }
    // An image PEX of one JPEG page with the metadata and, when asked, an OCR part.
    std::string MakePex(const std::string& name, const std::string& guid, bool withOcr)
    {
        // The page is written to the same path on every call. The PEX is built before the function
        // returns, so a later call can overwrite it.
        const std::string page = Temp() + "/page.jpg";
        EXPECT_TRUE(imagetest::SavePage(page, FIF_JPEG, 40, 30, 24, 1));
        std::string ocr;
        if (withOcr) {
            ocr = Temp() + "/ocr.xml";
            std::ofstream(ocr) << "<?xml version=\"1.0\"?><OCR/>\n";
        }
        CPexAuxData data;
        // May be empty, which makes a PEX without a GUID of its own.
        data.m_strGUID = guid.c_str();
        data.m_strName = "Exhibit from the other firm";
        data.m_strAuthor = "Their Author";
        data.m_strCustodian = "Their Custodian";
        data.m_strType = "Letter";
        data.m_listDocLevelIssues.push_back("Damages");
        data.m_nAuxDataVersion = 1;
        const std::vector<CString> pages{CString(page.c_str())};
        const std::string path = Temp() + "/" + name;
        // The OCR path is null and not an empty string when no OCR part is wanted. The call
        // returns 0 on success.
        EXPECT_EQ(CPEXFileFactory::ConstructImagePEXFile(path.c_str(), &pages, &data, 1,
                                                         withOcr ? ocr.c_str() : nullptr),
                  0);
        return path;
    }
    struct SResult {
        bool ok = false;
        std::string guid;
        uint32_t pages = 0;
        bool image = false;
        std::vector<std::pair<std::string, std::string>> messages; // (group title, text)
    };
    // The GUID goes in as a proposal and comes back as the one used. A test passes "" to have the
    // creator find one.
    SResult Import(CDataImportData& record, const std::string& guid = kGuid)
    {
        CDocumentFileCreator creator(&database, 5);
        CMultiErrMgr errors;
        SResult r;
        r.guid = guid;
        // The creator is passed to itself as the last argument, the object that receives the
        // progress steps. CSteps further down uses this to record the captions.
        r.ok = creator.CreateContentFile(record, r.guid, r.pages, r.image, errors, creator);
        std::vector<std::pair<CString, CString>> titled;
        errors.GetTitledMessages(titled);
        for (const auto& [title, text] : titled)
            r.messages.emplace_back(title.str(), text.str());
        return r;
    }

    CKestrinDB database;
    static inline int s_cases = 0;
};

TEST_P(DocumentFiles, PathsAreTheCasesExhibitsAndOcrFolders)
{
    CDocumentFileCreator creator(&database, 5);
    EXPECT_EQ(creator.GetPathToContent(kGuid), Exhibit(kGuid));
    EXPECT_EQ(creator.GetPathToImportContent(kGuid), Exhibit(kGuid));
    EXPECT_EQ(creator.GetPathToDocumentOCR(kGuid), database.GetOCRFolder() + kGuid + ".xml");
    EXPECT_EQ(creator.GetKestrinDB(), &database);
    EXPECT_FALSE(creator.IsRAS());
    // Starts with some text so that the call is not handed an empty string. Nothing is stored
    // under the GUID yet, so both lookups say no.
    std::string path = "x";
    EXPECT_FALSE(creator.GetContentFile(path, kGuid));
    EXPECT_FALSE(creator.FileExists(kGuid));
    EXPECT_EQ(creator.GetContentDataType(), 12);
    EXPECT_EQ(creator.GetPexContentKind(), 1);
    // No object registry is set, so the level is the 5 given to the constructor.
    EXPECT_EQ(creator.GetPermissionLevel(), 5);

    // An image is built in place: the stored file is the built one.
    const std::string page = Temp() + "/scan.png";
    ASSERT_TRUE(imagetest::SavePage(page, FIF_PNG, 40, 30, 1, 2));
    CDataImportData record;
    record.AddFileName(page);
    record.SetTitle("Scan");
    const SResult r = Import(record);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.image);
    EXPECT_EQ(r.pages, 1u);
    // The same creator said no before the import, so the answer comes from the present state of
    // the case and not from a remembered one.
    EXPECT_TRUE(creator.FileExists(kGuid));
}

TEST_P(DocumentFiles, APexKeepsItsGuidMovesItsOcrOutAndFillsTheRecord)
{
    const std::string pex = MakePex("their.pex", kPexGuid, true);
    CDataImportData record;
    record.AddFileName(pex);
    // The second argument marks the title as generated, so the PEX's name may replace it and the
    // mark is then cleared. The author set next has no such mark and stays.
    record.SetTitle("their", true);
    record.SetAuthor("Our Author");
    const SResult r = Import(record);
    ASSERT_TRUE(r.ok) << (r.messages.empty() ? "" : r.messages.front().second);
    // Import proposed kGuid, but the PEX's own GUID wins, with its capital letters kept.
    EXPECT_EQ(r.guid, kPexGuid);
    EXPECT_TRUE(r.image);
    EXPECT_EQ(r.pages, 1u);
    EXPECT_TRUE(fs::exists(Exhibit(kPexGuid)));
    EXPECT_TRUE(fs::exists(database.GetOCRFolder() + kPexGuid + ".xml"));
    CReaderPEX stored;
    ASSERT_TRUE(stored.Open(Exhibit(kPexGuid).c_str()));
    CString ocr;
    EXPECT_FALSE(stored.GetOcrFile(ocr)); // the OCR lives in the case, not in the exhibit
    EXPECT_TRUE(record.GetOCR());
    EXPECT_EQ(record.GetAuthor(), "Our Author"); // the record's own value stays
    EXPECT_EQ(record.GetCustodian(), "Their Custodian");
    EXPECT_EQ(record.GetTitle(), "Exhibit from the other firm");
    EXPECT_FALSE(record.IsTitleAutoGenerated());
    EXPECT_EQ(record.GetType(), "Letter");
    EXPECT_EQ(record.GetItemIssues(), std::list<std::string>{"Damages"});
    EXPECT_TRUE(fs::exists(pex)); // the source stays as it was

    // The same exhibit again is refused where it lives; two failures name the second file.
    CDataImportData again;
    again.AddFileName(pex);
    again.SetIsDocument();
    // One creator and one error manager serve both failures, so their messages come out in the
    // same list.
    CDocumentFileCreator creator(&database, 5);
    CMultiErrMgr errors;
    std::string guid;
    uint32_t pages = 0;
    bool image = false;
    EXPECT_FALSE(creator.CreateContentFile(again, guid, pages, image, errors, creator));
    const std::string bad = Temp() + "/bad.pex";
    std::ofstream(bad) << "not a zip";
    CDataImportData broken;
    broken.AddFileName(bad);
    EXPECT_FALSE(creator.CreateContentFile(broken, guid, pages, image, errors, creator));
    std::vector<std::pair<CString, CString>> titled;
    errors.GetTitledMessages(titled);
    ASSERT_EQ(titled.size(), 2u);
    // Both messages carry this title although the first failure was about the other file: the
    // title is that of the last file tried. The message texts still tell the two apart.
    const std::string title = "The Document \"" + bad + "\" could not be imported.";
    EXPECT_EQ(titled[0].first.str(), title);
    // Names the exhibit already stored in the case, not the source file that was offered again.
    EXPECT_EQ(titled[0].second.str(),
              "The Document could not be imported: File \"" + Exhibit(kPexGuid) + "\" already exists in Documents category.");
    EXPECT_EQ(titled[1].second.str(), "The Document could not be imported: File \"" + bad + "\" cannot be opened.");
}

TEST_P(DocumentFiles, APexWithoutGuidGetsANewOneAndTheRecordTakesItsOcrFlag)
{
    const std::string pex = MakePex("plain.pex", "", false);
    CDataImportData record;
    record.AddFileName(pex);
    // Set to true beforehand to show that the import clears it when the PEX has no OCR part.
    record.SetOCR(true);
    const SResult r = Import(record, "");
    ASSERT_TRUE(r.ok);
    // Neither the caller nor the PEX gives a GUID, so one is made. Its 36 characters are 32 hex
    // digits and 4 dashes, without braces.
    EXPECT_EQ(r.guid.size(), 36u);
    EXPECT_TRUE(fs::exists(Exhibit(r.guid)));
    EXPECT_FALSE(record.GetOCR());
    EXPECT_EQ(record.GetTitle(), "Exhibit from the other firm"); // an empty title takes the name
}

} // namespace

namespace {

// The registered case user's level, the content type named by the record's navigation category,
// and an exhibit already in the case refused with the category it lives in.
TEST_P(DocumentFiles, TheCaseUserAndTheNavigationCategoryNameTheImport)
{
    // Declared before the registry that is handed its address, so it is destroyed after it.
    kestrintest::CFakeUserInfo user;
    user.level = 3;
    auto registry = ObjReg::CObjectRegistry::Create();
    registry->Register(&user);
    registry->Register(&database);
    std::string error;
    ASSERT_TRUE(database.ExecuteNoRecords(
        "INSERT INTO NavigationCategory (NC_Id, NC_Name, NC_ParentId, NC_GeneralOrder, NC_Flags) VALUES (?, ?, NULL, "
        "9, 0)",
        {_variant_t("{00000000-0000-0000-0000-0000000000A1}"), _variant_t("Exhibits A")}, &error))
        << error;
    _variant_t faux;
    // The insert above does not set NC_FauxDbType. The database supplies the value, so it has to
    // be read back before it can serve as the record's category.
    ASSERT_TRUE(
        database.ExecuteScalar("SELECT NC_FauxDbType FROM NavigationCategory WHERE NC_Name = 'Exhibits A'", faux));
    const auto category = static_cast<unsigned long>(faux.ToInt64());

    CDocumentFileCreator creator(&database, 5);
    creator.SetObjectRegistry(registry);
    // With a registry the level comes from the registered user, so 3 replaces the constructor's 5
    // and falls below the limit of four.
    EXPECT_EQ(creator.GetPermissionLevel(), 3);
    EXPECT_FALSE(creator.IsPermissionLevelFourOrMore());

    const char* const guid = "7a3b1c2d-1111-2222-3333-444455556677";
    const std::string pex = MakePex("in.pex", guid, false);
    struct CSteps : CDocumentFileCreator {
        using CDocumentFileCreator::CDocumentFileCreator;
        // Records only the captions, with a null one kept as empty text so that the number of
        // steps stays right.
        void Step(int, const char* caption, const char*) override { texts.emplace_back(caption ? caption : ""); }
        std::vector<std::string> texts;
    } named(&database, 5);
    named.SetObjectRegistry(registry);
    CDataImportData record;
    record.AddFileName(pex);
    record.SetNavCatID(category);
    CMultiErrMgr errors;
    // Starts empty and takes the GUID from the PEX. The later check of the refusal uses it to work
    // out the stored path.
    std::string id;
    uint32_t pages = 0;
    bool image = false;
    ASSERT_TRUE(named.CreateContentFile(record, id, pages, image, errors, named));
    EXPECT_EQ(named.GetTypeName(), "Exhibits A");
    // The category's name is put in lower case inside the caption, while GetTypeName keeps it as
    // written.
    EXPECT_EQ(named.texts, std::vector<std::string>{"Adding file " + pex + " to current exhibits a"});

    // The exhibit is in the case under that category: a second import is refused naming it.
    CPubExhibitQuerySet row(&database);
    // The import stored the file, but the refusal takes its category from the Document table. The
    // test therefore adds the row itself and then sets its category with the update below.
    ASSERT_TRUE(row.OpenForInsert());
    row.ResetCurrentRecord();
    row.m_strGUID = guid;
    row.m_strName = "In";
    ASSERT_TRUE(row.AddNew());
    row.Close();
    ASSERT_TRUE(database.ExecuteNoRecords("UPDATE Document SET NavCatID = ? WHERE GUID = ?",
                                          {_variant_t(static_cast<int32_t>(category)), _variant_t(guid)}, &error))
        << error;
    CDataImportData again;
    again.AddFileName(pex);
    again.SetIsDocument();
    again.SetNavCatID(category);
    CMultiErrMgr refused;
    EXPECT_FALSE(named.CreateContentFile(again, id, pages, image, refused, named));
    std::vector<std::pair<CString, CString>> titled;
    refused.GetTitledMessages(titled);
    ASSERT_EQ(titled.size(), 1u);
    EXPECT_EQ(titled[0].first.str(), "The Exhibits A \"" + pex + "\" could not be imported.");
    // The category appears twice for different reasons: first as the type being imported, then as
    // the place where the existing exhibit lives. Here they happen to be the same.
    EXPECT_EQ(titled[0].second.str(),
              "The Exhibits A could not be imported: File \"" + named.GetPathToContent(id) +
                  "\" already exists in Exhibits A category.");
}

} // namespace

// Placed once for the tests of both namespace blocks above, as they share the one fixture.
TAVREL_ENGINE_SUITE(DocumentFiles);
