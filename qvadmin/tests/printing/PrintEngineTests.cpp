// The print engine on a scripted printer system and the recording context: page order with
// copies, collation, real and manual duplex; capabilities and their overrides; error states
// and texts; the per-printer settings; the progress bar.
#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/CFileDialogNoMFC.h"
#include "qvadmin/printing/CPrintEngine.h"
#include "qvadmin/printing/IPrinterSystem.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gdi;
using Kind = RecordedCall::Kind;

namespace {

// Answers each call of the engine from public fields. A test sets a field or a failure flag before
// it calls the engine, then reads `lastMode` and `lastOutput` to see what the device was opened
// with.
class ScriptedPrinters : public IPrinterSystem {
public:
    std::string defaultPrinter = "office";
    print::PrinterCapabilities caps;
    // Each flag fails one step alone. The steps run in the order open, capabilities, device
    // context, so an earlier flag has to be cleared before a later failure can show.
    bool openFails = false, capsFail = false, defaultsFail = false, dcFails = false;
    print::DevMode lastMode;
    std::string lastOutput;
    ScriptedPrinters() { caps.metrics = DeviceMetrics::ForPaper(8.5, 11, 100, 0.25); }

    std::vector<std::string> Printers() override { return {"office", "duplexer"}; }
    bool GetDefaultPrinter(std::string& name) override
    {
        // Clearing `defaultPrinter` is how a test gets a system without a default printer: the
        // empty name makes this return false.
        name = defaultPrinter;
        return !name.empty();
    }
    std::unique_ptr<DeviceContext> CreateIC(const std::string&, const print::DevMode*) override
    {
        return std::make_unique<CRecordingDC>(caps.metrics);
    }
    bool OpenPrinter(const std::string&) override { return !openFails; }
    bool GetCapabilities(const std::string&, print::PrinterCapabilities& c) override
    {
        // The capabilities are copied even when the call reports failure, so only the return value
        // tells the engine to stop.
        c = caps;
        return !capsFail;
    }
    bool GetDocumentDefaults(const std::string& device, print::DevMode& mode) override
    {
        mode = print::DevMode{};
        // At most size - 1 bytes are copied, so a longer name is cut and the last byte stays as
        // the fresh `DevMode` left it.
        std::strncpy(mode.deviceName, device.c_str(), sizeof mode.deviceName - 1);
        return !defaultsFail;
    }
    std::unique_ptr<DeviceContext> CreateDC(const std::string&, const print::DevMode& mode,
                                            const std::string& output) override
    {
        // Recorded before the failure check, so the requested mode can be read even when no
        // context is returned.
        lastMode = mode;
        lastOutput = output;
        return dcFails ? nullptr : std::make_unique<CRecordingDC>(caps.metrics);
    }
    // A fixed code, so that the error text that carries it can be compared whole.
    unsigned LastError() override { return 1801; }
};

// Draws nothing on a page but its own number, so `Sequence` can read the page order back from the
// recorded texts. The `drawn` list adds what the recording can't show: which pages were passed as
// back sides.
class PageEngine : public CPrintEngine {
public:
    std::vector<std::pair<int, bool>> drawn;
    bool OnPrintPage(HDC dc, int index, bool back, int) override
    {
        // The index is zero-based while `PrintPages` takes page numbers from 1, so page 5 arrives
        // as index 4. Blank filler pages don't come through here; otherwise they would carry a
        // number.
        drawn.emplace_back(index + 1, back);
        std::string label = std::to_string(index + 1);
        dc->TextOut(0, 0, label.data(), static_cast<int>(label.size()));
        return true;
    }
};

// The pages of the job as "1 2 _ | 3" (a blank page "_", a new job "|", an abort "X").
std::string Sequence(const CRecordingDC& dc)
{
    std::string out;
    // Tells whether text came since the last StartPage. Without the reset there, a blank page
    // would repeat the label of the page before it.
    bool text = false;
    std::string label;
    int docs = 0;
    for (const RecordedCall& c : dc.Calls()) {
        switch (c.kind) {
        case Kind::StartDoc:
            // The count is tested before it is raised, so the first job adds no separator and each
            // later one does.
            if (docs++)
                out += "| ";
            break;
        case Kind::StartPage: text = false; break;
        case Kind::Text: text = true; label = c.text; break;
        case Kind::EndPage: out += (text ? label : "_") + " "; break;
        case Kind::AbortDoc: out += "X "; break;
        default: break;
        }
    }
    // Every page and abort ends in a space; the last one is dropped here. The check is needed
    // because `pop_back` on an empty string is undefined.
    if (!out.empty())
        out.pop_back();
    return out;
}

// Takes the place of the message box for its lifetime and records each text. The installed
// function holds `this`, so the object must stay where it was built, and the destructor has to
// remove the function.
struct Boxes {
    std::vector<std::string> texts;
    // Read at the time a box is shown, so a test may change it after construction.
    int answer = XID_OK;
    Boxes()
    {
        XSetMessageBoxFn([this](const std::string& text, const std::string&, unsigned) {
            texts.push_back(text);
            return answer;
        });
    }
    ~Boxes() { XSetMessageBoxFn(nullptr); }
};

// Declare it before the engine in a test: locals end in reverse order, so the engine is gone
// before the printer system is taken away. The system and the message box function are
// process-wide, so two fixtures must not overlap.
struct Fixture {
    TempHome home;
    ScriptedPrinters printers;
    Boxes boxes;
    CRecordingDC dc{DeviceMetrics::ForPaper(8.5, 11, 100, 0.25)};
    Fixture() { SetPrinterSystem(&printers); }
    ~Fixture() { SetPrinterSystem(nullptr); }
};

} // namespace

// Sides go by position in the range and not by page number: for 2 to 4 the back side is page 3.
// Real duplex without collation repeats whole sheets (1 2 1 2), while manual duplex repeats single
// sides (2 2). Manual duplex prints the backs as a first job, asks for the sheets to be turned,
// then prints the fronts.
TEST(PrintEngine, PageOrderTable)
{
    struct Case {
        const char* name;
        int from, to, copies;
        bool collate;
        int autoDuplex, manual, reverse, forceDuplex;
        // In the notation of `Sequence`. With three pages the second sheet has no back, so manual
        // duplex feeds it a blank: "2 _ | 1 3". Reversing changes only the order of the first job:
        // "_ 2 | 1 3".
        const char* expected;
        const char* backs;  // the pages drawn as back sides
    } cases[] = {
        {"copies collated", 1, 3, 2, true, 0, 0, 0, 0, "1 2 3 1 2 3", ""},
        {"copies not collated", 1, 3, 2, false, 0, 0, 0, 0, "1 1 2 2 3 3", ""},
        {"real duplex pairs, blank filler", 1, 3, 2, false, 1, 0, 0, 0, "1 2 1 2 3 _ 3 _", "2 2"},
        {"odd count with duplex active", 1, 3, 2, true, 1, 0, 0, 0, "1 2 3 _ 1 2 3 _", "2 2"},
        {"forced duplex counts as active", 2, 4, 1, true, 0, 0, 0, 1, "2 3 4 _", "3"},
        {"manual duplex", 1, 3, 1, true, 0, 1, 0, 0, "2 _ | 1 3", "2"},
        {"manual duplex, reverse", 1, 3, 1, true, 0, 1, 1, 0, "_ 2 | 1 3", "2"},
        {"manual duplex, four pages reversed", 1, 4, 1, true, 0, 1, 1, 0, "4 2 | 1 3", "4 2"},
        {"manual duplex, one page", 5, 5, 1, true, 0, 1, 0, 0, "5", ""},
        {"manual duplex, two copies not collated", 1, 3, 2, false, 0, 1, 0, 0, "2 2 _ _ | 1 1 3 3", "2 2"},
    };
    for (const Case& c : cases) {
        // A new context for each case, since the recorded calls add up.
        Fixture f;
        PageEngine engine;
        engine.m_copies = c.copies;
        engine.m_collate = c.collate;
        engine.m_autoDuplex = c.autoDuplex;
        engine.m_manualDuplex = c.manual;
        engine.m_manualDuplexReverse = c.reverse;
        engine.m_forceDuplex = c.forceDuplex;
        // The result is 1 for a finished job and 0 for one that was cancelled or failed.
        EXPECT_EQ(engine.PrintPages(nullptr, "doc", &f.dc, c.from, c.to, true, true, 1), 1) << c.name;
        EXPECT_EQ(Sequence(f.dc), c.expected) << c.name;
        std::string backs;
        for (const auto& [page, back] : engine.drawn)
            if (back)
                backs += (backs.empty() ? "" : " ") + std::to_string(page);
        EXPECT_EQ(backs, c.backs) << c.name;
        // Manual duplex makes two jobs with one question between them, but only if there is more
        // than one page. The case from 5 to 5 stays a single job without a question.
        EXPECT_EQ(f.dc.CallsOf(Kind::EndDoc).size(), c.manual && c.to > c.from ? 2u : 1u) << c.name;
        EXPECT_EQ(f.boxes.texts.size(), c.manual && c.to > c.from ? 1u : 0u) << c.name;
    }
}

TEST(PrintEngine, ManualDuplexCancelledAtTheQuestionAbortsTheJob)
{
    Fixture f;
    f.boxes.answer = XID_CANCEL;
    PageEngine engine;
    engine.m_manualDuplex = 1;
    EXPECT_EQ(engine.PrintPages(nullptr, "doc", &f.dc, 1, 3, true, true, 1), 0);
    // The backs of pages 1 to 3 are already out when the question comes. The abort follows them,
    // and no "|" shows that the second job never started.
    EXPECT_EQ(Sequence(f.dc), "2 _ X");
    ASSERT_EQ(f.boxes.texts.size(), 1u);
    EXPECT_EQ(f.boxes.texts[0], "Please remove all the printed pages from the printer's output tray, and return them "
                                "to the top of the paper tray.");
}

// Both a refusal and a cancel return 0; they differ in the box and the log line. Only a refusal
// shows the error text and logs "StartPrintJob failed.", since someone who cancels already knows
// the outcome.
TEST(PrintEngine, AJobThePrinterRefusesFailsAndIsShownWhereACancelIsSilent)
{
    const std::string refused = "Insufficient disk space or memory to complete the print job, or the printer is not "
                                "available.";
    struct Case {
        const char* name;
        bool refuseFirst;   // the first job is refused; else the second of manual duplex
        int answer;         // to the manual-duplex question
        int result;
        // Manual duplex of pages 1 to 4 has two backs. A count of 2 therefore means that the first
        // job ran and no front was started.
        size_t pages;       // started
        std::vector<std::string> boxes;
        int failedLines;    // "StartPrintJob failed." logged
    } cases[] = {
        {"refused at once", true, XID_OK, 0, 0, {refused}, 1},
        {"fronts refused", false, XID_OK, 0, 2, {"manual", refused}, 1},
        {"cancelled at the question", false, XID_CANCEL, 0, 2, {"manual"}, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto sink = std::make_shared<CCXMemorySink>();
        CCXLogger::InitLoggerWithSink(sink, CXLOG_ERROR);
        std::vector<std::string> boxes;
        // Replaces the function that `Boxes` installed, so the fixture's own list stays empty
        // here. The destructor of `Boxes` removes this one as well.
        XSetMessageBoxFn([&](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text == refused ? text : "manual");
            // The first job has to start normally, so the refusal is set only while the question
            // is open. It is set in the cancel case too, where the expected 0 log lines prove that
            // no second job was tried.
            if (text != refused && !c.refuseFirst)
                f.dc.SetStartDocResult(0);  // the printer goes away while the pages are turned
            return c.answer;
        });
        if (c.refuseFirst)
            f.dc.SetStartDocResult(-1);
        PageEngine engine;
        engine.m_manualDuplex = c.refuseFirst ? 0 : 1;
        EXPECT_EQ(engine.PrintPages(nullptr, "doc", &f.dc, 1, 4, true, true, 1), c.result) << c.name;
        EXPECT_EQ(f.dc.CallsOf(Kind::StartPage).size(), c.pages) << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
        int failed = 0;
        // Each comparison adds 0 or 1, so this counts the matching lines.
        for (const auto& line : sink->Lines())
            failed += line.text.find("StartPrintJob failed.") != std::string::npos;
        EXPECT_EQ(failed, c.failedLines) << c.name;
    }
    // Puts a fresh sink in place of the last case's, so later log lines don't go to that one.
    CCXLogger::InitLoggerWithSink(std::make_shared<CCXMemorySink>(), CXLOG_ERROR);
}

TEST(PrintEngine, AFailingPageStopsAndAbortsAndAnEmptyPageIsNotMarked)
{
    Fixture f;
    PageEngine engine;
    // Ending the first page fails. One StartPage and one AbortDoc mean that pages 2 and 3 were not
    // tried, and unlike a refused job this shows no box.
    f.dc.SetEndPageResult(-1);
    EXPECT_EQ(engine.PrintPages(nullptr, "doc", &f.dc, 1, 3, true, true, 1), 0);
    EXPECT_EQ(f.dc.CallsOf(Kind::StartPage).size(), 1u);
    EXPECT_EQ(f.dc.CallsOf(Kind::AbortDoc).size(), 1u);
    EXPECT_TRUE(f.boxes.texts.empty());
    // No dot or line is drawn on a page beside what the page itself draws.
    EXPECT_TRUE(f.dc.CallsOf(Kind::Line).empty());
}

TEST(PrintEngine, CancellingThePrintToFileDialogCancelsSilently)
{
    Fixture f;
    PageEngine engine;
    engine.m_printToFile = true;
    std::string title, filter;
    bool asked = false, save = false;
    // The function writes to locals of this test, so it has to be removed before they go out of
    // scope. Returning false stands for a cancelled dialog.
    SetPrintFileChooser([&](bool s, const std::string& t, const std::string& fl, const std::string&, std::string&) {
        asked = true;
        save = s;
        title = t;
        filter = fl;
        return false;
    });
    EXPECT_EQ(engine.PrintPages(nullptr, "doc", &f.dc, 1, 2, true, true, 1), 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(save);  // a save dialog that can name a new file
    EXPECT_EQ(title, "Print to file");
    EXPECT_EQ(filter, "Printer Files (*.prn)|*.prn");
    // The file is asked for before any page starts, so a cancel leaves nothing printed.
    EXPECT_TRUE(f.dc.CallsOf(Kind::StartPage).empty());
    EXPECT_TRUE(f.boxes.texts.empty());
    SetPrintFileChooser(nullptr);
}

// Device copies times engine copies is 3 in every row; if both sides made them, 9 would come out.
// A printer that can't collate gets a single copy when collation is wanted, but without collation
// that ability doesn't matter. Forcing several copies to the device overrides its limits, and
// forcing single copies overrides that in turn.
TEST(PrintEngine, CopiesGoToThePrinterOnlyWhenItMakesMoreThanTen)
{
    struct Case {
        int maxCopies;
        bool collate, canCollate;
        int forceMulti, forceSingle;
        int deviceCopies, engineCopies;
    } cases[] = {
        {10, true, true, 0, 0, 1, 3},    {9999, true, true, 0, 0, 3, 1},  {9999, true, false, 0, 0, 1, 3},
        {9999, false, false, 0, 0, 3, 1}, {5, true, false, 1, 0, 3, 1},   {9999, true, true, 1, 1, 1, 3},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.printers.caps.maxCopies = c.maxCopies;
        f.printers.caps.collate = c.canCollate;
        PageEngine engine;
        engine.m_copies = 3;
        engine.m_collate = c.collate;
        engine.m_forceMultiSend = c.forceMulti;
        engine.m_forceSingleSend = c.forceSingle;
        print::DevMode mode;
        ASSERT_TRUE(engine.CreatePrinterDC("office", mode));
        EXPECT_EQ(f.printers.lastMode.copies, c.deviceCopies) << c.maxCopies << " " << c.forceSingle;
        // `CreatePrinterDC` changes the engine's own count: it drops to 1 when the device makes
        // the copies and stays 3 otherwise. A caller must not take it for the number the user
        // asked for.
        EXPECT_EQ(engine.m_copies, c.engineCopies) << c.maxCopies << " " << c.forceSingle;
        EXPECT_EQ(f.printers.lastMode.trueTypeOption, print::DMTT_BITMAP);
    }
}

TEST(PrintEngine, DuplexOnPrintersThatCanAndCannot)
{
    {
        Fixture f;
        f.printers.caps.duplex = true;
        PageEngine engine;
        engine.m_manualDuplex = 1;
        // Lets a printer that can duplex take over from manual duplex. Manual mode has to go off
        // at the same time, or the pages would still be split into two jobs.
        engine.m_manualDuplexToRealDuplex = 1;
        print::DevMode mode;
        ASSERT_TRUE(engine.CreatePrinterDC("duplexer", mode));
        EXPECT_EQ(engine.m_autoDuplex, 1);
        EXPECT_EQ(engine.m_manualDuplex, 0);
        EXPECT_EQ(f.printers.lastMode.duplex, print::DMDUP_VERTICAL);
    }
    {
        Fixture f;
        PageEngine engine;
        // The capabilities are left as built here, without duplex. A request for real duplex then
        // fails with state 7 and isn't silently printed on one side.
        engine.m_autoDuplex = 2;
        print::DevMode mode;
        EXPECT_FALSE(engine.CreatePrinterDC("office", mode));
        EXPECT_EQ(PrinterState().errorState, 7);
        EXPECT_EQ(CPrintEngine::PrintErrorText(),
                  "Printer cannot fulfill request for duplexing. Check printer settings through Control Panel: "
                  "\"office\"");
    }
}

TEST(PrintEngine, ErrorStatesAndTheirTexts)
{
    Fixture f;
    PageEngine engine;
    print::DevMode mode;
    // The failures are taken in the order the engine meets them, on one engine, so each flag is
    // cleared before the next is set.
    f.printers.openFails = true;
    EXPECT_FALSE(engine.CreatePrinterDC("office", mode));
    EXPECT_EQ(CPrintEngine::PrintErrorText(),
              "Could not access the selected printer: office\r\nWindows error code: 1801");
    f.printers.openFails = false;
    f.printers.capsFail = true;
    EXPECT_FALSE(engine.CreatePrinterDC("office", mode));
    EXPECT_EQ(PrinterState().errorState, 4);
    f.printers.capsFail = false;
    f.printers.dcFails = true;
    EXPECT_FALSE(engine.CreatePrinterDC("office", mode));
    EXPECT_EQ(PrinterState().errorState, 6);
    f.printers.defaultPrinter.clear();
    EXPECT_FALSE(CPrintEngine::GetDefaultPrinterIC(nullptr, nullptr, nullptr, &engine));
    EXPECT_EQ(CPrintEngine::PrintErrorText(),
              "There is no default printer.\r\nPlease select a default printer before trying again.");
    // A state without a text of its own falls back to the general message.
    PrinterState().errorState = 0;
    EXPECT_EQ(CPrintEngine::PrintErrorText(), "An unknown problem was encountered while printing.\r\nPlease check "
                                              "your printer configuration before trying again.");
}

TEST(PrintEngine, PerPrinterSettingsRoundTrip)
{
    Fixture f;
    PrinterState().printerName = "\\\\server\\office";
    {
        PageEngine engine;
        // The leading backslashes of a network printer name are dropped, while the one between
        // server and printer stays and adds a level to the section.
        EXPECT_STREQ(engine.GetSectionName(), "GlobalPrintSettings\\server\\office\\FullSized");
        engine.m_forceDuplex = 1;
        engine.m_manualDuplex = 1;
        engine.m_manualDuplexToRealDuplex = 1;
        engine.m_manualDuplexReverse = 1;
        engine.m_autoDuplex = 2;
        engine.m_forceMultiSend = 1;
        engine.m_forceSingleSend = 1;
        ASSERT_TRUE(engine.Save());
    }
    // The first engine is gone, so the values below can only come from what `Save` stored.
    // Starting `m_autoDuplex` at 1 shows that loading replaces it with 2.
    PageEngine other;
    other.m_autoDuplex = 1;
    other.Load();
    EXPECT_EQ(other.m_forceDuplex, 1);
    EXPECT_EQ(other.m_manualDuplexReverse, 1);
    EXPECT_EQ(other.m_autoDuplex, 2);
    EXPECT_EQ(other.m_forceSingleSend, 1);
    // Another printer has none stored: AutoDuplex reads 0, the rest keep their values.
    PrinterState().printerName = "elsewhere";
    other.m_autoDuplex = 1;
    other.Load();
    EXPECT_EQ(other.m_autoDuplex, 0);
    EXPECT_EQ(other.m_forceDuplex, 1);
}

// `PrinterState` is process-wide: neither ending an engine nor building one resets the name. A
// test that depends on the name has to set it first.
TEST(PrintEngine, ThePrinterNameOutlivesAnEngine)
{
    Fixture f;
    {
        PageEngine engine;
        PrinterState().printerName = "office";
    }
    PageEngine next;
    EXPECT_EQ(PrinterState().printerName, "office");
    EXPECT_STREQ(next.GetSectionName(), "GlobalPrintSettings\\office\\FullSized");
}

TEST(PrintEngine, PrintDialogKeepsTheChoiceProcessWide)
{
    Fixture f;
    // Plays the user: picks a printer, two uncollated copies and pages 2 to 3, then accepts. It
    // hands out no progress view.
    struct DialogUI : IPrintEngineUI {
        std::string choose = "duplexer";
        bool ShowPrintDialog(CPrintDialogLogic& d) override
        {
            d.SelectPrinter(choose);
            d.copies = 2;
            d.collate = false;
            d.allPages = false;
            d.fromPage = 2;
            d.toPage = 3;
            d.Accept();
            return true;
        }
        std::unique_ptr<IPrintProgressView> OpenProgress(const std::string&, int*) override { return nullptr; }
        void PumpMessages() override {}
        void SetWaitCursor(bool) override {}
    } ui;
    SetPrintEngineUI(&ui);
    PageEngine engine;
    PrintDialogRecord record;
    record.minPage = 1;
    record.maxPage = 5;
    ASSERT_TRUE(engine.DoPrintDialog(nullptr, record, false));
    ASSERT_TRUE(record.dc);
    EXPECT_EQ(record.fromPage, 2);
    EXPECT_EQ(record.toPage, 3);
    EXPECT_EQ(engine.m_copies, 2);  // 2 copies on a printer that makes 1: the engine prints them
    EXPECT_STREQ(record.devNames.device, "duplexer");
    // A fresh record names no printer and the scripted default is "office", so "duplexer" has to
    // come from the earlier choice.
    PrintDialogRecord silent;
    ASSERT_TRUE(engine.DoPrintDialog(nullptr, silent, true));
    EXPECT_STREQ(silent.devNames.device, "duplexer");  // the last chosen printer is preselected
    // A single-page document turns collation off in the device mode.
    PrintDialogRecord single;
    single.minPage = single.maxPage = 1;
    ASSERT_TRUE(engine.DoPrintDialog(nullptr, single, true));
    EXPECT_FALSE(single.devMode.collate);
    SetPrintEngineUI(nullptr);
}

// Width and percentage are both rounded down, so 100% appears only when the work is done: 2999 of
// 3000 on a width of 300 gives 299 and 99%. Values outside the range are clamped, and a total of 0
// or less counts as finished, which also avoids dividing by it.
TEST(PrintProgress, PercentagesHalvingAndTheEmptyTotal)
{
    struct Case {
        int done, total, width, filled;
        const char* text;
    } cases[] = {
        {0, 10, 200, 0, "0%"},         {5, 10, 200, 100, "50%"},     {12, 10, 200, 200, "100%"},
        {-3, 10, 200, 0, "0%"},        {0, 0, 200, 200, "100%"},     {3, -1, 200, 200, "100%"},
        {1001, 2002, 100, 50, "50%"},  {1, 3000, 300, 0, "0%"},      {2999, 3000, 300, 299, "99%"},
    };
    for (const Case& c : cases) {
        ProgressPaint p = CPrintProgress::Paint(c.done, c.total, c.width);
        EXPECT_EQ(p.filledWidth, c.filled) << c.done << "/" << c.total;
        EXPECT_EQ(p.text, c.text) << c.done << "/" << c.total;
    }
    CPrintProgress progress;
    EXPECT_TRUE(progress.Update(1, 10));
    EXPECT_FALSE(progress.Update(2, 10));  // within 100 ms
    // The third argument forces an update that the time limit would otherwise hold back.
    EXPECT_TRUE(progress.Update(3, 10, true));
}

TEST(FileDialog, FilterNameAndCancel)
{
    // The 300-character name is cut to 259, one less than the Windows path limit of 260.
    CFileDialogNoMFC dialog(false, ".pdf", std::string(300, 'n').c_str(), OFN_OVERWRITEPROMPT,
                            "PDF Files (*.pdf)|*.pdf||");
    // The bars become zero bytes. The length is given because a string built from the literal
    // alone would end at the first zero: 17 + 1 + 5 + 2 = 25.
    EXPECT_EQ(dialog.FilterList(), std::string("PDF Files (*.pdf)\0*.pdf\0\0", 25));
    EXPECT_EQ(dialog.GetPathName().size(), 259u);
    // Writes a path and still reports a cancel. The dialog must keep its old name then and return
    // 2, the value of IDCANCEL.
    SetPrintFileChooser([](bool, const std::string&, const std::string&, const std::string&, std::string& path) {
        path = "/tmp/other.pdf";
        return false;
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.GetPathName(), std::string(259, 'n'));
    // The extension arrives without the dot it was given with, so ".pdf" yields "report.pdf" and
    // not "report..pdf".
    SetPrintFileChooser([](bool, const std::string&, const std::string&, const std::string& ext, std::string& path) {
        path = "/tmp/out/report." + ext;
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.GetPathName(), "/tmp/out/report.pdf");
    // The title keeps the extension.
    EXPECT_EQ(dialog.GetFileTitle(), "report.pdf");
    EXPECT_EQ(dialog.GetFileExt(), "pdf");
    SetPrintFileChooser(nullptr);
}
