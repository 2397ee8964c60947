// Opens real windows on a private X server (Xvfb) started by the test itself.
#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/wx/DibPaint.h"
#include "fileutil/wx/WxUIServices.h"
#include "fileutil/wx/WxWindowHelpers.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <string>

// All steps share one toolkit session and one main frame and run in order, since the placement,
// wait cursor, clipboard and painting checks need a live application with a top window.
TEST(WxHelpersGui, WindowsPlacementCursorClipboardAndPainting)
{
    TempHome home;
    guitest::WxSession wx;
    ASSERT_TRUE(wx.Ok()) << "Xvfb or the toolkit did not start";
    CWxUIServices services;
    // SetUIServices gets the address of a local object, so the registration is cleared at the end
    // of the test, before that object goes out of scope.
    SetUIServices(&services);
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(50, 60), wxSize(400, 300));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        PumpWaitingMessages(frame);

        // Placement saved from one window comes back on another.
        frame->SetSize(100, 120, 420, 310);
        PumpWaitingMessages(frame);
        ASSERT_TRUE(SaveWindowPlacement(frame, "SmokeFrame"));
        CWindowPositions stored("SmokeFrame");
        int right = 0;
        stored.ReadInt("NormalRight", right, 0);
        EXPECT_GT(right, 0);
        auto* second = new wxFrame(nullptr, wxID_ANY, "second", wxDefaultPosition, wxSize(200, 200));
        ASSERT_TRUE(RestoreWindowPlacement(second, "SmokeFrame"));
        // The second frame was made 200 wide, so a width of 420 can only come from the placement
        // stored for the first frame.
        EXPECT_EQ(second->GetSize().x, 420);
        second->Destroy();

        // A dialog that does not remember its place leaves the store alone.
        auto* dialog = new XDlg("SmokeDialog", frame, "dialog");
        dialog->m_bRememberPlacement = false;
        new wxButton(dialog, wxID_OK, "OK");
        dialog->InitDialog();
        // The dialog is not shown modally; the OK command is handed straight to it, so its closing
        // code runs without a modal loop that would block the test.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
        dialog->Destroy();
        CWindowPositions dialogPlace("SmokeDialog");
        // The start value of -1 differs from the default of 0 passed to ReadInt, so ending at 0
        // shows that the read took place and found no stored value.
        int dialogRight = -1;
        dialogPlace.ReadInt("NormalRight", dialogRight, 0);
        EXPECT_EQ(dialogRight, 0);

        CenterWindowOnScreen(frame);
        PumpWaitingMessages(frame);
        RECT r;
        ASSERT_TRUE(GetWindowRectInParent(frame, r));

        // The wait cursor goes up on the main window and comes down again.
        {
            CGlobalWaitCursor wait;
            EXPECT_TRUE(wait.Active());
        }
        EXPECT_EQ(CGlobalWaitCursor::WaitCursorCount(), 0);

        EXPECT_TRUE(CopyTextToClipboard(frame, "copied text"));

        // A DIB painted stretched onto a memory context.
        const unsigned char px[] = {255, 0, 0, 0, 0, 0, 255, 0};
        HDIB dib = CreateDIB(2, 1, px, sizeof px);
        wxBitmap target(40, 20, 24);
        {
            // The inner scope ends the memory DC before the bitmap is read: a bitmap still
            // selected into a DC must not be converted.
            wxMemoryDC dc(target);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            // Two source pixels stretched over 40 columns give 20 columns each, so x = 5 lies in
            // the first pixel's half and x = 35 in the second's.
            EXPECT_TRUE(PaintDIB(dc, wxRect(0, 0, 40, 20), dib, wxRect(0, 0, 2, 1), nullptr));
            EXPECT_FALSE(PaintDIB(dc, wxRect(0, 0, 40, 20), nullptr, wxRect(0, 0, 2, 1), nullptr));
        }
        const wxImage painted = target.ConvertToImage();
        EXPECT_EQ(painted.GetRed(5, 10), 255);
        EXPECT_EQ(painted.GetBlue(5, 10), 0);
        EXPECT_EQ(painted.GetBlue(35, 10), 255);
        HDIB back = DibFromBitmap(target);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(DibToImage(back).GetRed(5, 10), 255);
        GlobalFree(back);
        GlobalFree(dib);
        frame->Destroy();
        PumpWaitingMessages(wxTheApp->GetTopWindow() ? wxTheApp->GetTopWindow() : frame);
    }
    SetUIServices(nullptr);
}
