// The PDF printer on a scripted kit (the calls in order, the options by number, profiles added,
// activated, restored and deleted, each failure with its box and log line) and on the real kit
// (a callback's three pages land at the profile's path, the decorators run in order).
#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/CPdfPrinter.h"
#include "qvadmin/printing/CPreviewHandler.h"

#include <gtest/gtest.h>
#include <poppler.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;
using PdfPrinter::IPdfPrinterKit;

namespace {

// Runs the PDF printer against two kits: a scripted one that logs its calls and answers with
// preset results, and the real one that writes a file. Recorder installs the scripted kit, the
// message box function and a memory log for its own lifetime, so a test declares it before its
// printer and reads calls, boxes and log lines afterwards. These hooks are process-wide and have
// to be put back for the next test. With the real kit the tests look at the page count of the
// resulting file and at the order in which decorators and listener were called.
class ScriptedKit : public IPdfPrinterKit {
public:
    // Points at the recorder's list because the kit is handed over to the printer: the calls must
    // still be readable after both are gone.
    std::vector<std::string>* calls;
    int initResult = 0, addResult = 0;
    // When false, AddProfile can answer 0 and still leave the id unset.
    bool giveId = true;
    // The profile that was active before the printer came; unset makes GetActiveProfile answer -1.
    std::optional<std::string> active;
    explicit ScriptedKit(std::vector<std::string>* log) : calls(log) {}
    void Log(const std::string& s) { calls->push_back(s); }
    int Initialize(const std::string& p) override
    {
        Log("Initialize " + p);
        return initResult;
    }
    int GetActiveProfile(std::optional<std::string>& id) override
    {
        Log("GetActiveProfile");
        id = active;
        return active ? 0 : -1;
    }
    int AddProfile(const std::string& name, int, std::optional<std::string>& id) override
    {
        Log("AddProfile " + name);
        if (giveId && addResult >= 0)
            id = "{new}";
        return addResult;
    }
    int LoadProfile(const std::string& id) override
    {
        Log("LoadProfile " + id);
        return 0;
    }
    int SetOptionString(int o, const std::string& v) override
    {
        Log("text " + std::to_string(o) + "=" + v);
        return 0;
    }
    int SaveProfile() override
    {
        Log("SaveProfile");
        return 0;
    }
    int SetActiveProfile(const std::optional<std::string>& id) override
    {
        Log("SetActiveProfile " + id.value_or("none"));
        return 0;
    }
    int DeleteProfile(const std::string& id) override
    {
        Log("DeleteProfile " + id);
        return 0;
    }
    int RegisterEventWindow(uintptr_t w) override
    {
        Log("RegisterEventWindow " + std::to_string(w));
        return 0;
    }
    int UnregisterEventWindow() override
    {
        Log("UnregisterEventWindow");
        return 0;
    }
    int SetOptionNumber(int o, int32_t v) override
    {
        Log("number " + std::to_string(o) + "=" + std::to_string(v));
        return 0;
    }
    int SetOptionBool(int o, bool v) override
    {
        Log("bool " + std::to_string(o) + "=" + (v ? "yes" : "no"));
        return 0;
    }
    // Answers without logging, as does the wait below, so neither can appear in the expected
    // lists.
    int RegisterFileSavedEvent() override { return 0; }
    int WaitForFileSaved(uint32_t, bool& timedOut) override
    {
        timedOut = false;
        return 0;
    }
    int BeginNamedOutput() override
    {
        // Logged as a bare number, like EndNamedOutput with 53 and ReleasePrinter with 133. The
        // expected lists hold 52 and 53 only for named output, and 133 in no case.
        Log("52");
        return 0;
    }
    int EndNamedOutput() override
    {
        Log("53");
        return 0;
    }
    int ReleasePrinter(const std::string&) override
    {
        Log("133");
        return 0;
    }
};

struct Recorder {
    std::vector<std::string> calls;
    std::vector<std::string> boxes;
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
    // Read when the printer asks for its kit, not when the recorder is built, so a test can set it
    // after declaring the recorder.
    std::function<void(ScriptedKit&)> setup;
    Recorder()
    {
        CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
        // The function keeps a pointer to this recorder, so the recorder must outlive its printers
        // and the destructor must take the function out again.
        CPdfPrinter::SetKitFactory([this](std::unique_ptr<IPdfPrinterKit>& kit) {
            auto k = std::make_unique<ScriptedKit>(&calls);
            if (setup)
                setup(*k);
            kit = std::move(k);
            return 0;
        });
        XSetMessageBoxFn([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            // Yes to each box; DisplayPdf goes on to the viewer after this answer.
            return XID_YES;
        });
        CPdfPrinter::SetPollInterval(1);
    }
    ~Recorder()
    {
        CPdfPrinter::SetKitFactory(nullptr);
        XSetMessageBoxFn(nullptr);
        CPdfPrinter::SetPollInterval(1000);
        CCXLogger::Destroy();
    }
    bool Logged(const std::string& text) const
    {
        for (const auto& line : sink->Lines())
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const auto& line : sink->Lines())
            n += line.text.find(text) != std::string::npos;
        return n;
    }
};

// The options of the named road up to the folder, which ties a test using this list to an output
// path in /out/. The two file name options, 104 and 66, come between this list and the tail.
const std::vector<std::string> kOptions = {
    "number 14=1", "bool 41=no", "number 101=1", "number 260=3", "text 103=/out/"};
const std::vector<std::string> kOptionsTail = {"number 108=3", "bool 9=yes", "bool 54=yes", "number 55=1",
                                               "number 56=75", "bool 63=yes", "number 65=9", "number 40=1"};

} // namespace

TEST(PdfPrinter, PathAndPageCount)
{
    TempHome home;
    CPdfPrinter printer(nullptr, "ZH Nova Pdf Print Profile", {}, nullptr, false, nullptr);
    printer.SetPdfPath("/out/report.pdf");
    EXPECT_EQ(printer.OutputFolder(), "/out/");
    EXPECT_EQ(printer.OutputFileName(), "report.pdf");
    EXPECT_EQ(printer.OutputPath(), "/out/report.pdf");
    // Before a page count is known the wait is the largest 32-bit value. Three pages give 10000
    // and twenty give 20000, which fits 1000 a page with a floor of 10000.
    EXPECT_EQ(printer.WaitTimeout(), 0xFFFFFFFFu);
    printer.SetPageCount(3);
    EXPECT_EQ(printer.WaitTimeout(), 10000u);
    printer.SetPageCount(20);
    EXPECT_EQ(printer.WaitTimeout(), 20000u);
    // These are beginnings of sentences: DisplayPdf adds " PDF file ", the path and a full stop. A
    // code without its own text, such as 99, is named by number.
    EXPECT_EQ(CPdfPrinter::OpenFailureText(31), "A viewer is not associated with opening");
    EXPECT_EQ(CPdfPrinter::OpenFailureText(5), "Access denied opening");
    EXPECT_EQ(CPdfPrinter::OpenFailureText(2), "Unable to locate");
    EXPECT_EQ(CPdfPrinter::OpenFailureText(99), "Error 99 attempting to open");
}

TEST(PdfPrinter, ReportRoadsAndTheirOptionOrder)
{
    {
        Recorder r;
        r.setup = [](ScriptedKit& k) { k.active = "{old}"; };
        {
            // The inner scope ends the printer before the lists are compared, so calls made while
            // it is destroyed are counted as well.
            CPdfPrinter printer(nullptr, "ZH Nova Pdf Print Profile", {}, nullptr, false, nullptr);
            printer.SetPdfPath("/out/report.pdf");
            printer.SetNamedOutput(true);
            ASSERT_TRUE(printer.PrintPDF(77));
        }
        // The active profile is asked for before the new one is added, since its id is needed at
        // the end to restore it.
        std::vector<std::string> expected = {"Initialize Varnholt Software Suite PDF Printer", "GetActiveProfile",
                                             "AddProfile ZH Nova Pdf Print Profile", "LoadProfile {new}"};
        expected.insert(expected.end(), kOptions.begin(), kOptions.end());
        expected.push_back("text 104=report.pdf");
        expected.push_back("text 66=report.pdf");
        expected.insert(expected.end(), kOptionsTail.begin(), kOptionsTail.end());
        // The old profile is made active again before the new one is deleted, so the deleted
        // profile is no longer the active one.
        for (const char* c : {"SaveProfile", "SetActiveProfile {new}", "RegisterEventWindow 77", "52",
                              "SetActiveProfile {old}", "DeleteProfile {new}", "53", "UnregisterEventWindow"})
            expected.push_back(c);
        EXPECT_EQ(r.calls, expected);
    }
    {
        // Unnamed with an active profile: no profile added, no option changed.
        Recorder r;
        r.setup = [](ScriptedKit& k) { k.active = "{old}"; };
        {
            CPdfPrinter printer(nullptr, "P", {}, nullptr, false, nullptr);
            ASSERT_TRUE(printer.PrintPDF(5));
        }
        EXPECT_EQ(r.calls, (std::vector<std::string>{"Initialize Varnholt Software Suite PDF Printer",
                                                     "GetActiveProfile", "RegisterEventWindow 5",
                                                     "UnregisterEventWindow"}));
    }
    {
        // Unnamed without one: a profile that only sets option 66 to "[F]".
        Recorder r;
        {
            CPdfPrinter printer(nullptr, "P", {}, nullptr, false, nullptr);
            ASSERT_TRUE(printer.PrintPDF(5));
        }
        // With no named output the 52 and 53 calls are missing. Since no profile was active, the
        // restore passes an unset id, and only then is the added profile deleted.
        EXPECT_EQ(r.calls, (std::vector<std::string>{
                               "Initialize Varnholt Software Suite PDF Printer", "GetActiveProfile", "AddProfile P",
                               "LoadProfile {new}", "text 66=[F]", "SaveProfile", "SetActiveProfile {new}",
                               "RegisterEventWindow 5", "SetActiveProfile none", "DeleteProfile {new}",
                               "UnregisterEventWindow"}));
    }
}

TEST(PdfPrinter, FailuresWithTheirBoxesAndLogLines)
{
    const std::string first =
        "The PDF writer cannot print the document. Reinstalling the printer driver may resolve this issue.";
    struct Case {
        std::function<void(ScriptedKit&)> setup;
        bool named;
        std::string log;
    } cases[] = {
        {[](ScriptedKit& k) { k.initResult = 1; }, true, "Nova API Initialize returned 1"},
        {[](ScriptedKit& k) { k.addResult = -2147467259; }, true, "Nova API AddProfile returned -2147467259"},
        // The unnamed road's failing AddProfile no longer answers true.
        {[](ScriptedKit& k) { k.addResult = -5; }, false, "Nova API AddProfile returned -5"},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.setup = c.setup;
        CPdfPrinter printer(nullptr, "P", {}, nullptr, false, nullptr);
        printer.SetPdfPath("/out/a.pdf");
        printer.SetNamedOutput(c.named);
        EXPECT_FALSE(printer.PrintPDF(1)) << c.log;
        ASSERT_EQ(r.boxes.size(), 1u) << c.log;
        // For initResult 1 the box is the shared sentence, a blank line and "For technical
        // support:  Nova API Initialize returned 1."; the same words about the call must be found
        // in the log.
        EXPECT_EQ(r.boxes[0], first + "\r\n\r\nFor technical support:  " + c.log + ".");
        EXPECT_TRUE(r.Logged(c.log)) << c.log;
    }
    // The named road's missing id with result 0 ends quietly.
    Recorder quiet;
    quiet.setup = [](ScriptedKit& k) { k.giveId = false; };
    CPdfPrinter printer(nullptr, "P", {}, nullptr, false, nullptr);
    printer.SetNamedOutput(true);
    EXPECT_TRUE(printer.PrintPDF(1));
    EXPECT_TRUE(quiet.boxes.empty());
    // A library exception and an unknown one, on the real kit.
    Recorder other;
    TempHome home;
    // Must come after the recorder, whose constructor installed the scripted kit; null brings back
    // the real one while boxes and log are still captured.
    CPdfPrinter::SetKitFactory(nullptr);
    CPdfPrinter thrower(nullptr, "P", [](gdi::HDC) -> bool { ThrowCXExceptionFn(1, "Font gone", __FILE__, __LINE__, "%s", ""); },
                        nullptr, false, nullptr);
    thrower.SetPdfPath(home.File("thrown.pdf"));
    EXPECT_FALSE(thrower.Print());
    ASSERT_EQ(other.boxes.size(), 1u);
    EXPECT_EQ(other.boxes[0], "The PDF writer cannot print the document.\r\n\r\nFont gone.");
    other.boxes.clear();
    // This printer has an empty callback where the one before had a lambda; Print must then fail
    // with the general box and log an unknown exception.
    CPdfPrinter empty(nullptr, "P", {}, nullptr, false, nullptr);
    empty.SetPdfPath(home.File("empty.pdf"));
    EXPECT_FALSE(empty.Print());
    EXPECT_EQ(other.boxes, (std::vector<std::string>{first}));
    EXPECT_TRUE(other.Logged("Unexpected unknown exception while printing as pdf."));
}

namespace {

// Two decorators writing what they are asked, in turn, into one log.
class LoggingDecorator : public QvImage::IPDFDecorator {
public:
    // Keeps a reference to the log of OrderDecorators below, so it must not run after that manager
    // is gone.
    LoggingDecorator(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Decorate(QvImage::IPDFDecoratedDocument&) override { m_log.push_back(m_name + " source"); }
    bool Finish(const char* pdfPath) override
    {
        m_log.push_back(m_name + " " + fs::path(pdfPath).filename().string());
        return true;
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class OrderDecorators : public QvImage::CPDFDecoratorMgr {
public:
    std::vector<std::string> log;
    OrderDecorators()
    {
        AddDecorator(std::make_shared<LoggingDecorator>(log, "first"));
        AddDecorator(std::make_shared<LoggingDecorator>(log, "second"));
    }
};

class StatusListener : public IPreviewListener {
public:
    std::vector<std::string> seen;
    void OnStatusText(const std::string& t) override { seen.push_back(t); }
    void OnValue(int) override {}
    void OnFinished() override { seen.push_back("finished"); }
    void OnOther(int) override {}
};

int PdfPages(const fs::path& path)
{
    std::string uri = "file://" + path.string();
    GError* error = nullptr;
    PopplerDocument* doc = poppler_document_new_from_file(uri.c_str(), nullptr, &error);
    if (!doc) {
        g_clear_error(&error);
        return -1;
    }
    int n = poppler_document_get_n_pages(doc);
    g_object_unref(doc);
    return n;
}

} // namespace

TEST(PdfPrinter, RealKitCallbackPagesLandAtTheProfilePathAndDecoratorsRun)
{
    TempHome home;
    // No recorder here, so the test shortens the polling itself and puts 1000 back at its end.
    CPdfPrinter::SetPollInterval(1);
    fs::path out = fs::path(home.Path()) / "bundle.pdf";
    auto decorators = std::make_shared<OrderDecorators>();
    CPreviewHandler source;
    auto listener = std::make_shared<StatusListener>();
    source.AddListener(listener);
    CPdfPrinter printer(PdfPrinter::kPrinterName, "Bundle profile",
                        [](gdi::HDC dc) {
                            // The callback opens and closes each page itself; its three pages
                            // match SetPageCount below and the count read back from the file.
                            for (int i = 0; i < 3; ++i) {
                                dc->StartPage();
                                dc->TextOut(100, 100, "page", 4);
                                dc->EndPage();
                            }
                            return true;
                        },
                        decorators, true, &source);
    printer.SetPdfPath(out.string());
    printer.SetPageCount(3);
    EXPECT_TRUE(printer.Print());
    EXPECT_EQ(PdfPages(out), 3);
    // Both decorators see the source before either gets the finished file; within each step they
    // run in the order they were added.
    EXPECT_EQ(decorators->log, (std::vector<std::string>{"first source", "second source", "first bundle.pdf",
                                                         "second bundle.pdf"}));
    EXPECT_EQ(listener->seen, (std::vector<std::string>{"Finalizing PDF Transcript Bundle...", "finished"}));
    EXPECT_FALSE(printer.ProfileAdded());  // released: the profile is gone again
    CPdfPrinter::SetPollInterval(1000);
}

TEST(PdfPrinter, CallbackFalseSkipsTheWaitAndAnUnreadableFileFails)
{
    Recorder r;
    TempHome home;
    CPdfPrinter::SetKitFactory(nullptr);
    {
        auto decorators = std::make_shared<OrderDecorators>();
        CPdfPrinter printer(nullptr, "P", [](gdi::HDC) { return false; }, decorators, false, nullptr);
        printer.SetPdfPath(home.File("never.pdf"));
        EXPECT_FALSE(printer.Print());
        // A false from the callback ends the print early: no decorator is asked, and no line about
        // waiting for the file is logged.
        EXPECT_TRUE(decorators->log.empty());
        EXPECT_EQ(r.Count("File is not available yet: "), 0);
        EXPECT_TRUE(r.Logged("PDF Printer Error -- never.pdf"));
    }
    // Without a component there is no file to wait for.
    CPdfPrinter printer(nullptr, "P", {}, nullptr, false, nullptr);
    EXPECT_FALSE(printer.FileSaved());
}

TEST(PdfPrinter, FileSavedPollsTenTimes)
{
    Recorder r;
    r.setup = [](ScriptedKit&) {};
    CPdfPrinter printer(nullptr, "P", {}, nullptr, false, nullptr);
    // The folder does not exist, so the file cannot be opened and each of the ten tries fails.
    printer.SetPdfPath("/nonexistent-folder/locked.pdf");
    ASSERT_TRUE(printer.PrintPDF(1));  // makes the component
    EXPECT_FALSE(printer.FileSaved());
    EXPECT_EQ(r.Count("File is not available yet: "), 10);
    EXPECT_TRUE(r.Logged("File is not available yet: 10"));
    EXPECT_TRUE(r.Logged("File is not available yet: 1\t") || r.Logged("File is not available yet: 1"));
    EXPECT_TRUE(r.Logged("Failed to open PDF file: /nonexistent-folder/locked.pdf"));
}

TEST(PdfPrinter, DisplayOpensTheViewerAndNamesItsFailure)
{
    Recorder r;
    // 31 is the code for which OpenFailureText answers "A viewer is not associated with opening",
    // the start of the second box.
    CPdfPrinter::SetOpener([](const std::string&, const std::string&) { return 31; });
    CPdfPrinter printer(nullptr, "P", {}, nullptr, false, nullptr);
    printer.SetPdfPath("/out/report.pdf");
    printer.DisplayPdf();
    EXPECT_EQ(r.boxes, (std::vector<std::string>{"Would you like to view the created PDF file now?",
                                                 "A viewer is not associated with opening PDF file /out/report.pdf."}));
    // The recorder does not reset the opener, so it must be done here before later tests run.
    CPdfPrinter::SetOpener(nullptr);
}
