/*
 * Carries out the user-interface services through wxWidgets and the shared message-box and
 * clipboard helpers. The dialogs and the cursor use the application's top window, looked up anew
 * on each call, so no window pointer is kept that could outlive its window.
 */
#include "fileutil/wx/WxUIServices.h"

#include "fileutil/wx/WxMessageBox.h"
#include "fileutil/wx/WxWindowHelpers.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <unistd.h>

#include <filesystem>

namespace {
wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }
} // namespace

bool CWxUIServices::HasMainWindow() { return MainWindow() != nullptr; }

void CWxUIServices::SetCursor(UICursor cursor)
{
    const wxCursor c(cursor == UICursor::Wait ? wxCURSOR_WAIT : wxCURSOR_ARROW);
    if (wxWindow* w = MainWindow())
        w->SetCursor(c);
    wxSetCursor(c);
}

int CWxUIServices::MessageBox(const std::string& text, unsigned flags, unsigned)
{
    return WxMessageBox(text, std::string(), flags, MainWindow());
}

bool CWxUIServices::BrowseForFolder(std::string& path, const char* title, bool computers)
{
    const wxString caption = wxString::FromUTF8(title ? title : "");
    // Here the name is typed instead of picked. Cancel and an empty entry both come back as an
    // empty string, so both return false and leave path as it was.
    if (computers) {
        const wxString name = wxGetTextFromUser(caption, caption, wxString::FromUTF8(path), MainWindow());
        if (name.empty())
            return false;
        path = name.utf8_string();
        return true;
    }
    wxDirDialog dialog(MainWindow(), caption, wxString::FromUTF8(path), wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath().utf8_string();
    return !path.empty();
}

bool CWxUIServices::PostToUIThread(std::function<void()> call)
{
    if (!wxTheApp || !call)
        return false;
    wxTheApp->CallAfter(std::move(call));
    return true;
}

bool CWxUIServices::CopyTextToClipboard(const std::string& text)
{
    // The leading :: is needed: the plain name would find this member and not the free function.
    return ::CopyTextToClipboard(nullptr, text.c_str());
}

bool CWxUIServices::OpenWithDefaultApplication(const std::string& path)
{
    return wxLaunchDefaultApplication(wxString::FromUTF8(path));
}
