// Old Kestrin projects of both layouts made by the tests (SQLite project files) converted into a
// new case on the run's engine: the rows, files and maps of each table step, the version check,
// the oldest layouts through a stand-in KestrinConverter library, and what a failure removes.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/files/TempFile.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/progress/IProgressCXMimic.h"
#include "images/tests/support/PexTestFiles.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "legacyimport/projects/CKestrinProjectConversion.h"
#include "legacyimport/tests/support/KestrinProjectBuilder.h"
#include "legacyimport/tests/support/RecordingProjectConverter.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "transcripts/file/CTXSessionMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr HRESULT kNotSupported = static_cast<HRESULT>(0x80070032u);

using legacytest::CRecordingConverter;

class CRecordingProgress : public IProgressCXMimic {
public:
    void Begin(const char* title, int, int) override { texts.push_back(std::string("begin:") + title); }
    void SetNames(const char*, const char*) override {}
    void Step(int amount, const char* status) override
    {
        texts.push_back(std::to_string(amount) + ":" + (status ? status : ""));
    }
    void Finish(const char* text) override { texts.push_back(std::string("finish:") + text); }
    void Message(int, const char*) override {}
    void Pump() override {}
    std::vector<std::string> texts;
};

class KestrinConversion : public kestrintest::CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories(Temp() + "/tmp");
        setenv("TMPDIR", (Temp() + "/tmp").c_str(), 1);
        imagetest::StartImageLibrary();
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        writer.EncryptText(m_user, login);
        writer.EncryptText(m_password, password);
        ASSERT_TRUE(writer.WriteLoginInfo(m_server, login, password, false));
        m_sink = std::make_shared<CCXMemorySink>();
        CCXLogger::InitLoggerWithSink(m_sink);
        fs::create_directories(Temp() + "/cases");
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            m_conversion.reset();
            CCXLogger::Destroy();
            unsetenv("TMPDIR");
        }
        CaseTest::TearDown();
    }
    std::unique_ptr<kestrintest::CKestrinProjectBuilder> NewProject(bool layoutA, uint32_t version,
                                                                    const std::string& name = "Old")
    {
        return std::make_unique<kestrintest::CKestrinProjectBuilder>(Temp() + "/projects", name, layoutA, version);
    }
    std::string CasePath()
    {
        static std::atomic<int> n{0};
        m_caseName = "Kc_" + std::to_string(getpid()) + "_" + std::to_string(n++);
        return Temp() + "/cases/" + m_caseName + ".qvp";
    }
    HRESULT Convert(const std::string& project, const std::string& caseFile)
    {
        m_conversion = std::make_unique<CKestrinProjectConversion>();
        m_conversion->SetConverterLibrary(KESTRIN_TEST_LIBRARY);
        m_converter = std::make_unique<CRecordingConverter>(m_conversion->GetCaseUsers());
        const HRESULT result = m_conversion->Convert(*m_converter, project, caseFile, m_server, false, &m_progress);
        if (!m_conversion->GetCatalog().empty())
            m_catalogs.push_back(m_conversion->GetCatalog());
        return result;
    }
    long Count(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_conversion->GetCaseDatabase()->ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
    std::string Text(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_conversion->GetCaseDatabase()->ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? "<null>" : v.ToString();
    }
    int Lines(const std::string& part, int level = -1)
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += (level < 0 || line.level == level) && line.text.find(part) != std::string::npos;
        return n;
    }
    std::string Logged(int level = CXLOG_WARN)
    {
        std::string all;
        for (const auto& line : m_sink->Lines())
            if (line.level >= level)
                all += line.text + "\n";
        return all;
    }
    bool CatalogExists(const std::string& catalog)
    {
        auto master = Master();
        bool exists = false;
        std::string reason;
        master->GetDialect().Admin(*master)->DatabaseExists(catalog, exists, reason);
        return exists;
    }

    std::shared_ptr<CCXMemorySink> m_sink;
    CRecordingProgress m_progress;
    std::unique_ptr<CKestrinProjectConversion> m_conversion;
    std::unique_ptr<CRecordingConverter> m_converter;
    std::string m_caseName;
    std::string m_tempSeen;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A layout B project with two users, three issues, transcripts (one twice under a GUID of other
// case, one without its file), a document, structure, annotations and groups.
void FillLayoutB(kestrintest::CKestrinProjectBuilder& p)
{
    p.AddUser(1, "ann");
    p.AddUser(2, "bob");
    p.AddIssue(501, "Damages", 3);
    p.AddIssue(502, "Liability", 0x1000000 + 0x123456);
    p.AddIssue(503, "Costs", 7);
    p.AddTranscript(11, "aa-guid", "Smith Day 1", 2019 << 16 | 3 << 8 | 4, 0x0E1E, 0x21, true);
    p.WriteTranscriptFile("AA-GUID", 3, 5);
    p.WriteFile(p.Folder("Video") + "/AA-GUID.xml", "<Video/>");
    p.AddTranscript(12, "AA-guid", "Smith Day 1 again", 2019 << 16 | 3 << 8 | 4, 0xFFFF);
    p.AddTranscript(13, "bb-guid", "Jones (no file)", 2019 << 16 | 2 << 8 | 30, 0xFFFF);
    p.AddTranscript(14, "cc-guid", "Doe", 2020 << 16 | 1 << 8 | 2, 0xFFFF);
    p.WriteTranscriptFile("CC-GUID", 1, 1);
    p.AddDocument(21, "doc-1", "Letter of May", 0, 2019 << 16 | 5 << 8 | 1, true);
    p.WriteFile(p.Folder("Exhibits") + "/doc-1.pex", "PEX bytes");
    p.WriteFile(p.Folder("OCR") + "/doc-1.xml", "<OCR/>");
    p.AddEntry(31, 0, 11, 0x00010100, "Direct", 0, 0x00060100);
    p.AddEntry(32, 31, 11, 0x00020100, "Cross", 21, 0x00070100);
    p.AddEntry(33, 0, 13, 0x00010100, "Of the missing transcript");
    p.WriteFile(p.DataFolder() + "/notes.txt", "attached");
    p.AddAnnotation(41, 11, 0, "On page 5", "Old.dir/notes.txt", 1, 0x00000100);
    p.LinkIssue(41, 502);
    p.LinkIssue(41, 999);
    p.LinkIssue(41, 501);
    p.LinkIssue(41, 999); // a link the project lists twice counts once
    p.AddAnnotation(42, 0, 21, "On the letter", "../outside.txt", 2, 0, true);
    p.AddAnnotation(43, 13, 0, "Of the missing transcript", "", 1, 0);
    p.AddGroup(3, "Kestrin's own", true);
    p.AddGroup(6, "Witnesses", true);
    p.AddGroup(7, "Hidden", false);
    p.AddMember(1, 6, 11, 0);
    p.AddMember(2, 6, 0, 21);
    p.AddMember(3, 6, 13, 0);
    p.AddMember(4, 7, 14, 0);
    p.AddMember(5, 3, 14, 0);
}

TEST_P(KestrinConversion, LayoutBProjectBecomesTheCase)
{
    auto project = NewProject(false, CKestrinProjectConversion::kVersionB);
    FillLayoutB(*project);
    const std::string caseFile = CasePath();
    ASSERT_EQ(Convert(project->LinkPath(), caseFile), S_OK) << Logged();
    EXPECT_TRUE(fs::exists(caseFile));
    EXPECT_FALSE(fs::exists(caseFile + ".creating"));

    // Users through the converter, in the order of the table.
    EXPECT_EQ(m_converter->imported, (std::vector<std::pair<uint32_t, std::string>>{{1, "ann"}, {2, "bob"}}));
    EXPECT_EQ(Text("SELECT UserUserName FROM QvUser WHERE UserId = 12"), "bob");

    // Issues: colours from the palette index or the RGB value.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Issue WHERE Name IN ('Damages', 'Liability', 'Costs')"), 3);
    EXPECT_EQ(Count("SELECT Color FROM Issue WHERE Name = 'Liability'"), 0x123456);

    // Transcripts: the duplicate GUID and the missing file are skipped.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 2);
    EXPECT_EQ(Lines("Found duplicate transcript: Smith Day 1 again", CXLOG_WARN), 1);
    EXPECT_EQ(Lines("Source transcript file not found;", CXLOG_INFO), 1);
    EXPECT_EQ(Text("SELECT GUID FROM Transcript WHERE Name = 'Smith Day 1'"), "AA-GUID");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript WHERE Name = 'Smith Day 1' AND HasVideo = " +
                    std::string(IsPg() ? "true" : "1") + " AND IsDraft = " + (IsPg() ? "true" : "1") +
                    " AND IsSigned = " + (IsPg() ? "true" : "1")),
              1);
    CKestrinDB& db = *m_conversion->GetCaseDatabase();
    EXPECT_TRUE(fs::exists(db.GetTranscriptsFolder() + "AA-GUID.ptx"));
    EXPECT_TRUE(fs::exists(db.GetVideoFolder() + "AA-GUID.xml"));
    EXPECT_TRUE(fs::exists(db.GetExhibitsFolder() + "doc-1.pex"));
    EXPECT_TRUE(fs::exists(db.GetOCRFolder() + "doc-1.xml"));

    // The document: no valid date, its recipient.
    EXPECT_EQ(Text("SELECT Recipient FROM Document"), "Roe");
    EXPECT_EQ(Text("SELECT Date FROM Document"), "<null>");
    const long document = Count("SELECT DocumentId FROM Document");

    // Structure: ids kept, the missing transcript's entry skipped, the display location as read.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Structure"), 2);
    EXPECT_EQ(Count("SELECT ParentId FROM Structure WHERE StructureId = 32"), 31);
    EXPECT_EQ(Count("SELECT DocumentId FROM Structure WHERE StructureId = 32"), document);
    EXPECT_EQ(Count("SELECT DisplayPosition FROM Structure WHERE StructureId = 31"), 0x00060100);

    // Annotations: the unknown issue's link is not written, the first issue is the primary one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Annotation"), 2);
    const long onPage = Count("SELECT AnnotationId FROM Annotation WHERE Comments = 'On page 5'");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IssueAnnotation WHERE AnnotationId = " + std::to_string(onPage)), 2);
    // The links come grouped by issue: the first of them is the primary issue.
    EXPECT_EQ(Count("SELECT PrimaryIssue FROM Annotation WHERE AnnotationId = " + std::to_string(onPage)),
              Count("SELECT IssueId FROM Issue WHERE Name = 'Damages'"));
    EXPECT_EQ(Lines("unknown issue 999", CXLOG_WARN), 1);
    EXPECT_EQ(Count("SELECT UserId FROM Annotation WHERE Comments = 'On the letter'"), 12);
    EXPECT_EQ(Count("SELECT RawLocation4 FROM Annotation WHERE Comments = 'On page 5'"), 4);
    EXPECT_EQ(Count("SELECT DisplayLocationCache FROM Annotation WHERE Comments = 'On page 5'"), 77);
    // A NULL RawLocation3 is a failed read that leaves the rest of the location at 0.
    EXPECT_EQ(Count("SELECT RawLocation3 + RawLocation4 + DisplayLocationCache FROM Annotation WHERE Comments = 'On "
                    "the letter'"),
              0);
    // The attachment inside the project is copied into the case; one outside it keeps its text.
    EXPECT_EQ(Text("SELECT Attachment FROM Annotation WHERE Comments = 'On page 5'"),
              m_caseName + ".dir/Attachments/notes.txt");
    EXPECT_TRUE(fs::exists(Temp() + "/cases/" + m_caseName + ".dir/Attachments/notes.txt"));
    EXPECT_EQ(Text("SELECT Attachment FROM Annotation WHERE Comments = 'On the letter'"), "../outside.txt");

    // Groups above 5 and visible only; a member of an item not imported is not written.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QvGroup WHERE Name = 'Witnesses'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QvGroup WHERE Name IN ('Hidden', 'Kestrin''s own')"), 0);
    const long group = Count("SELECT GroupId FROM QvGroup WHERE Name = 'Witnesses'");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupMembers WHERE GroupId = " + std::to_string(group)), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupMembers WHERE GroupId = " + std::to_string(group) +
                    " AND DocumentId = " + std::to_string(document)),
              1);

    EXPECT_EQ(m_progress.texts,
              (std::vector<std::string>{"begin:Importing Kestrin Project: " + project->LinkPath(),
                                        "0:Creating New Case for Import", "10:Opening Kestrin Project",
                                        "10:Checking Kestrin Project Version", "10:Importing Users",
                                        "10:Importing Issues", "10:Importing Transcripts", "10:Importing Documents",
                                        "10:Importing Transcript Structure", "10:Importing Annotations",
                                        "10:Importing Search Groups",
                                        "finish:Successfully Imported Kestrin Project: " + project->LinkPath()}));
}

TEST_P(KestrinConversion, TranscriptDatesAndTimes)
{
    auto project = NewProject(false, CKestrinProjectConversion::kVersionB);
    struct SCase {
        uint32_t date, time;
        const char* expected;
    };
    const SCase cases[] = {{2019 << 16 | 3 << 8 | 4, 0xFFFF, "2019-03-04 00:00:00"},
                           {2019 << 16 | 3 << 8 | 4, 0x0E1E, "2019-03-04 14:30:00"},
                           {2019 << 16 | 2 << 8 | 30, 0xFFFF, "invalid"},
                           {2019 << 16 | 2 << 8 | 30, 0x0E1E, "invalid"},
                           {2019 << 16 | 3 << 8 | 4, 0x1900, "invalid"}};
    for (const SCase& c : cases) {
        const COleDateTime value = CKestrinProjectConversion::PackedDate(c.date, c.time);
        EXPECT_EQ(value.GetStatus() == COleDateTime::valid ? value.Format("%Y-%m-%d %H:%M:%S") : "invalid",
                  c.expected)
            << std::hex << c.date << " " << c.time;
    }
}

TEST_P(KestrinConversion, UnsupportedVersionsAndMissingVersionTable)
{
    for (const uint32_t version : {0u, 0x00020000u, 0x00110000u}) {
        auto project = NewProject(false, version, "V" + std::to_string(version));
        const std::string caseFile = CasePath();
        const std::string catalog = m_caseName;
        EXPECT_EQ(Convert(project->LinkPath(), caseFile), kNotSupported) << version;
        EXPECT_EQ(Lines("Failed to open CaseCX table."), 0);
        // The case made for it is gone again.
        EXPECT_FALSE(fs::exists(caseFile));
        EXPECT_FALSE(fs::exists(Temp() + "/cases/" + catalog + ".dir"));
        EXPECT_FALSE(fs::exists(caseFile + ".creating"));
        EXPECT_FALSE(CatalogExists(m_conversion->GetCatalog())) << version;
        EXPECT_EQ(m_conversion->GetNotSupportedText(), GetUnsupportedVersionMessage());
    }
}

TEST_P(KestrinConversion, FailedStepDeletesTheCaseButNotAnExistingOne)
{
    auto project = NewProject(false, CKestrinProjectConversion::kVersionB);
    FillLayoutB(*project);
    // A NULL recipient fails the document step, and with it the conversion.
    project->AddDocument(22, "doc-2", "No recipient", 0, 0, false, nullptr);
    project->WriteFile(project->Folder("Exhibits") + "/doc-2.pex", "PEX");
    const std::string caseFile = CasePath();
    EXPECT_EQ(Convert(project->LinkPath(), caseFile), E_FAIL);
    EXPECT_EQ(Lines("Failed to get field from recordset.", CXLOG_ERROR), 1);
    EXPECT_FALSE(fs::exists(caseFile));
    EXPECT_FALSE(fs::exists(Temp() + "/cases/" + m_caseName + ".dir"));
    EXPECT_FALSE(CatalogExists(m_conversion->GetCatalog()));
    EXPECT_EQ(m_conversion->GetErrorText(), "See application log for more information.");

    // A case file that is there is refused and stays.
    const std::string existing = CasePath();
    std::ofstream(existing) << "someone's case";
    EXPECT_EQ(Convert(project->LinkPath(), existing), E_FAIL);
    EXPECT_EQ(m_conversion->GetErrorText(), "File " + existing + " already exists. Cannot create case.");
    EXPECT_EQ(ReadAll(existing), "someone's case");
}

TEST_P(KestrinConversion, LayoutAComposesExhibitsFromPageFiles)
{
    auto project = NewProject(true, CKestrinProjectConversion::kVersionA);
    project->AddUser(1, "ann");
    project->AddIssue(501, "Damages", 3);
    project->AddIssue(502, "Costs", 4);
    project->AddTranscript(11, "tx-a", "Smith", 2019 << 16 | 3 << 8 | 4, 0xFFFF);
    project->WriteTranscriptFile("TX-A", 3, 7);
    project->AddDocument(21, "DOC-A", "Contract", 1, 2019 << 16 | 5 << 8 | 6);
    ASSERT_TRUE(imagetest::SaveMultiTiff(project->Folder("Exhibits") + "/f-a.tif", 3, 40, 30, 1));
    ASSERT_TRUE(imagetest::SavePage(project->Folder("Exhibits") + "/f-b.jpg", FIF_JPEG, 40, 30, 24, 1));
    project->AddDocumentFile(71, 21, "f-a", "C:\\scans\\a.tif", 1);
    project->AddDocumentFile(72, 21, "f-b", "C:\\scans\\b.jpg", 2);
    project->AddDocumentFile(73, 21, "f-c", "C:\\scans\\c.jpg", 3, false);
    project->AddEntry(31, 0, 11, 0x00010300, "Direct");
    project->AddAnnotation(41, 11, 0, "On the second page", "", 1, 0x00010500);
    project->AddDocumentAnnotation(81, 72, 0, "On b.jpg", 1, 9);
    project->AddProperIssue(1, 9, 501);
    project->AddProperIssue(2, 9, 502);
    project->AddDocumentAnnotation(82, 99, 0, "Of no composed file", 1, 0);
    project->AddGroup(6, "Mixed", true);
    project->AddMember(1, 6, 11, 256);
    project->AddMember(2, 6, 21, 0);

    const std::string caseFile = CasePath();
    ASSERT_EQ(Convert(project->LinkPath(), caseFile), S_OK) << Logged();
    EXPECT_TRUE(m_conversion->IsLayoutA());
    EXPECT_EQ(m_conversion->GetPageOffsets(), (std::map<uint32_t, uint32_t>{{71, 0}, {72, 3}}));

    CKestrinDB& db = *m_conversion->GetCaseDatabase();
    CReaderPEX reader;
    ASSERT_TRUE(reader.Open((db.GetExhibitsFolder() + "DOC-A.pex").c_str()));
    CPexAuxData data;
    ASSERT_TRUE(reader.ReadAuxData(&data, 0xFFFFFFFF));
    uint32_t pages = 0;
    for (uint32_t i = 0; i < data.GetPageCount(); ++i)
        pages += data.GetPage(i) ? static_cast<uint32_t>(std::max<int32_t>(1, data.GetPage(i)->m_nPages)) : 0;
    EXPECT_EQ(pages, 4u);
    // The composed exhibit was built in the temporary folder and is gone from there.
    EXPECT_FALSE(fs::exists(XFileSys::GetTempPath() + "DOC-A.pex"));
    EXPECT_EQ(Text("SELECT Date FROM Document").substr(0, 10), "2019-05-06");

    // The entry's display position is the printed page of its point: page index 1 prints 8.
    EXPECT_EQ(Count("SELECT DisplayPosition FROM Structure WHERE StructureId = 31"), (8 << 16) | (3 << 8));
    EXPECT_EQ(Count("SELECT DisplayLocationCache FROM Annotation WHERE Comments = 'On the second page'"),
              (8 << 16) | (5 << 8));
    // The document annotation on page 0 of the second file is on page 4 of the exhibit; the one
    // of no composed file is skipped with a warning.
    EXPECT_EQ(Count("SELECT DisplayLocationCache FROM Annotation WHERE Comments = 'On b.jpg'"),
              (4 << 16) | (255 << 8) | 255);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Annotation WHERE Comments = 'Of no composed file'"), 0);
    EXPECT_EQ(Lines("Cannot determine annotation page number for 82.", CXLOG_WARN), 1);
    // Its issues in the list's order (newest key first): the first is the primary issue.
    EXPECT_EQ(Count("SELECT PrimaryIssue FROM Annotation WHERE Comments = 'On b.jpg'"),
              Count("SELECT IssueId FROM Issue WHERE Name = 'Costs'"));
    EXPECT_EQ(Count("SELECT RawLocation1 + RawLocation4 FROM Annotation WHERE Comments = 'On b.jpg'"), 50);

    const long group = Count("SELECT GroupId FROM QvGroup WHERE Name = 'Mixed'");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupMembers WHERE GroupId = " + std::to_string(group) +
                    " AND TranscriptId IS NOT NULL AND DocumentId IS NULL"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupMembers WHERE GroupId = " + std::to_string(group) +
                    " AND DocumentId IS NOT NULL AND TranscriptId IS NULL"),
              1);
}

TEST_P(KestrinConversion, OldestLayoutGoesThroughTheConverterLibrary)
{
    // The converted copy the stand-in library hands back: a layout A project in a folder of its
    // own. The files still come from the project as given.
    auto converted = NewProject(true, CKestrinProjectConversion::kVersionA, "Converted");
    converted->AddTranscript(11, "tx-a", "Smith", 2019 << 16 | 3 << 8 | 4, 0xFFFF);
    auto project = NewProject(false, CKestrinProjectConversion::kVersion55);
    project->WriteTranscriptFile("TX-A", 1, 1);
    // The converted link file names its database beside it: the copy lands in the temporary
    // folder, so the database goes there under its name.
    setenv("KESTRIN_TEST_CONVERTED", converted->LinkPath().c_str(), 1);
    const std::string log = Temp() + "/kestrinconv.log";
    setenv("KESTRIN_TEST_LOG", log.c_str(), 1);
    StepHook::Set([&](const char* step) {
        if (std::string(step) == "kestrin users")
            for (const auto& e : fs::directory_iterator(XFileSys::GetTempPath()))
                if (fs::exists(e.path() / "temp.dud"))
                    m_tempSeen = e.path().string();
    });
    setenv("KESTRIN_TEST_CONVERTED_DB", converted->DatabasePath().c_str(), 1);
    const HRESULT result = Convert(project->LinkPath(), CasePath());
    StepHook::Set(nullptr);
    unsetenv("KESTRIN_TEST_CONVERTED");
    unsetenv("KESTRIN_TEST_CONVERTED_DB");
    unsetenv("KESTRIN_TEST_LOG");
    ASSERT_EQ(result, S_OK) << Logged();
    EXPECT_TRUE(m_conversion->IsLayoutA());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript WHERE GUID = 'TX-A'"), 1);
    // The library was called with the version and the two paths, and the temporary folder is gone.
    const std::string calls = ReadAll(log);
    EXPECT_NE(calls.find("convert none 80000 " + project->LinkPath() + " "), std::string::npos) << calls;
    ASSERT_FALSE(m_tempSeen.empty());
    EXPECT_FALSE(fs::exists(m_tempSeen));

    // A failing library fails the conversion; its temporary folder goes too.
    setenv("KESTRIN_TEST_FAIL", "1", 1);
    EXPECT_EQ(Convert(project->LinkPath(), CasePath()), E_FAIL);
    unsetenv("KESTRIN_TEST_FAIL");
    EXPECT_EQ(Lines("Convert() function to KestrinConverter.dll failed.", CXLOG_ERROR), 1);
    EXPECT_TRUE(fs::is_empty(XFileSys::GetTempPath()));

    // Killed after the library's conversion, the private folder with the converted copy stays
    // only until the next temporary folder or case open, and the next conversion makes the case.
    setenv("KESTRIN_TEST_CONVERTED", converted->LinkPath().c_str(), 1);
    setenv("KESTRIN_TEST_CONVERTED_DB", converted->DatabasePath().c_str(), 1);
    const std::string caseFile = CasePath();
    m_catalogs.push_back(m_caseName);
    ASSERT_TRUE(killtest::KilledAtStep("kestrin users", [&] { Convert(project->LinkPath(), caseFile); }));
    EXPECT_FALSE(fs::is_empty(XFileSys::GetTempPath()));
    CTempFolder::RemoveAbandoned();
    EXPECT_TRUE(fs::is_empty(XFileSys::GetTempPath()));
    ASSERT_EQ(Convert(project->LinkPath(), caseFile), S_OK) << Logged();
    unsetenv("KESTRIN_TEST_CONVERTED");
    unsetenv("KESTRIN_TEST_CONVERTED_DB");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript WHERE GUID = 'TX-A'"), 1);
    EXPECT_TRUE(fs::is_empty(XFileSys::GetTempPath()));
}

TEST_P(KestrinConversion, KilledConversionIsTakenBackByTheNextOne)
{
    auto project = NewProject(false, CKestrinProjectConversion::kVersionB);
    FillLayoutB(*project);
    // The case's tables by the schema's statements at the first kills; every retry keeps their
    // image, so the later kills are of cases written from it where the engine keeps images.
    CKestrinDB::ForgetCaseTablesImage();
    for (const char* step : {"database", "tables", "database", "tables", "import case created",
                             "import link written", "kestrin transcripts", "kestrin search groups",
                             "kestrin to disk"}) {
        const std::string caseFile = CasePath();
        const std::string catalog = m_caseName;
        const std::string server = m_server;
        const std::string link = project->LinkPath();
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] {
            CKestrinProjectConversion conversion;
            CRecordingConverter converter(conversion.GetCaseUsers());
            conversion.Convert(converter, link, caseFile, server, false, static_cast<IProgressCXMimic*>(nullptr));
        })) << step;
        m_catalogs.push_back(catalog);
        // The killed conversion's journal names what it made.
        EXPECT_TRUE(fs::exists(caseFile + ".creating")) << step;
        // The next conversion into the same case file takes it back and makes the case whole.
        ASSERT_EQ(Convert(link, caseFile), S_OK) << step << Logged();
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 2) << step;
        EXPECT_FALSE(fs::exists(caseFile + ".creating")) << step;
        EXPECT_EQ(m_conversion->GetCatalog(), catalog) << step;
    }
}

// Whole under its intent, the new case's commits stop waiting for the disk once it is made (on
// SQLite; PostgreSQL's commits cost the client no wait and keep waiting); once converted, the
// case is on the disk and its connection's commits wait again, as a fresh connection's do.
TEST_P(KestrinConversion, TheNewCaseReachesTheDiskOnceAtTheEnd)
{
    auto project = NewProject(false, CKestrinProjectConversion::kVersionB);
    FillLayoutB(*project);
    const std::string setting = IsPg() ? "SHOW synchronous_commit" : "PRAGMA synchronous";
    std::string during;
    StepHook::Set([&](const char* step) {
        _variant_t v;
        if (std::string(step) == "kestrin users" && m_conversion->GetCaseDatabase()->ExecuteScalar(setting, v))
            during = v.ToString();
    });
    const HRESULT result = Convert(project->LinkPath(), CasePath());
    StepHook::Set(nullptr);
    ASSERT_EQ(result, S_OK) << Logged();
    _variant_t after, fresh;
    ASSERT_TRUE(m_conversion->GetCaseDatabase()->ExecuteScalar(setting, after));
    ASSERT_TRUE(Connect(m_conversion->GetCatalog())->ExecuteScalar(setting, fresh));
    EXPECT_EQ(during, IsPg() ? fresh.ToString() : "0");
    EXPECT_EQ(after.ToString(), fresh.ToString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Annotation"), 2);
}

// The case import base by itself, over a new case of the run's engine.
class CBaseImporter : public CQVCaseImportBase {
public:
    explicit CBaseImporter(const std::string& link) { m_strLinkFile = link; }
};

TEST_P(KestrinConversion, CaseImportBaseAddsRowsAndFilesAndDeletesTheCase)
{
    const std::string caseFile = CasePath();
    CBaseImporter importer(caseFile);
    ASSERT_TRUE(importer.CreateEmptyCase(m_server, false)) << Logged();
    m_catalogs.push_back(importer.GetCatalog());
    CKestrinDB& db = *importer.GetCaseDatabase();

    // A transcript path without a folder copies nothing and adds no row.
    CTranscriptRecord record;
    record.SetGuid("TX-1");
    record.SetTitle("Smith");
    uint32_t id = 0;
    EXPECT_FALSE(importer.AddTranscript("TX-1.ptx", nullptr, record, &id));
    EXPECT_EQ(Lines("Failed to extract PTX file name from source PTX file.", CXLOG_ERROR), 1);
    const std::string source = Temp() + "/TX-1.ptx";
    std::ofstream(source) << "not opened here";
    ASSERT_TRUE(importer.AddTranscript(source, nullptr, record, &id));
    EXPECT_NE(id, 0u);
    // The same file again: it is in the case already and is never overwritten.
    EXPECT_FALSE(importer.AddTranscript(source, nullptr, record, &id));
    EXPECT_EQ(Lines("Failed to copy file from", CXLOG_ERROR), 1);

    // A structure entry keeps its id when asked, and a later one without gets a new id.
    CEntryData entry;
    entry.m_nEntryId = 4711;
    entry.m_nTranscriptId = static_cast<int32_t>(id);
    entry.m_strTitle = "Kept";
    ASSERT_TRUE(importer.AddStructureRecord(entry, true));
    entry.m_nEntryId = 0;
    entry.m_strTitle = "New";
    ASSERT_TRUE(importer.AddStructureRecord(entry, false));
    _variant_t v;
    ASSERT_TRUE(db.ExecuteScalar("SELECT StructureId FROM Structure WHERE Title = 'Kept'", v));
    EXPECT_EQ(v.ToInt64(), 4711);
    ASSERT_TRUE(db.ExecuteScalar("SELECT StructureId FROM Structure WHERE Title = 'New'", v));
    EXPECT_GT(v.ToInt64(), 4711);

    // Users: an id the case has already is left as it is.
    EXPECT_TRUE(importer.AddUser(30, "carol"));
    EXPECT_TRUE(importer.AddUser(30, "someone else"));
    ASSERT_TRUE(db.ExecuteScalar("SELECT UserUserName FROM QvUser WHERE UserId = 30", v));
    EXPECT_EQ(v.ToString(), "carol");

    // An insert the case refuses is reported with the table's text.
    std::string error;
    ASSERT_TRUE(db.ExecuteNoRecords(IsPg() ? "CREATE FUNCTION refuse_group() RETURNS trigger AS $$ BEGIN RAISE "
                                             "EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"
                                           : "CREATE TRIGGER refuse_group BEFORE INSERT ON QvGroup BEGIN SELECT "
                                             "RAISE(ABORT, 'refused'); END",
                                    &error))
        << error;
    if (IsPg()) {
        ASSERT_TRUE(db.ExecuteNoRecords("CREATE TRIGGER refuse_group BEFORE INSERT ON qvgroup FOR EACH ROW EXECUTE "
                                        "FUNCTION refuse_group()",
                                        &error))
            << error;
    }
    uint32_t group = 0;
    EXPECT_FALSE(importer.AddGroupRecord("Refused", &group));
    EXPECT_EQ(Lines("Failed to insert new record into VXN group table.", CXLOG_ERROR), 1);

    // The case goes whole: database, link file and folder.
    const std::string catalog = importer.GetCatalog();
    importer.DeleteCase();
    EXPECT_FALSE(fs::exists(caseFile));
    EXPECT_FALSE(fs::exists(Temp() + "/cases/" + m_caseName + ".dir"));
    EXPECT_FALSE(fs::exists(caseFile + ".creating"));
    EXPECT_FALSE(CatalogExists(catalog));
}

TAVREL_ENGINE_SUITE(KestrinConversion);

} // namespace
