// The threaded build's dialog on a private X server: a build runs behind it to its end, its
// texts and bars follow the build; saves a screenshot while the build runs.
#include "wordindex/tests/support/BuildTestSupport.h"
#include "wordindex/wx/CSearchProgressDlg.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

// Holds each document long enough for the dialog to be seen while the build runs.
class CSlowTranscriptIndexer : public witest::CTextTranscriptIndexer {
protected:
    bool Open(const std::string& path) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return CTextTranscriptIndexer::Open(path);
    }
};
} // namespace

TEST(SearchProgressDlgGui, ABuildRunsBehindTheDialog)
{
    ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
    TempHome home;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Case", wxPoint(0, 0), wxSize(640, 420));
    frame->Show();
    guitest::Settle();

    witest::CBuildCase c;
    for (int i = 0; i < 12; ++i)
        c.AddTranscript(i + 1, "t" + std::to_string(i) + ".ptx", "1 1 0 alpha beta gamma\n2 1 0 delta\n");
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    client->SetTranscriptIndexer(std::make_shared<CSlowTranscriptIndexer>());

    std::string shot, status, caption;
    int overall = -1;
    // Looks again from the modal loop until the build is among its documents, so that the
    // dialog's own posted calls run in between.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::function<void()> look = [&] {
        CSearchProgressDlg* dialog = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CSearchProgressDlg*>(w))
                dialog = d;
        if (dialog) {
            caption = dialog->GetTitle().ToStdString();
            status = static_cast<wxStaticText*>(wxWindow::FindWindowById(CSearchProgressDlg::IDC_STATUS, dialog))
                         ->GetLabel()
                         .ToStdString();
            overall =
                static_cast<wxGauge*>(wxWindow::FindWindowById(CSearchProgressDlg::IDC_OVERALL, dialog))->GetValue();
        }
        if (dialog && status.find("Indexing file (3 of") == 0) {
            guitest::Settle(50);
            shot = guitest::SaveScreenshot(dialog, kArtifacts, "search-progress-dialog");
            return;
        }
        if (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            guitest::WhenModal(look);
        }
    };
    guitest::WhenModal(look);
    const ESCResult result = CSearchProgressDlg::RunBuild(frame, client.get(), static_cast<unsigned>(c.folders.size()),
                                                          c.folders.data(), c.noiseFile.c_str(), 1, nullptr);
    EXPECT_EQ(ESCR_OK, result);
    EXPECT_EQ("Build Word Index", caption);
    EXPECT_EQ(0u, status.find("Indexing file (")) << status;
    EXPECT_GE(overall, 1000);
    EXPECT_FALSE(shot.empty());
    for (const witest::SMemDocRow& r : c.tables.docs)
        EXPECT_EQ(2u, r.status);
    frame->Destroy();
    guitest::Settle(50);
}

TEST(SearchProgressDlgGui, TheThreadedEntryPoints)
{
    ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
    TempHome home;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Case", wxPoint(0, 0), wxSize(640, 420));
    frame->Show();
    guitest::Settle();

    witest::CBuildCase c;
    c.AddTranscript(1, "t.ptx", "1 1 0 alpha beta\n");
    std::shared_ptr<CSearchCX> client(c.Open());
    ASSERT_TRUE(client);
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, SearchClientBuildThreaded(nullptr, frame, 5, c.folders.data(), nullptr, 1, nullptr));
    EXPECT_EQ(ESCR_OK, SearchClientBuildThreaded(client, frame, static_cast<unsigned>(c.folders.size()),
                                                 c.folders.data(), c.noiseFile.c_str(), 1, nullptr));
    EXPECT_EQ(2u, c.tables.docs[0].status);
    // A client made for the text alone has no folders: its build refuses.
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, SearchClientBuildFileThreaded("some text", frame, nullptr));
    frame->Destroy();
    guitest::Settle(50);
}
