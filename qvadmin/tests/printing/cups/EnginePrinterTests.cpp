// The print engine on real queues of the throw-away scheduler: copies on the duplex queue,
// manual duplex on the simplex queue sending the back pages, then the front after the answer, and
// a job the refusing queue turns away reported as a failure, apart from a cancel.
#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/print/tests/support/CupsTestServer.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/CPrintEngine.h"

#include <gtest/gtest.h>
#include <poppler.h>

#include <fstream>
#include <sstream>

namespace {

// Gives one string per page, in page order. Trailing newlines and spaces are cut so that a page
// compares equal to plain text such as "Page 1". A PDF that cannot be opened gives an empty
// vector, which shows up as a failed comparison in the test.
std::vector<std::string> PdfTexts(const std::string& path)
{
    std::vector<std::string> texts;
    std::string uri = "file://" + path;
    GError* error = nullptr;
    PopplerDocument* doc = poppler_document_new_from_file(uri.c_str(), nullptr, &error);
    if (!doc) {
        g_clear_error(&error);
        return texts;
    }
    for (int i = 0; i < poppler_document_get_n_pages(doc); ++i) {
        PopplerPage* page = poppler_document_get_page(doc, i);
        char* text = poppler_page_get_text(page);
        // The text is poppler's own allocation, so it is copied before g_free; a null pointer must
        // not reach the std::string constructor.
        std::string t = text ? text : "";
        g_free(text);
        while (!t.empty() && (t.back() == '\n' || t.back() == ' '))
            t.pop_back();
        texts.push_back(t);
        g_object_unref(page);
    }
    g_object_unref(doc);
    return texts;
}

// Builds the path of a job's output file from the part of the queue name after its first hyphen:
// "tavrel-duplex", job 12 and ".pdf" give "<out>/duplex-12.pdf". Without a hyphen, npos + 1 wraps
// to 0 and the whole name is used.
std::string Job(const std::string& queue, int job, const char* ext)
{
    return cupstest::TheServer().out + "/" + queue.substr(queue.find('-') + 1) + "-" + std::to_string(job) + ext;
}

// A file that cannot be opened reads as an empty string, so a later search in it finds nothing and
// the expectation fails.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Draws each page's own number, so the text read back from the PDF tells which pages were sent and
// in which order.
class NumberEngine : public CPrintEngine {
public:
    bool OnPrintPage(gdi::HDC dc, int index, bool, int) override
    {
        gdi::LOGFONTA lf;
        // By GDI convention a negative height asks for the character height, not the cell height.
        lf.lfHeight = -200;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Times New Roman");
        dc->SelectFont(gdi::CreateFontIndirect(lf));
        // The index counts from 0: index 0 draws "Page 1".
        std::string text = "Page " + std::to_string(index + 1);
        dc->TextOut(600, 600, text.data(), static_cast<int>(text.size()));
        return true;
    }
};

class EngineOnQueues : public ::testing::Test {
protected:
    // A skip in SetUp also keeps gtest from running the test body, so the tests need no check of
    // their own.
    void SetUp() override
    {
        if (!cupstest::TheServer().Ready())
            GTEST_SKIP() << "no scheduler";
    }
    TempHome home;
};

// Fills only the device name; snprintf cuts a longer one to the field and still ends it with a
// null.
print::DevNames Names(const char* queue)
{
    print::DevNames names;
    std::snprintf(names.device, sizeof names.device, "%s", queue);
    return names;
}

} // namespace

TEST_F(EngineOnQueues, TwoCopiesOfTwoPagesOnTheDuplexQueue)
{
    // The queue makes more than 10 copies: the job carries the copies attribute, 2 pages.
    {
        NumberEngine engine;
        engine.m_copies = 2;
        engine.m_collate = true;
        PrintDialogRecord record;
        ASSERT_TRUE(engine.SetupPrinter(nullptr, record, Names("tavrel-duplex")));
        // The setup moves the count from the engine to the device mode. If both kept 2, the copies
        // would be made twice over.
        EXPECT_EQ(engine.m_copies, 1);
        EXPECT_EQ(record.devMode.copies, 2);
        ASSERT_EQ(engine.PrintPages(nullptr, "Copies", record.dc.get(), 1, 2, true, true, 1), 1);
        // Read straight after printing, because the next job replaces this number.
        int job = print::LastJobId();
        ASSERT_TRUE(cupstest::WaitForJob("tavrel-duplex", job));
        EXPECT_EQ(PdfTexts(Job("tavrel-duplex", job, ".pdf")), (std::vector<std::string>{"Page 1", "Page 2"}));
        EXPECT_NE(ReadAll(Job("tavrel-duplex", job, ".args")).find("copies=2"), std::string::npos);
    }
    // The queue's stored setting never lets the printer make copies: the engine prints both.
    {
        NumberEngine engine;
        // The queue is named before Save and the same queue is given to SetupPrinter below, so
        // that the setup meets the stored setting.
        PrinterState().printerName = "tavrel-duplex";
        engine.m_forceSingleSend = 1;
        ASSERT_TRUE(engine.Save());
        engine.m_copies = 2;
        engine.m_collate = true;
        PrintDialogRecord record;
        ASSERT_TRUE(engine.SetupPrinter(nullptr, record, Names("tavrel-duplex")));
        ASSERT_EQ(engine.PrintPages(nullptr, "Copies", record.dc.get(), 1, 2, true, true, 1), 1);
        int job = print::LastJobId();
        ASSERT_TRUE(cupstest::WaitForJob("tavrel-duplex", job));
        // Collated copies repeat the whole set, 1 2 1 2; uncollated ones would come as 1 1 2 2.
        // The job must then ask for one copy, or the four pages would become eight.
        EXPECT_EQ(PdfTexts(Job("tavrel-duplex", job, ".pdf")),
                  (std::vector<std::string>{"Page 1", "Page 2", "Page 1", "Page 2"}));
        EXPECT_NE(ReadAll(Job("tavrel-duplex", job, ".args")).find("copies=1"), std::string::npos);
    }
}

TEST_F(EngineOnQueues, ManualDuplexOnTheSimplexQueueSendsBacksThenFronts)
{
    // The id of the last job at the moment of each question. When the box appears the backs are
    // already sent, so this is their job; the id read after PrintPages belongs to the fronts.
    std::vector<int> jobsAtQuestion;
    XSetMessageBoxFn([&](const std::string&, const std::string& caption, unsigned) {
        EXPECT_EQ(caption, "Manual Duplex Printing");
        jobsAtQuestion.push_back(print::LastJobId());
        return XID_OK;
    });
    NumberEngine engine;
    PrintDialogRecord record;
    ASSERT_TRUE(engine.SetupPrinter(nullptr, record, Names("tavrel-simplex")));
    engine.m_manualDuplex = 1;
    ASSERT_EQ(engine.PrintPages(nullptr, "Manual", record.dc.get(), 1, 4, true, true, 1), 1);
    // The hook holds jobsAtQuestion by reference, so it must not outlive this test.
    XSetMessageBoxFn(nullptr);
    ASSERT_EQ(jobsAtQuestion.size(), 1u);
    int backs = jobsAtQuestion[0], fronts = print::LastJobId();
    ASSERT_NE(backs, fronts);
    ASSERT_TRUE(cupstest::WaitForJob("tavrel-simplex", backs));
    ASSERT_TRUE(cupstest::WaitForJob("tavrel-simplex", fronts));
    // Of four pages the even ones, 2 and 4, go first in rising order, and 1 and 3 follow once the
    // question is answered with OK.
    EXPECT_EQ(PdfTexts(Job("tavrel-simplex", backs, ".pdf")), (std::vector<std::string>{"Page 2", "Page 4"}));
    EXPECT_EQ(PdfTexts(Job("tavrel-simplex", fronts, ".pdf")), (std::vector<std::string>{"Page 1", "Page 3"}));
}

TEST_F(EngineOnQueues, AJobTheQueueRefusesFailsAndIsShownButACancelStaysSilent)
{
    const std::string refused = "Insufficient disk space or memory to complete the print job, or the printer is not "
                                "available.";
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_ERROR);
    // Counts the error lines that contain the text. A count, not a yes or no, lets the test insist
    // on exactly one report.
    auto logged = [&](const std::string& text) {
        int n = 0;
        for (const auto& line : sink->Lines())
            n += line.level == CXLOG_ERROR && line.text.find(text) != std::string::npos;
        return n;
    };
    std::vector<std::pair<std::string, std::string>> boxes;
    // Captured by reference: changing it later changes what the installed hook answers.
    int answer = XID_OK;
    XSetMessageBoxFn([&](const std::string& text, const std::string& caption, unsigned) {
        boxes.emplace_back(text, caption);
        return answer;
    });
    {
        // Refused at the start: nothing printed, the failure logged and shown once.
        NumberEngine engine;
        PrintDialogRecord record;
        ASSERT_TRUE(engine.SetupPrinter(nullptr, record, Names("tavrel-refusing")));
        int before = print::LastJobId();
        // PrintPages returns 0 for a refusal and for a cancel alike. The log and the message boxes
        // are what tell the two apart.
        EXPECT_EQ(engine.PrintPages(nullptr, "Refused", record.dc.get(), 1, 2, true, true, 1), 0);
        // A refused job gets no id, so the last id stays that of an earlier job.
        EXPECT_EQ(print::LastJobId(), before);
        EXPECT_EQ(logged("StartPrintJob failed."), 1);
        EXPECT_EQ(logged(refused), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, refused);
        EXPECT_EQ(boxes[0].second, "Vorbex Tavrel Administration");
    }
    {
        // The person cancels at the manual-duplex question on a queue that takes jobs: the
        // backs were sent, the rest is dropped without a failure.
        sink->Clear();
        boxes.clear();
        answer = XID_CANCEL;
        NumberEngine engine;
        PrintDialogRecord record;
        ASSERT_TRUE(engine.SetupPrinter(nullptr, record, Names("tavrel-simplex")));
        engine.m_manualDuplex = 1;
        EXPECT_EQ(engine.PrintPages(nullptr, "Cancelled", record.dc.get(), 1, 4, true, true, 1), 0);
        // The question itself is the only box; a second one would mean that the cancel was
        // reported as a failure.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].second, "Manual Duplex Printing");
        EXPECT_EQ(logged("StartPrintJob failed."), 0);
        EXPECT_EQ(logged(refused), 0);
    }
    XSetMessageBoxFn(nullptr);
    // Puts a fresh sink in place of this test's, so that later log lines do not go to it.
    CCXLogger::InitLoggerWithSink(std::make_shared<CCXMemorySink>(), CXLOG_ERROR);
}
