#include "wizard/wx/sheet/CWizardFrame.h"

#include "wizard/controls/WizardButtonLayout.h"

#include "fileutil/wx/WxMessageBox.h"
#include "fileutil/wx/WxWindowHelpers.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/cshelp.h>
#include <wx/evtloop.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/simplebook.h>
#include <wx/weakref.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {
constexpr int kHeaderBitmapHeight = 48;

CWizardFrame::SHooks& Hooks()
{
    static CWizardFrame::SHooks hooks;
    return hooks;
}
} // namespace

void CWizardFrame::SetHooks(SHooks hooks)
{
    Hooks() = std::move(hooks);
    // The texts of the file layer the wizards stand on are shown by the host's toolkit, unless
    // the host has a message box of its own installed.
    if (XMessageBoxFn own = XSetMessageBoxFn(WxXMessageBoxFn()))
        XSetMessageBoxFn(std::move(own));
}

CWizardFrame::CWizardFrame(wxWindow* parent, const wxString& caption, const std::string& placementName,
                           const wxSize& pageSize)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pModel(&m_ownModel), m_placement(placementName)
{
    Build(pageSize, false);
}

CWizardFrame::CWizardFrame(wxWindow* parent, const wxString& caption, CWizardModel& model, bool contextHelp,
                           const std::string& placementName, const wxSize& pageSize)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pModel(&model), m_placement(placementName)
{
    Build(pageSize, contextHelp);
}

void CWizardFrame::Build(const wxSize& pageSize, bool contextHelp)
{
    if (Hooks().icon.IsOk())
        SetIcon(Hooks().icon);
    auto* top = new wxBoxSizer(wxVERTICAL);

    // The header band: white, the page's title in bold over its subtitle, the bitmap at the right.
    m_header = new wxPanel(this);
    m_header->SetBackgroundColour(*wxWHITE);
    auto* band = new wxBoxSizer(wxHORIZONTAL);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    m_headerTitle = new wxStaticText(m_header, wxID_ANY, wxEmptyString);
    wxFont bold = m_headerTitle->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_headerTitle->SetFont(bold);
    m_headerTitle->SetForegroundColour(*wxBLACK);
    m_headerSubtitle = new wxStaticText(m_header, wxID_ANY, wxEmptyString);
    m_headerSubtitle->SetForegroundColour(*wxBLACK);
    texts->Add(m_headerTitle, 0, wxBOTTOM, 4);
    texts->Add(m_headerSubtitle, 0, wxLEFT, 16);
    band->Add(texts, 1, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    m_headerBitmap = new wxStaticBitmap(m_header, wxID_ANY, wxNullBitmap);
    band->Add(m_headerBitmap, 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    m_header->SetSizer(band);
    top->Add(m_header, 0, wxEXPAND);
    top->Add(new wxStaticLine(this), 0, wxEXPAND);
    m_header->Hide();

    m_book = new wxSimplebook(this);
    m_book->SetMinSize(pageSize);
    top->Add(m_book, 1, wxEXPAND | wxALL, 10);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    // The buttons' row: placed by PlaceButtons, not by a sizer, so that they stand where a
    // wizard's stand whatever their labels.
    m_buttonRow = new wxPanel(this);
    m_help = new wxButton(m_buttonRow, wxID_HELP, "&Help");
    m_back = new wxButton(m_buttonRow, wxID_BACKWARD, CWizardModel::kBackText);
    m_next = new wxButton(m_buttonRow, wxID_FORWARD, CWizardModel::kNextText);
    m_finish = new wxButton(m_buttonRow, wxID_APPLY, CWizardModel::kFinishText);
    m_cancel = new wxButton(m_buttonRow, wxID_CANCEL, CWizardModel::kCancelText);
    if (contextHelp) {
        // GTK has no help button in the caption: the context-help button stands in Help's place.
        m_help->Hide();
        m_contextHelp = new wxContextHelpButton(m_buttonRow);
    }
    int width = 0, height = 0;
    for (wxWindow* button : {static_cast<wxWindow*>(m_help), static_cast<wxWindow*>(m_back),
                             static_cast<wxWindow*>(m_next), static_cast<wxWindow*>(m_finish),
                             static_cast<wxWindow*>(m_cancel)}) {
        width += button->GetBestSize().x + WizardButtons::kGap;
        height = std::max(height, button->GetBestSize().y);
    }
    m_buttonRow->SetMinSize(wxSize(width, height));
    m_buttonRow->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceButtons();
        event.Skip();
    });
    top->Add(m_buttonRow, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
    // Escape goes through Cancel's logic as the button does.
    SetEscapeId(wxID_NONE);

    m_back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Press(&CWizardFrame::ClickBack); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Press(&CWizardFrame::ClickNext); });
    m_finish->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Press(&CWizardFrame::ClickFinish); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Press(&CWizardFrame::ClickCancel); });
    m_help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClickHelp(); });
    Bind(wxEVT_CLOSE_WINDOW, &CWizardFrame::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CWizardFrame::OnCharHook, this);

    m_onHelp = Hooks().help;
    m_pModel->SetChangedHandler([this] { Follow(); });
}

void CWizardFrame::PlaceButtons()
{
    using WizardButtons::SRect;
    auto rect = [](wxWindow* w) { return SRect{0, 0, w->GetBestSize().x, w->GetBestSize().y}; };
    const int rowWidth = m_buttonRow->GetClientSize().x;
    SRect help = rect(m_cancel);
    help.x = rowWidth - help.width;
    const WizardButtons::SLayout layout =
        WizardButtons::Arrange(help, rect(m_cancel), rect(m_next), rect(m_back), m_contextHelp != nullptr);
    auto place = [](wxWindow* w, const SRect& r) { w->SetSize(r.x, r.y, r.width, r.height); };
    place(m_cancel, layout.cancel);
    place(m_next, layout.next);
    place(m_finish, layout.finish);
    place(m_back, layout.back);
    place(m_help, layout.help);
    if (m_left) {
        const wxSize size = m_left->GetBestSize();
        m_left->SetSize(rowWidth - (layout.cancel.x + layout.cancel.width), layout.cancel.y, size.x,
                        layout.cancel.height);
    }
    if (m_contextHelp) {
        const wxSize size = m_contextHelp->GetBestSize();
        m_contextHelp->SetSize(layout.help.x + layout.help.width - size.x, layout.help.y, size.x, layout.help.height);
    }
}

CWizardFrame::~CWizardFrame()
{
    m_pModel->SetChangedHandler(nullptr);
    if (!m_placement.empty())
        SaveWindowPlacement(this, m_placement.c_str());
}

wxWindow* CWizardFrame::Book() const { return m_book; }

wxButton* CWizardFrame::AddLeftButton(int id, const wxString& label)
{
    if (!m_left) {
        m_left = new wxButton(m_buttonRow, id, label);
        m_left->SetFont(m_cancel->GetFont());
        const wxSize minimum = m_buttonRow->GetMinSize();
        m_buttonRow->SetMinSize(wxSize(minimum.x + m_left->GetBestSize().x + WizardButtons::kGap, minimum.y));
        PlaceButtons();
    }
    return m_left;
}

size_t CWizardFrame::AddPage(CWizardPanel* panel, IWizardPageLogic* logic, const std::string& caption,
                             unsigned helpId, int templateId)
{
    m_book->AddPage(panel, wxString::FromUTF8(caption));
    return m_pModel->AddPage(logic, caption, helpId, templateId);
}

void CWizardFrame::ShowHeader(const wxBitmap& bitmap)
{
    // The band is as tall as two lines of text and a margin: a larger picture is scaled down.
    wxBitmap shown = bitmap;
    if (shown.IsOk() && shown.GetHeight() > kHeaderBitmapHeight) {
        const int width = std::max(1, shown.GetWidth() * kHeaderBitmapHeight / shown.GetHeight());
        shown = wxBitmap(shown.ConvertToImage().Scale(width, kHeaderBitmapHeight, wxIMAGE_QUALITY_HIGH));
    }
    m_headerBitmap->SetBitmap(shown.IsOk() ? shown : wxNullBitmap);
    m_headerBitmap->Show(bitmap.IsOk());
    m_header->Show();
    Layout();
}

void CWizardFrame::AddPanel(CWizardPanel* panel, const std::string& caption)
{
    m_book->AddPage(panel, wxString::FromUTF8(caption));
}

void CWizardFrame::RemovePanel(size_t index)
{
    if (index < m_book->GetPageCount())
        m_book->DeletePage(index);
    if (int(index) == m_nShown)
        m_nShown = -1;
    else if (int(index) < m_nShown)
        --m_nShown;
}

CWizardPanel* CWizardFrame::PagePanel(size_t index) const
{
    return index < m_book->GetPageCount() ? static_cast<CWizardPanel*>(m_book->GetPage(index)) : nullptr;
}

CWizardPanel* CWizardFrame::CurrentPanel() const
{
    return m_pModel->Current() < 0 ? nullptr : PagePanel(size_t(m_pModel->Current()));
}

void CWizardFrame::Start()
{
    Fit();
    SetMinSize(GetSize());
    if (!m_placement.empty())
        RestoreWindowPlacement(this, m_placement.c_str());
    m_pModel->Start();
}

int CWizardFrame::Run()
{
    Start();
    if (m_pModel->End() != CWizardModel::EEnd::Running)
        return m_pModel->End() == CWizardModel::EEnd::Finished ? wxID_OK : wxID_CANCEL;
    return ShowModal();
}

// Shows the model's state: the page (told to show its logic when it became current), the
// header texts, and the buttons with their labels and enabling.
void CWizardFrame::Follow()
{
    const CWizardModel::SPage* page = m_pModel->CurrentPage();
    if (!page)
        return;
    const int current = m_pModel->Current();
    if (current != m_nShown) {
        m_nShown = current;
        m_book->ChangeSelection(size_t(current));
        if (CWizardPanel* panel = CurrentPanel()) {
            panel->ShowLogic();
            // Hiding the page that held the focus leaves GTK's window with none, and keys
            // such as Escape then reach no handler: the new page takes it, on its first
            // control, as a property sheet gives it.
            wxWindow* focus = wxWindow::FindFocus();
            if (!focus || !focus->IsShownOnScreen() || wxGetTopLevelParent(focus) != this)
                panel->SetFocus();
        }
    }
    if (m_header->IsShown()) {
        m_headerTitle->SetLabel(wxString::FromUTF8(page->headerTitle.empty() ? page->caption : page->headerTitle));
        m_headerSubtitle->SetLabel(wxString::FromUTF8(page->headerSubtitle));
        m_header->Layout();
    }
    const bool nav = m_pModel->IsNavigationShown();
    m_back->Show(nav);
    m_next->Show(nav && !m_pModel->IsFinishShown());
    m_finish->Show(nav && m_pModel->IsFinishShown());
    m_back->Enable(m_pModel->IsBackEnabled());
    m_next->Enable(m_pModel->IsNextEnabled());
    m_finish->Enable(m_pModel->IsFinishEnabled());
    m_cancel->Enable(m_pModel->IsCancelEnabled());
    m_next->SetLabel(wxString::FromUTF8(m_pModel->NextText()));
    m_finish->SetLabel(wxString::FromUTF8(m_pModel->FinishText()));
    m_cancel->SetLabel(wxString::FromUTF8(m_pModel->CancelText()));
    m_help->Enable(page->helpId != 0);
    if (m_pModel->DefaultButton() == CWizardModel::kFinish || (m_pModel->DefaultButton() == 0 && m_pModel->IsFinishShown()))
        m_finish->SetDefault();
    else if (m_pModel->DefaultButton() == CWizardModel::kNext || m_pModel->IsNextEnabled())
        m_next->SetDefault();
    if (!nav) {
        // The last page has only Close (the Cancel button): Enter presses it. The focus left on
        // a hidden Finish would take Enter nowhere.
        m_cancel->SetDefault();
        m_cancel->SetFocus();
    } else if (wxWindow* focus = wxWindow::FindFocus(); !focus || focus == m_next || focus == m_finish) {
        // Next and Finish take each other's place: the focus goes with the place, else GTK's
        // window keeps none (it drops the focus of a button it hides) and keys such as Escape
        // reach no handler.
        wxButton* shown = m_next->IsShown() ? m_next : m_finish;
        if (shown->IsEnabled())
            shown->SetFocus();
        else if (CWizardPanel* panel = CurrentPanel())
            panel->SetFocus();
    }
    Layout();
    PlaceButtons();
}

void CWizardFrame::EndIfDone()
{
    if (m_pModel->End() == CWizardModel::EEnd::Running)
        return;
    const int code = m_pModel->End() == CWizardModel::EEnd::Finished ? wxID_OK : wxID_CANCEL;
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

void CWizardFrame::ClickBack()
{
    if (CWizardPanel* panel = CurrentPanel())
        panel->TakeControls();
    m_pModel->Back();
}

void CWizardFrame::ClickNext()
{
    if (CWizardPanel* panel = CurrentPanel())
        panel->TakeControls();
    m_pModel->Next();
    EndIfDone();
}

void CWizardFrame::ClickFinish()
{
    if (CWizardPanel* panel = CurrentPanel())
        panel->TakeControls();
    m_pModel->Finish();
    EndIfDone();
}

void CWizardFrame::ClickCancel()
{
    if (CWizardPanel* panel = CurrentPanel())
        panel->TakeControls();
    m_pModel->Cancel();
    EndIfDone();
}

void CWizardFrame::Press(void (CWizardFrame::*click)())
{
    if (m_bPressBusy)
        return;
    m_bPressBusy = true;
    wxWeakRef<CWizardFrame> self(this);
    (this->*click)();
    if (!self)
        return;
    // The input that came while the press was answered is handed over now, while presses are
    // still refused: clicks and keys queued meanwhile answer nothing. (A loop of its own where
    // none runs, as in a window opened without one.)
    {
        wxEventLoopGuarantor loop;
        if (wxEventLoopBase* active = wxEventLoopBase::GetActive())
            active->YieldFor(wxEVT_CATEGORY_USER_INPUT);
    }
    if (self)
        m_bPressBusy = false;
}

void CWizardFrame::ClickHelp()
{
    const unsigned topic = m_pModel->CurrentHelpId();
    if (topic != 0 && m_onHelp)
        m_onHelp(topic);
}

void CWizardFrame::OnClose(wxCloseEvent& event)
{
    // The close box asks as Cancel does; a refused Cancel keeps the window.
    if (m_pModel->End() == CWizardModel::EEnd::Running)
        ClickCancel();
    if (m_pModel->End() == CWizardModel::EEnd::Running && event.CanVeto())
        event.Veto();
    else if (!IsModal())
        event.Skip();
}

void CWizardFrame::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_F1:
        ClickHelp();
        return;
    case WXK_ESCAPE:
        Press(&CWizardFrame::ClickCancel);
        return;
    default:
        event.Skip();
    }
}
