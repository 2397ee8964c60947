#pragma once
// A gui test with the program's UI services installed over a shown main-window frame on the
// program's private X server; Press clicks a button as the user would.
#include "fileutil/progress/IUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/wx/document/AdminWizardHooks.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

template <class Services> class AdminFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        SetUIServices(&m_services);
        InstallAdminWizardHooks();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(900, 600));
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        guitest::Settle();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        guitest::Settle(50);
        RemoveAdminWizardHooks();
        SetUIServices(nullptr);
    }
    static void Press(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    TempHome m_home;
    Services m_services;
    wxFrame* m_frame = nullptr;
};
