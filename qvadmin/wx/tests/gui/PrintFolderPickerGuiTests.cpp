// The print preview's folder picker over the program's folder chooser on the private X server:
// a folder typed into the chooser's location box with the keys comes back, Escape keeps the path
// as it was, and a path already set is not asked for. The chooser saves a screenshot.
#include "fileutil/wx/WxUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/CFolderPicker.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <filesystem>

namespace {
auto* const g_wx = guitest::WxEnvironment::Register();
} // namespace

TEST(PrintFolderPickerGui, ATypedFolderComesBackAndEscapeKeepsThePath)
{
    TempHome home;
    CWxUIServices services;
    SetUIServices(&services);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Print Preview", wxPoint(40, 40), wxSize(600, 400));
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    guitest::Settle(200);
    const std::string folder = home.File("pages");
    std::filesystem::create_directories(folder);

    CFolderPicker picker(frame, nullptr);
    std::string shot;
    guitest::WhenModal([&] {
        guitest::Settle(500);
        wxFrame screen(nullptr, wxID_ANY, "", wxPoint(0, 0), wxSize(1280, 1024));
        shot = guitest::SaveScreenshot(&screen, TAVREL_TEST_ARTIFACTS, "print-folder-picker");
        // The person opens the location box, types the folder and presses Enter.
        wxUIActionSimulator keys;
        keys.Char('l', wxMOD_CONTROL);
        guitest::Settle(300);
        keys.Text(folder.c_str());
        guitest::Settle(300);
        keys.Char(WXK_RETURN);
    });
    std::string path = home.Path();
    EXPECT_TRUE(picker.Browse(path));
    EXPECT_EQ(path, folder);
    EXPECT_FALSE(shot.empty());

    guitest::WhenModal([&] {
        guitest::Settle(500);
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
    });
    std::string kept = "/kept/as/it/was";
    EXPECT_FALSE(picker.Browse(kept));
    EXPECT_EQ(kept, "/kept/as/it/was");

    std::string set = folder;
    EXPECT_TRUE(picker.BrowseIfEmpty(set)) << "asked nothing: no key answers a chooser here";
    EXPECT_EQ(set, folder);
    SetUIServices(nullptr);
    frame->Destroy();
    guitest::Settle(100);
}
