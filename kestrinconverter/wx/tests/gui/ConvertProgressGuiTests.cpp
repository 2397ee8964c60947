// The conversion's progress dialog on the private X server this program shares: its one-line
// layout without Cancel, its place (centred the first time, restored after OK), its bar driven
// by a worker's steps, a failing worker, Escape while the worker runs; and the built library,
// loaded as Admin loads it, converting a 5.0x project the test builds. Screenshots are saved.
#include "kestrinconverter/tests/support/EngineLink.h"
#include "kestrinconverter/wx/CConvertProgressDlg.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "kestrinconverter/tables/database/CKestrinDatabase.h"
#include "kestrinconverter/tests/support/LegacyProjectBuilder.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"
#include "legacyimport/projects/KestrinConvert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>

namespace {

using namespace KestrinConv;

const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

// A settings folder of the test's own: the library's profile lies in it.
class ProgressDialogGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!guitest::WxEnvironment::Ok())
            GTEST_SKIP() << "no X server";
        m_home = std::filesystem::temp_directory_path() /
                 ("kestrin-progress-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_home);
        setenv("TAVREL_HOME", m_home.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("TAVREL_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
    std::filesystem::path m_home;
};

// Workers of the tests: they wait until the test lets them go, then post their steps.
std::promise<void>* g_release = nullptr;
int g_steps = 0;
uint32_t g_answer = 0;
std::atomic<bool> g_workerFinished{false};

uint32_t StepsWhenReleased(const ConversionPaths*, uint32_t, IConversionStepSink* window)
{
    if (g_release)
        g_release->get_future().wait();
    for (int i = 0; i < g_steps; ++i)
        window->PostStep();
    g_workerFinished = true;
    return g_answer;
}

// Runs the call once the dialog runs modal: the dialog pumps events while it opens, so a call
// posted at once could come before it shows. A timer looks every 10 ms.
void WhenShownModal(wxDialog& dlg, std::function<void()> call)
{
    auto* timer = new wxTimer;
    timer->Bind(wxEVT_TIMER, [timer, &dlg, call = std::move(call)](wxTimerEvent&) {
        if (!dlg.IsModal() || !timer->IsRunning())
            return;
        timer->Stop();
        // The timer goes once its handler has returned.
        wxTheApp->CallAfter([timer] { delete timer; });
        call();
    });
    timer->Start(10);
}

struct SWorkerRun {
    SWorkerRun(int steps, uint32_t answer)
    {
        g_release = &release;
        g_steps = steps;
        g_answer = answer;
        g_workerFinished = false;
    }
    ~SWorkerRun() { g_release = nullptr; }
    std::promise<void> release;
};

TEST_F(ProgressDialogGui, OneLineWithoutCancelCentredFirstThenWhereItWasLeft)
{
    const ConversionPaths paths{"/old/project.dud", "/new/target.dud"};
    wxRect shown;
    {
        SWorkerRun run(20, 0);
        CConvertProgressDlg dlg(nullptr, "Converting Project From 5.0x to 7.0...", &StepsWhenReleased, 23, &paths, 0);
        WhenShownModal(dlg, [&] {
            guitest::Settle();
            EXPECT_EQ("Converting Project From 5.0x to 7.0...", dlg.GetTitle());
            EXPECT_EQ(CConvertProgressDlg::kStatusText, dlg.GetStatus());
            EXPECT_EQ(23, dlg.GetRange());
            EXPECT_EQ(0, dlg.GetPosition());
            wxWindow* cancel = dlg.FindWindow(wxID_CANCEL);
            wxWindow* line2 = dlg.FindWindow(CProgressBarDlg::kIdStatus2);
            wxWindow* bar = dlg.FindWindow(CProgressBarDlg::kIdProgress);
            ASSERT_TRUE(cancel && line2 && bar);
            EXPECT_FALSE(cancel->IsShown());
            EXPECT_FALSE(line2->IsShown());
            // Shorter than the 87 units by the Cancel area and the second line with its gap; the
            // bar where the second line was.
            const wxSize full = dlg.ConvertDialogToPixels(wxSize(260, 87));
            const int lost = dlg.ConvertDialogToPixels(wxSize(0, 80 - 56)).y +
                             dlg.ConvertDialogToPixels(wxSize(0, 48 - 26)).y;
            EXPECT_NEAR(full.y - lost, dlg.GetClientSize().y, 2);
            EXPECT_NEAR(dlg.ConvertDialogToPixels(wxPoint(0, 26)).y, bar->GetPosition().y, 2);
            // First start: centred on the display.
            shown = dlg.GetScreenRect();
            const wxRect screen = wxDisplay(0u).GetGeometry();
            EXPECT_NEAR((screen.width - shown.width) / 2, shown.x, 1);
            EXPECT_FALSE(guitest::SaveScreenshot(&dlg, kArtifacts, "kestrin-convert-progress").empty());
            g_release->set_value();
        });
        EXPECT_EQ(wxID_OK, dlg.DoModal());
        EXPECT_TRUE(dlg.Succeeded());
        EXPECT_EQ(20, dlg.GetStepCount());
        EXPECT_EQ(20, dlg.GetPosition());
    }
    // Saved on OK in the library's profile, and the next dialog opens there.
    const CConverterProfile profile;
    EXPECT_EQ(m_home / "KestrinConverter.ini", std::filesystem::path(profile.GetPath()));
    EXPECT_EQ(shown.x, profile.GetInt(kWindowPositionsSection, "ProgressLeft"));
    CConverterProfile(profile.GetPath()).WriteInt(kWindowPositionsSection, "ProgressLeft", 40);
    CConverterProfile(profile.GetPath()).WriteInt(kWindowPositionsSection, "ProgressTop", 30);
    SWorkerRun run(0, 0);
    CConvertProgressDlg dlg(nullptr, "Converting Project From 5.0x to 7.0...", &StepsWhenReleased, 23, &paths, 0);
    WhenShownModal(dlg, [&] {
        guitest::Settle();
        EXPECT_EQ(wxPoint(40, 30), dlg.GetScreenRect().GetPosition());
        g_release->set_value();
    });
    EXPECT_EQ(wxID_OK, dlg.DoModal());
}

TEST_F(ProgressDialogGui, AFailingWorkerEndsTheDialogWithFailure)
{
    SWorkerRun run(3, 1);
    run.release.set_value();
    const ConversionPaths paths{"/old/project.dud", "/new/target.dud"};
    CConvertProgressDlg dlg(nullptr, "Converting Project From 5.0x to 7.0...", &StepsWhenReleased, 23, &paths, 0);
    dlg.DoModal();
    EXPECT_FALSE(dlg.Succeeded());
    EXPECT_EQ(1u, dlg.GetWorkerResult());
    EXPECT_EQ(3, dlg.GetPosition());
}

// Escape while the worker runs is recorded; the dialog stays through the worker's steps and
// ends once it has returned, with Cancel, and the conversion counts as failed.
TEST_F(ProgressDialogGui, EscapeEndsTheDialogOnlyOnceTheWorkerHasStopped)
{
    SWorkerRun run(4, 0);
    const ConversionPaths paths{"/old/project.dud", "/new/target.dud"};
    CConvertProgressDlg dlg(nullptr, "Converting Project From 5.0x to 7.0...", &StepsWhenReleased, 23, &paths, 0);
    bool stayed = false;
    WhenShownModal(dlg, [&] {
        guitest::Settle();
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&dlg);
        dlg.ProcessWindowEvent(escape);
        guitest::Settle();
        stayed = dlg.IsModal() && dlg.IsCancelRequested();
        g_release->set_value();
    });
    EXPECT_EQ(wxID_CANCEL, dlg.DoModal());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(g_workerFinished);
    EXPECT_EQ(4, dlg.GetStepCount());
    EXPECT_FALSE(dlg.Succeeded());
    EXPECT_EQ(1u, dlg.GetWorkerResult());
    // The cancelled end does not store the position.
    EXPECT_FALSE(CConverterProfile().GetInt(kWindowPositionsSection, "ProgressLeft"));
}

// The built library, bound as the program binds it.
class CLoadedConverter {
public:
    CLoadedConverter() : m_module(dlopen(KESTRIN_CONVERTER_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
        if (m_module)
            m_convert = reinterpret_cast<KestrinConvertFunction>(dlsym(m_module, kKestrinConvertExport));
    }
    ~CLoadedConverter()
    {
        if (m_module)
            dlclose(m_module);
    }
    KestrinConvertFunction Convert() const { return m_convert; }

private:
    void* m_module;
    KestrinConvertFunction m_convert = nullptr;
};

// What the host sees of the library's dialog: every posted call it handles, with the dialog's
// title, status, range and bar position as they were before the call.
class CDialogWatch : public wxEventFilter {
public:
    CDialogWatch() { wxEvtHandler::AddFilter(this); }
    ~CDialogWatch() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        auto* dialog = wxDynamicCast(event.GetEventObject(), wxDialog);
        if (event.GetEventType() != wxEVT_ASYNC_METHOD_CALL || !dialog)
            return Event_Skip;
        ++calls;
        title = dialog->GetTitle().utf8_string();
        if (auto* line = wxDynamicCast(dialog->FindWindow(CProgressBarDlg::kIdStatus1), wxStaticText))
            status = line->GetLabel().utf8_string();
        if (auto* bar = wxDynamicCast(dialog->FindWindow(CProgressBarDlg::kIdProgress), wxGauge)) {
            range = bar->GetRange();
            position = bar->GetValue();
            if (position == 10 && screenshot.empty())
                screenshot = guitest::SaveScreenshot(dialog, kArtifacts, "kestrin-convert-library");
        }
        return Event_Skip;
    }
    int calls = 0, range = 0, position = 0;
    std::string title, status, screenshot;
};

class ConvertLibraryGui : public kestrinconvtest::KestrinEngineTest {
protected:
    void SetUp() override
    {
        if (!guitest::WxEnvironment::Ok())
            GTEST_SKIP() << "no X server";
        KestrinEngineTest::SetUp();
    }
    // An empty 5.0x (or 5.5x) project of case 1 on the test's engine; the path of its link file.
    std::string BuildProject(bool layout55 = false)
    {
        kestrinconvtest::CLegacyProjectBuilder builder(m_connection);
        EXPECT_TRUE(layout55 ? builder.CreateProject55(1, 0) : builder.CreateProject50(1, 0));
        const CZelDbInit link = kestrinconvtest::EngineLink(IsPg(), Cluster(), Database(), Database());
        const std::string source = Temp() + "/project.dud";
        EXPECT_TRUE(kestrinconvtest::CLegacyProjectBuilder::WriteLink(source, link));
        m_connection.Close();
        return source;
    }
    // The new database the target's link file names opens as 7.0, with the old project's case.
    void ExpectConverted(const std::string& target)
    {
        CZelDbInit converted(CZelDbInit::EMode::eConverter);
        ASSERT_EQ(1, converted.ReadLinkFile(target));
        CKestrinDatabase database(CKestrinDatabase::kVersion70);
        EXPECT_TRUE(database.Open(converted, false));
        EXPECT_EQ(1u, database.GetProjectId());
        database.Close();
    }
};

TEST_P(ConvertLibraryGui, Converts50xProjectWithItsDialogAndRefusesOtherVersionsWithout)
{
    CLoadedConverter library;
    ASSERT_TRUE(library.Convert()) << dlerror();
    // Other versions: false, no window, no posted call.
    {
        CDialogWatch watch;
        const size_t windows = wxTopLevelWindows.size();
        EXPECT_FALSE(library.Convert()(nullptr, 0, "/old/a.dud", (Temp() + "/a/target.dud").c_str()));
        EXPECT_FALSE(library.Convert()(nullptr, 0x100000, "/old/a.dud", (Temp() + "/a/target.dud").c_str()));
        guitest::Settle();
        EXPECT_EQ(windows, wxTopLevelWindows.size());
        EXPECT_EQ(0, watch.calls);
    }

    const std::string source = BuildProject();
    std::filesystem::create_directories(Temp() + "/converted");
    const std::string target = Temp() + "/converted/project.dud";

    CDialogWatch watch;
    EXPECT_TRUE(library.Convert()(nullptr, 0x40000, source.c_str(), target.c_str()));
    EXPECT_EQ("Converting Project From 5.0x to 7.0...", watch.title);
    EXPECT_EQ("Converting Kestrin Project...", watch.status);
    EXPECT_EQ(23, watch.range);
    // Started, 20 stages and the finish; the finish found the bar at 20.
    EXPECT_EQ(22, watch.calls);
    EXPECT_EQ(20, watch.position);
    EXPECT_FALSE(watch.screenshot.empty());

    ExpectConverted(target);
}

TEST_P(ConvertLibraryGui, Converts55xProjectWithItsDialog)
{
    CLoadedConverter library;
    ASSERT_TRUE(library.Convert()) << dlerror();
    const std::string source = BuildProject(true);
    std::filesystem::create_directories(Temp() + "/converted");
    const std::string target = Temp() + "/converted/project.dud";
    CDialogWatch watch;
    EXPECT_TRUE(library.Convert()(nullptr, 0x80000, source.c_str(), target.c_str()));
    EXPECT_EQ("Converting Project From 5.5x to 7.0...", watch.title);
    EXPECT_EQ("Converting Kestrin Project...", watch.status);
    EXPECT_EQ(28, watch.range);
    // Started, 25 steps and the finish.
    EXPECT_EQ(27, watch.calls);
    EXPECT_EQ(25, watch.position);
    ExpectConverted(target);
}

// Admin's case import calls from a worker thread of its own: the dialog runs on the
// user-interface thread, which goes on handling events, and the caller waits for the answer.
TEST_P(ConvertLibraryGui, ACallFromAnotherThreadShowsTheDialogOnTheUserInterfaceThread)
{
    CLoadedConverter library;
    ASSERT_TRUE(library.Convert()) << dlerror();
    const std::string source = BuildProject();
    std::filesystem::create_directories(Temp() + "/converted");
    const std::string target = Temp() + "/converted/project.dud";
    CDialogWatch watch;
    std::atomic<bool> done{false};
    bool converted = false;
    std::thread caller([&] {
        converted = library.Convert()(nullptr, 0x40000, source.c_str(), target.c_str());
        done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done && std::chrono::steady_clock::now() < until)
        guitest::Settle(20);
    caller.join();
    EXPECT_TRUE(converted);
    EXPECT_EQ("Converting Project From 5.0x to 7.0...", watch.title);
    EXPECT_EQ(22, watch.calls);
    ExpectConverted(target);
}

TAVREL_ENGINE_SUITE(ConvertLibraryGui);

} // namespace
