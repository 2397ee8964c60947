// Printers and jobs on the throw-away scheduler: capabilities from the queues' attributes, the
// default printer, and jobs that land as PDF files.
#include "platform/print/PrintSpooler.h"
#include "platform/print/tests/support/CupsTestServer.h"

#include <gtest/gtest.h>
#include <poppler.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

int PdfPages(const std::string& path, std::vector<std::string>* texts = nullptr)
{
    std::string uri = "file://" + path;
    GError* error = nullptr;
    PopplerDocument* doc = poppler_document_new_from_file(uri.c_str(), nullptr, &error);
    if (!doc) {
        g_clear_error(&error);
        return -1;
    }
    int n = poppler_document_get_n_pages(doc);
    // Without texts the condition is false at once and no page is opened; the count alone is
    // wanted.
    for (int i = 0; texts && i < n; ++i) {
        PopplerPage* page = poppler_document_get_page(doc, i);
        char* text = poppler_page_get_text(page);
        texts->push_back(text ? text : "");
        // Poppler hands over both the text and the page: the text goes back with g_free, the page
        // by dropping its reference.
        g_free(text);
        g_object_unref(page);
    }
    g_object_unref(doc);
    return n;
}

class Spooler : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running. The first TheServer() call also points
    // CUPS at the test scheduler, so it has to come before any print:: call.
    void SetUp() override
    {
        if (!cupstest::TheServer().Ready())
            GTEST_SKIP() << "no scheduler";
    }
};

} // namespace

TEST_F(Spooler, QueuesAndTheirCapabilities)
{
    auto names = print::ListPrinters();
    EXPECT_NE(std::find(names.begin(), names.end(), "tavrel-simplex"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "tavrel-duplex"), names.end());
    std::string name;
    ASSERT_TRUE(print::GetDefaultPrinter(name));
    EXPECT_EQ(name, "tavrel-simplex");
    print::PrinterCapabilities simplex, duplex;
    ASSERT_TRUE(print::GetCapabilities("tavrel-simplex", simplex));
    ASSERT_TRUE(print::GetCapabilities("tavrel-duplex", duplex));
    EXPECT_FALSE(simplex.duplex);
    EXPECT_TRUE(duplex.duplex);
    EXPECT_GT(duplex.maxCopies, 10);
    EXPECT_TRUE(duplex.collate);
    EXPECT_TRUE(duplex.portrait);
    // US Letter with the PPD's quarter inch at 600 dpi
    EXPECT_EQ(duplex.metrics.physicalWidth, 5100);
    EXPECT_EQ(duplex.metrics.physicalOffsetX, 150);
    // The quarter inch is taken off both sides: 5100 - 2 * 150 = 4800.
    EXPECT_EQ(duplex.metrics.horzRes, 4800);
    EXPECT_FALSE(print::IsRefusingJobs("tavrel-simplex"));
    EXPECT_TRUE(print::IsRefusingJobs("tavrel-refusing"));
    EXPECT_FALSE(print::IsRefusingJobs("no-such-queue"));
    print::PrinterCapabilities none;
    print::SpoolerResult missing = print::GetCapabilities("no-such-queue", none);
    EXPECT_EQ(missing.error, print::SpoolerError::NotFound);
}

TEST_F(Spooler, AJobLandsAsOnePdfOfItsPages)
{
    print::DevMode mode;
    ASSERT_TRUE(print::GetDocumentDefaults("tavrel-duplex", mode));
    // The queue can print duplex, yet its default is one-sided, so the test has to ask for the
    // long edge itself.
    EXPECT_EQ(mode.duplex, print::DMDUP_SIMPLEX);
    mode.duplex = print::DMDUP_VERTICAL;
    auto dc = print::CreatePrinterContext("tavrel-duplex", mode);
    ASSERT_TRUE(dc);
    ASSERT_GT(dc->StartDoc("Two pages"), 0);
    gdi::LOGFONTA lf;
    // A negative height asks for the character height; 100 units at 600 dpi are a sixth of an
    // inch, or 12 points.
    lf.lfHeight = -100;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Times New Roman");
    dc->SelectFont(gdi::CreateFontIndirect(lf));
    for (const char* text : {"front page", "back page"}) {
        dc->StartPage();
        dc->TextOut(0, 0, text, static_cast<int>(std::strlen(text)));
        dc->EndPage();
    }
    ASSERT_GT(dc->EndDoc(), 0);
    // The file is complete only once the job has left the queue, so this wait comes before reading
    // it. Its name carries the job id, which LastJobId keeps per thread.
    ASSERT_TRUE(cupstest::WaitForJob("tavrel-duplex", print::LastJobId()));
    std::vector<std::string> texts;
    // This has to be an ASSERT: with fewer than two pages texts[1] below would be out of range.
    ASSERT_EQ(PdfPages(cupstest::TheServer().out + "/duplex-" + std::to_string(print::LastJobId()) + ".pdf", &texts), 2);
    EXPECT_NE(texts[1].find("back page"), std::string::npos);
}

TEST_F(Spooler, PrintToFileWritesThePdfThere)
{
    fs::path file = fs::temp_directory_path() / "tavrel-print-to-file.pdf";
    print::DevMode mode;
    auto dc = print::CreatePrinterContext("tavrel-simplex", mode, file.string());
    ASSERT_TRUE(dc);
    ASSERT_GT(dc->StartDoc("To file"), 0);
    dc->StartPage();
    dc->EndPage();
    ASSERT_GT(dc->EndDoc(), 0);
    EXPECT_EQ(PdfPages(file.string()), 1);
    fs::remove(file);
}
