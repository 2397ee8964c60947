/*
 * Converts an outside application's case into a new case with a scripted export object in the
 * application's place. A test installs a script, and the conversion then makes its export object
 * from it, asks whether it is ready and busy, takes the XML and writes the link file, database and
 * folders. Results are read back from the status and the thread's error record, from the progress
 * messages, from the log and from the finished database. The export maker and the logger are set
 * outside the fixture, so each test installs them before converting and clears them at the end.
 */
#include "legacyimport/projects/CSumProjectConverter.h"

#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/WinErrorInfo.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A progress receiver that accepts each call and keeps just the messages and the last finishing
// text. The reference counts are fixed numbers and nothing is deleted, because the object is a
// plain member of the fixture.
class CNullCom : public IProgressCX {
public:
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Begin(const std::u16string&, int32_t, int32_t) override { return S_OK; }
    HRESULT SetNames(const std::u16string&, const std::u16string&) override { return S_OK; }
    HRESULT Step(int32_t, const std::u16string&) override { return S_OK; }
    HRESULT Finish(const std::u16string& text) override
    {
        finished = win::Utf16ToUtf8(text);
        return S_OK;
    }
    HRESULT Message(int32_t kind, const std::u16string& text) override
    {
        // Kind and text go into one string so that a test matches both at once, as in "3 Invalid
        // transcript entry.". The list grows over all conversions of a test, so tests search it or
        // look at its last element.
        messages.push_back(std::to_string(kind) + " " + win::Utf16ToUtf8(text));
        return S_OK;
    }
    HRESULT Pump() override { return S_OK; }
    std::vector<std::string> messages;
    std::string finished;
};

// The export object as the tests script it: the document it writes, or a failing status.
struct SExportScript {
    bool ready = true;
    // How many times IsBusy answers true before it first answers false; a negative number means
    // busy without end.
    int busyRounds = 0;
    int32_t status = 0;
    std::string xml;
};

class CScriptedExport : public ISumExportSource {
public:
    explicit CScriptedExport(SExportScript script) : m_script(std::move(script)) {}
    HRESULT IsReady(bool& ready) override
    {
        ready = m_script.ready;
        return S_OK;
    }
    HRESULT IsBusy(bool& busy) override
    {
        // The negative test comes first and skips the decrement, so -1 stays -1 and keeps
        // answering true. A count of 2 answers true, true, false.
        busy = m_script.busyRounds < 0 || m_script.busyRounds-- > 0;
        return S_OK;
    }
    HRESULT Export(XMLDoc& document, IProgressCX*, int32_t&, int32_t& status) override
    {
        status = m_script.status;
        // A scripted failure leaves the document untouched, and XML that does not load turns into
        // status -8. Either way the call itself returns S_OK: the failure travels in the status,
        // so the converter has to look at both.
        if (status == 0 && !document.loadXML(m_script.xml.c_str()))
            status = -8;
        return S_OK;
    }

private:
    SExportScript m_script;
};

class SumConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sink = std::make_shared<CCXMemorySink>();
        CCXLogger::InitLoggerWithSink(m_sink);
        m_root = fs::path(m_tmp.Path()) / "sum";
        m_export = m_root / "export";
        m_cases = m_root / "cases";
        fs::create_directories(m_export);
        fs::create_directories(m_cases);
        // The dot inside the name is there on purpose: the case made from it must be called
        // "Smith".
        m_source = (m_root / "Sm.ith.sum").string();
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // any conversion opens it.
        std::ofstream(m_source) << "the outside application's case";
        Install(SExportScript());
    }
    void TearDown() override
    {
        SetSumExportSourceMaker({});
        CCXLogger::Destroy();
    }
    void Install(SExportScript script)
    {
        // The script is captured by value and copied into each new export object, so a second
        // conversion starts again with the full busy count.
        SetSumExportSourceMaker([script] { return std::make_unique<CScriptedExport>(script); });
    }
    // Writes a transcript of 25 lines to the page with a form feed after each page. The line
    // numbers run on through the pages: the first line of the second page is 1 * 25 + 1 = 26.
    std::string TextTranscript(const std::string& file, int pages)
    {
        std::string text;
        for (int p = 0; p < pages; ++p) {
            for (int i = 1; i <= 25; ++i)
                text += "and so the witness said " + std::to_string(p * 25 + i) + "\r\n";
            text += "\f";
        }
        std::ofstream((m_export / file).string(), std::ios::binary) << text;
        return file;
    }
    HRESULT Convert(const std::string& target, bool create = true, bool folder = true)
    {
        // A new converter for each call, with no wait between busy rounds so that the endless one
        // ends quickly. The case path and the thread's error record are cleared first; otherwise a
        // result of an earlier conversion could pass for one of this call.
        CSumProjectConverter converter;
        converter.SetRoundWait(0);
        m_casePath.clear();
        win::ClearThreadErrorInfo();
        return converter.Convert(m_source, target, create, folder, "", "", m_casePath, &m_com);
    }
    std::string ErrorText()
    {
        auto record = win::TakeThreadErrorInfo();
        return record ? win::Utf16ToUtf8(record->description) : std::string();
    }
    int Lines(const std::string& part, int level)
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.level == level && line.text.find(part) != std::string::npos;
        return n;
    }
    std::string Logged()
    {
        std::string all;
        for (const auto& line : m_sink->Lines())
            if (line.level >= CXLOG_WARN)
                all += line.text + "\n";
        return all;
    }
    std::vector<std::string> Entries(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before a test
        // compares them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The export the end-to-end tests read: two transcripts (one of them missing), 23 issues
    // of their own and annotations over the standard ones, by name, range and page.
    std::string FullExport()
    {
        // Just this file is written; missing.txt is named in the XML but left out of the folder.
        TextTranscript("tx1.txt", 3);
        std::string xml = "<BlazeExport><Transcripts Path=\"" + m_export.string() +
                          "\"><Transcript File=\"tx1.txt\">Smith Day 1</Transcript>"
                          "<Transcript File=\"missing.txt\">Jones</Transcript><Transcript>No file</Transcript>"
                          "</Transcripts><Issues>";
        xml += "<Issue>7: Damages</Issue><Issue>7 Dwarfs</Issue><Issue>hot fact</Issue>";
        // Makes "Issue 3" to "Issue 22", so with the three above each number equals the issue's
        // position counted from 0.
        for (int i = 3; i < 23; ++i)
            xml += "<Issue>Issue " + std::to_string(i) + "</Issue>";
        // The two annotations spell the transcript's name in different case, TX1.txt and tx1.TXT,
        // and both must still find tx1.txt.
        xml += "</Issues><Annotations>"
               "<Annotation TxID=\"TX1.txt\" Page=\"1\" Line=\"4\" Range=\"2:10,3:3\"><Date>3/4/99</Date>"
               "<Comment>first\nsecond</Comment><Issues HotFact=\"1\" Type=\"2\"><Issue>12: Damages</Issue>"
               "</Issues></Annotation>"
               "<Annotation TxID=\"tx1.TXT\" Page=\"2\" Line=\"7\" Range=\"5:10\"><Date>7/0/0</Date>"
               "<Comment>short range</Comment></Annotation>"
               "<Annotation TxID=\"missing.txt\" Page=\"1\" Line=\"1\"><Comment>lost</Comment></Annotation>"
               "</Annotations></BlazeExport>";
        return xml;
    }

    TempHome m_home;
    TempTmpDir m_tmp;
    std::shared_ptr<CCXMemorySink> m_sink;
    fs::path m_root, m_export, m_cases;
    std::string m_source;
    std::string m_casePath;
    CNullCom m_com;
};

struct SCaseDb {
    explicit SCaseDb(const std::string& casePath)
    {
        // The database lies beside the link file under the same name: Smith~1.dud leads to
        // Smith~1.mdb. The constructor cannot return a failure, so a caller looks at ok.
        ok = db.Open(fs::path(casePath).replace_extension(".mdb").c_str(), false);
    }
    long Scalar(const std::string& sql)
    {
        _variant_t v;
        // A failed query, a NULL and an empty value all come back as -1, so an expected count of 0
        // still proves that the query ran.
        return db.ExecuteScalar(sql, v) && !v.IsNullOrEmpty() ? static_cast<long>(v.ToInt64()) : -1;
    }
    std::string Text(const std::string& sql)
    {
        _variant_t v;
        return db.ExecuteScalar(sql, v) && !v.IsNullOrEmpty() ? v.ToString() : std::string("<null>");
    }
    CKestrinDB db;
    bool ok = false;
};

TEST(SumProjectConverterParts, DatesIssueNamesAndInterfaceErrors)
{
    // The year is taken as written, so 99 stays 99 and gives 0x00630304. In "7/0/0" the missing
    // day becomes 1 and the year 1900, while all zeros stay 0. With two parts the second is the
    // day, of which the low 8 bits count: 2000 mod 256 = 208.
    struct {
        const char* text;
        uint32_t packed;
    } dates[] = {{"3/4/99", 99u << 16 | 3u << 8 | 4u}, {"0/0/0", 0}, {"7/0/0", 1900u << 16 | 7u << 8 | 1u},
                 {"12/25", 12u << 8 | 25u}, {"1/2", 0}, {"11/2000", 11u << 8 | 2000u % 256u}, {"", 0}};
    for (const auto& d : dates)
        EXPECT_EQ(CSumProjectConverter::ParseSummationDate(d.text), d.packed) << d.text;

    // A leading number goes only when a colon and a space follow it, so "12:Damages" stays whole.
    // A name is cut at 125 characters, and "3: " leaves an empty one.
    struct {
        std::string text;
        std::string name;
    } names[] = {{"12: Damages", "Damages"}, {"12 Damages", "12 Damages"}, {"12:Damages", "12:Damages"},
                 {"Damages: 12", "Damages: 12"}, {std::string(130, 'x'), std::string(125, 'x')}, {"3: ", ""}};
    for (const auto& n : names)
        EXPECT_EQ(CSumProjectConverter::IssueNameOf(n.text), n.name) << n.text;

    // The code is added to 0x80040200: 86 is 0x56 and gives 0x80040256. The sum must stay within
    // 16 bits, so 0xFDFF is the last code with a value of its own and 0xFE00 stops at 0xFFFF. Just
    // the low 16 bits of the code count, which makes 0x10056 the same as 0x56.
    EXPECT_EQ(MakeItfError(86), static_cast<HRESULT>(0x80040256u));
    EXPECT_EQ(MakeItfError(0xFDFF), static_cast<HRESULT>(0x8004FFFFu));
    EXPECT_EQ(MakeItfError(0xFE00), static_cast<HRESULT>(0x8004FFFFu));
    EXPECT_EQ(MakeItfError(0x10056), static_cast<HRESULT>(0x80040256u));
}

TEST_F(SumConversion, AFileIsInUseWhileSomeoneHoldsItOrItCannotBeOpened)
{
    const std::string free = (m_cases / "Free.mdb").string();
    const std::string held = (m_cases / "Held.mdb").string();
    std::ofstream(free) << "db";
    std::ofstream(held) << "db";
    const int fd = ::open(held.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the opened file, not to the process, so it also stands against a
    // second open made by this same test.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(CSumProjectConverter::IsFileInUse(free));
    EXPECT_TRUE(CSumProjectConverter::IsFileInUse(held));
    // A file that cannot be opened counts as in use, even when the reason is that it does not
    // exist.
    EXPECT_TRUE(CSumProjectConverter::IsFileInUse((m_cases / "Missing.mdb").string()));
    // The database of a case file, the extension compared without regard to case.
    EXPECT_FALSE(CSumProjectConverter::IsDatabaseInUse((m_cases / "Free.DUD").string()));
    EXPECT_TRUE(CSumProjectConverter::IsDatabaseInUse((m_cases / "Held.dud").string()));
    // The same locked file, but given by its .mdb name: the check applies to a case file's name,
    // so the answer is false.
    EXPECT_FALSE(CSumProjectConverter::IsDatabaseInUse(held));
    ::close(fd);
    // Closing the descriptor released the lock, and the same question now gets the other answer.
    EXPECT_FALSE(CSumProjectConverter::IsDatabaseInUse((m_cases / "Held.dud").string()));
}

TEST_F(SumConversion, WithoutAnExportObjectOrWhileTheApplicationRunsNothingIsMade)
{
    // With the maker cleared no export object can be made, which is a different error from an
    // object that says it is not ready.
    SetSumExportSourceMaker({});
    EXPECT_EQ(Convert(m_cases.string()), E_UNEXPECTED);
    EXPECT_EQ(ErrorText(), "206:Failed to creaete summation export object.");
    SExportScript running;
    running.ready = false;
    Install(running);
    EXPECT_EQ(Convert(m_cases.string()), E_UNEXPECTED);
    EXPECT_EQ(ErrorText(), "300:Summation application must be closed before conversion.");
    EXPECT_TRUE(Entries(m_cases).empty());
    EXPECT_EQ(m_com.messages.back(), "7 Summation Conversion Session has been prematurely aborted");
}

TEST_F(SumConversion, AnExportBecomesACaseWithTranscriptsIssuesAndAnnotations)
{
    SExportScript script;
    script.xml = FullExport();
    script.busyRounds = 2;
    Install(script);
    ASSERT_EQ(Convert(m_cases.string()), S_OK) << ErrorText();
    // Dots leave the source's name; the case has its link file, database and folders.
    EXPECT_EQ(m_casePath, (m_cases / "Smith.dud").string());
    // The exact list also shows that no ".creating" file is left after a conversion that
    // succeeded.
    EXPECT_EQ(Entries(m_cases), (std::vector<std::string>{"Smith.dir", "Smith.dud", "Smith.mdb"}));
    EXPECT_TRUE(fs::is_directory(m_cases / "Smith.dir" / "Exhibits"));
    EXPECT_TRUE(fs::is_directory(m_cases / "Smith.dir" / "Transcripts"));
    EXPECT_EQ(m_com.finished, "Successfully Imported Summation Case: " + m_source);
    // The missing transcript and the entry without a file are reported, not fatal.
    EXPECT_NE(std::find(m_com.messages.begin(), m_com.messages.end(), "3 Failed to import; missing.txt"),
              m_com.messages.end());
    EXPECT_NE(std::find(m_com.messages.begin(), m_com.messages.end(), "3 Invalid transcript entry."),
              m_com.messages.end());

    SCaseDb c(m_casePath);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.Scalar("SELECT COUNT(*) FROM Transcript"), 1);
    EXPECT_EQ(c.Text("SELECT Name FROM Transcript"), "Smith Day 1");
    // Five standard issues, then the exported ones (an annotation's among them, as the export's
    // issue path reaches them too): "7: Damages" names "Damages", "7 Dwarfs" keeps its digits,
    // "hot fact" is the standard one; colours by ordinal modulo 22.
    EXPECT_EQ(c.Scalar("SELECT COUNT(*) FROM Issue"), 5 + 22) << Logged();
    // The standard issue keeps its own colour, although the exported "hot fact" stands at position
    // 2.
    EXPECT_EQ(c.Scalar("SELECT Color FROM Issue WHERE Name = 'Hot Fact'"), 21);
    EXPECT_EQ(c.Scalar("SELECT Color FROM Issue WHERE Name = 'Follow-up questions'"), 17);
    EXPECT_EQ(c.Scalar("SELECT Color FROM Issue WHERE Name = 'Damages'"), 0);
    EXPECT_EQ(c.Scalar("SELECT Color FROM Issue WHERE Name = '7 Dwarfs'"), 1);
    // "hot fact" adds no row but still uses up its position, so Issue 21 has colour 21 and Issue
    // 22 starts again at 22 mod 22 = 0.
    EXPECT_EQ(c.Scalar("SELECT Color FROM Issue WHERE Name = 'Issue 21'"), 21);
    EXPECT_EQ(c.Scalar("SELECT Color FROM Issue WHERE Name = 'Issue 22'"), 0);
    EXPECT_EQ(c.Scalar("SELECT COUNT(*) FROM Issue WHERE Name = 'hot fact'"), 1);

    // The annotation on the missing transcript is skipped; the others are the import user's.
    ASSERT_EQ(c.Scalar("SELECT COUNT(*) FROM Annotation"), 2);
    EXPECT_EQ(c.Scalar("SELECT COUNT(DISTINCT UserId) FROM Annotation"), 1);
    EXPECT_EQ(c.Text("SELECT u.UserUserName FROM QvUser u JOIN Annotation a ON a.UserId = u.UserId LIMIT 1"),
              "UserTblDefault");
    const long first = c.Scalar("SELECT AnnotationId FROM Annotation WHERE Comments LIKE 'first%'");
    EXPECT_EQ(c.Text("SELECT Comments FROM Annotation WHERE AnnotationId = " + std::to_string(first)),
              "first\r\nsecond");
    // 2:10,3:3 on pages numbered from 1: from index 1 line 10 to index 2 line 3.
    EXPECT_EQ(c.Scalar("SELECT RawLocation1 FROM Annotation WHERE AnnotationId = " + std::to_string(first)),
              static_cast<long>(CTranscriptPoint(1, 10, 0).GetPacked()));
    // The end point takes 255 as its last part where the start takes 0, so the range covers its
    // last line to the end.
    EXPECT_EQ(c.Scalar("SELECT RawLocation2 FROM Annotation WHERE AnnotationId = " + std::to_string(first)),
              static_cast<long>(CTranscriptPoint(2, 3, 255).GetPacked()));
    // "5:10" is too short for a range: @Page and @Line give both ends.
    const long second = c.Scalar("SELECT AnnotationId FROM Annotation WHERE Comments = 'short range'");
    EXPECT_EQ(c.Scalar("SELECT RawLocation1 FROM Annotation WHERE AnnotationId = " + std::to_string(second)),
              static_cast<long>(CTranscriptPoint(1, 7, 0).GetPacked()));
    EXPECT_EQ(c.Scalar("SELECT RawLocation2 FROM Annotation WHERE AnnotationId = " + std::to_string(second)),
              static_cast<long>(CTranscriptPoint(1, 7, 255).GetPacked()));
    // The first names Damages by its numbered text, the hot fact and Type 2 (Rebuttal).
    EXPECT_EQ(c.Scalar("SELECT COUNT(*) FROM IssueAnnotation WHERE AnnotationId = " + std::to_string(first)), 3);
    // The count above says three links in all and this one says three with these names, so
    // together they rule out a fourth.
    EXPECT_EQ(c.Scalar("SELECT COUNT(*) FROM IssueAnnotation ia JOIN Issue i ON i.IssueId = ia.IssueId WHERE "
                       "i.Name IN ('Damages', 'Hot Fact', 'Rebuttal') AND ia.AnnotationId = " +
                       std::to_string(first)),
                3);
    // The second names no issue of the case: no link to an issue 0, and a warning.
    EXPECT_EQ(c.Scalar("SELECT COUNT(*) FROM IssueAnnotation WHERE AnnotationId = " + std::to_string(second)), 0);
    EXPECT_EQ(Lines("names no issue of the case", CXLOG_WARN), 1);
    EXPECT_EQ(Lines("missing.txt, which was not imported", CXLOG_WARN), 1);
}

TEST_F(SumConversion, ANewCaseTakesTheNextFreeNameInTheFolder)
{
    // The link file alone is enough to make the name taken; there is no database or folder beside
    // it.
    std::ofstream((m_cases / "Smith.dud").string()) << "another case";
    SExportScript script;
    script.xml = "<BlazeExport/>";
    Install(script);
    ASSERT_EQ(Convert(m_cases.string()), S_OK) << ErrorText();
    // The suffix goes on the case's name, so the link file and the folder both carry it.
    EXPECT_EQ(m_casePath, (m_cases / "Smith~1.dud").string());
    EXPECT_TRUE(fs::is_directory(m_cases / "Smith~1.dir" / "Transcripts"));
    // An empty export is reported part by part.
    EXPECT_NE(std::find(m_com.messages.begin(), m_com.messages.end(),
                        "3 No transcripts found.  Failed to find transcripts path."),
              m_com.messages.end());
    EXPECT_NE(std::find(m_com.messages.begin(), m_com.messages.end(), "2 No issues found"), m_com.messages.end());
    // A case file named by the caller is made there, with its folders beside it.
    ASSERT_EQ(Convert((m_cases / "Given Name.dud").string(), true, false), S_OK) << ErrorText();
    EXPECT_EQ(m_casePath, (m_cases / "Given Name.dud").string());
    EXPECT_TRUE(fs::is_directory(m_cases / "Given Name.dir" / "Exhibits"));
    EXPECT_TRUE(SCaseDb(m_casePath).ok);
    // A folder that is not there, and a ".dud" whose database is there, are refused.
    EXPECT_EQ(Convert((m_root / "nowhere").string()), static_cast<HRESULT>(0x80090011u));
    // A database without its link file is enough for a refusal, and the check comes before a link
    // file is left behind.
    std::ofstream((m_cases / "Other.mdb").string()) << "a database";
    EXPECT_EQ(Convert((m_cases / "Other.dud").string(), true, false), static_cast<HRESULT>(0x80090011u));
    EXPECT_FALSE(fs::exists(m_cases / "Other.dud"));
}

TEST_F(SumConversion, AFailedExportOrAnExistingCaseLeavesNothingNew)
{
    // One row for each way the export fails: two statuses with texts of their own, and an
    // application that stays busy. The last needs the converter to give up after some number of
    // rounds, or the test would not end.
    struct {
        int32_t status;
        int busy;
        const char* text;
    } cases[] = {{-5, 0, "215:Failed to extract summation issue data."},
                 {-3, 0, "210:Failed to extract summation data."},
                 {0, -1, "204:Failed to open summation. Summation did not respond."}};
    for (const auto& c : cases) {
        SExportScript script;
        script.status = c.status;
        script.busyRounds = c.busy;
        Install(script);
        EXPECT_EQ(Convert(m_cases.string()), E_UNEXPECTED) << c.text;
        EXPECT_EQ(ErrorText(), c.text);
        EXPECT_EQ(m_com.messages.back(), "12 Failed to retrieve data from summation.");
        EXPECT_EQ(Entries(m_cases), std::vector<std::string>()) << c.text << Logged();
    }
    // The source must be there to be opened.
    Install(SExportScript());
    // Convert reads the source from the member, so the real one is kept and put back for the
    // conversions below.
    const std::string source = m_source;
    m_source = (m_root / "gone.sum").string();
    EXPECT_EQ(Convert(m_cases.string()), E_UNEXPECTED);
    EXPECT_EQ(ErrorText(), "203:Failed to open summation.");
    m_source = source;

    // An existing case is refused with the user error and keeps what it had.
    SExportScript script;
    script.xml = "<BlazeExport/>";
    Install(script);
    ASSERT_EQ(Convert(m_cases.string()), S_OK);
    const std::string existing = m_casePath;
    const auto before = Entries(m_cases);
    // The caller asks for no new case and names one that exists. The refusal must not clean up as
    // a failed new conversion does, since the files belong to the earlier case.
    EXPECT_EQ(Convert(existing, false, false), MakeItfError(86));
    EXPECT_EQ(Entries(m_cases), before);
    EXPECT_TRUE(SCaseDb(existing).ok);
}

TEST_F(SumConversion, AKilledConversionIsTakenBackByTheNext)
{
    SExportScript script;
    script.xml = FullExport();
    Install(script);
    // The steps follow the order of the conversion, from a link file alone to a case with all its
    // rows, so each kill leaves a different amount behind.
    for (const char* step : {"summation link written", "summation database created", "summation folders created",
                             "summation transcripts", "summation issues", "summation annotations"}) {
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] { Convert(m_cases.string()); })) << step;
        EXPECT_TRUE(fs::exists(m_cases / "Smith.dud.creating")) << step;
        // The next conversion adopts the leftover: the same name, made whole.
        ASSERT_EQ(Convert(m_cases.string()), S_OK) << step << ErrorText();
        // Had the leftover counted as somebody's case, the new one would be called Smith~1.
        EXPECT_EQ(m_casePath, (m_cases / "Smith.dud").string()) << step;
        EXPECT_EQ(Entries(m_cases), (std::vector<std::string>{"Smith.dir", "Smith.dud", "Smith.mdb"})) << step;
        SCaseDb c(m_casePath);
        // Two and not four: rows written before the kill are not kept beside those of the second
        // conversion.
        EXPECT_EQ(c.Scalar("SELECT COUNT(*) FROM Annotation"), 2) << step;
        c.db.Close();
        // Each step needs an empty folder, because a finished Smith case would push the next
        // conversion to another name. The database is closed before its file is removed.
        fs::remove_all(m_cases);
        fs::create_directories(m_cases);
    }
}

} // namespace
