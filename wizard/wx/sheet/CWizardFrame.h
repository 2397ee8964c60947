#pragma once
// The window of a wizard: a dialog with a book of pages, an optional header band (title,
// subtitle and a bitmap at the right), and our own Back / Next / Finish / Cancel / Help buttons,
// which a wizard needs relabelled and hidden in ways wxWizard does not allow. The navigation
// itself is CWizardModel's; this window only shows the model's state and forwards clicks.
//
// Use: make the frame, add pages (a CWizardPanel each, with its page logic and help topic; the
// model's page index is the book's), then Run. A panel copies its controls into its logic in
// TakeControls (before the logic is asked on Back/Next/Finish/Cancel) and shows the logic's state
// in ShowLogic (after the logic became active). F1 and Help open the current page's help topic.
// The window's placement is kept under the name given (the program's placement store).
//
// The buttons stand as a wizard's do: Help, 10 pixels, Back, Next and Finish in one place,
// 10 pixels, Cancel at the far right (WizardButtons::Arrange). With context help there is no
// Help button: the context-help button stands where it would be.
//
// The program that hosts the wizards gives them their icon and the default way to show a help
// topic once at its start, through SetHooks, which also has the file layer's message boxes
// (XMessageBox) shown by the toolkit unless the host installed its own.
#include "wizard/sheet/CWizardModel.h"

#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/panel.h>

#include <functional>
#include <string>

class wxButton;
class wxSimplebook;
class wxStaticBitmap;
class wxStaticText;

// One page's window.
class CWizardPanel : public wxPanel {
public:
    explicit CWizardPanel(wxWindow* bookParent) : wxPanel(bookParent) {}
    // The page became current: show the logic's state.
    virtual void ShowLogic() {}
    // Before the logic decides on a click: copy the controls' values into it.
    virtual void TakeControls() {}
};

class CWizardFrame : public wxDialog {
public:
    struct SHooks {
        wxIcon icon;
        std::function<void(unsigned helpId)> help;
    };
    // The icon and help of every wizard window made afterwards; the file layer's message boxes
    // from now on (WxMessageBox), unless the host installed its own.
    static void SetHooks(SHooks hooks);

    // placementName: where the window's position and size are kept; empty keeps none.
    CWizardFrame(wxWindow* parent, const wxString& caption, const std::string& placementName = std::string(),
                 const wxSize& pageSize = wxSize(520, 340));
    // Over a navigation kept elsewhere (a sheet's), which outlives the window; contextHelp puts
    // the context-help button in Help's place.
    CWizardFrame(wxWindow* parent, const wxString& caption, CWizardModel& model, bool contextHelp,
                 const std::string& placementName = std::string(), const wxSize& pageSize = wxSize(520, 340));
    ~CWizardFrame() override;

    CWizardModel& Model() { return *m_pModel; }
    // The parent of page panels.
    wxWindow* Book() const;
    // Adds the page to the book and to the model; answers its index. The panel is owned by the
    // book; the logic is not owned.
    size_t AddPage(CWizardPanel* panel, IWizardPageLogic* logic, const std::string& caption, unsigned helpId = 0,
                   int templateId = 0);
    // Shows the header band with the bitmap at its right (an invalid bitmap shows none); the
    // band's texts are each page's header title and subtitle, or its caption when it has none.
    void ShowHeader(const wxBitmap& bitmap);
    // Where Help and F1 go; the default opens the program's help topic.
    void SetHelpHandler(std::function<void(unsigned helpId)> handler) { m_onHelp = std::move(handler); }

    // Starts at the first page and runs modally: wxID_OK when finished, wxID_CANCEL otherwise.
    int Run();
    // Starts at the first page without showing the window modally (tests, hosts).
    virtual void Start();
    // The page's window at that index.
    CWizardPanel* PagePanel(size_t index) const;

    // The person's clicks, as the buttons give them.
    void ClickBack();
    void ClickNext();
    void ClickFinish();
    void ClickCancel();
    virtual void ClickHelp();

    wxButton* BackButton() const { return m_back; }
    wxButton* NextButton() const { return m_next; }
    wxButton* FinishButton() const { return m_finish; }
    wxButton* CancelButton() const { return m_cancel; }
    wxButton* HelpButton() const { return m_help; }
    // The context-help button; null without context help.
    wxWindow* ContextHelpButton() const { return m_contextHelp; }
    // Removes the page's window from the book (its navigation page is removed by the model's
    // owner).
    void RemovePanel(size_t index);
    // A button of the window's own at the left of the row, as far from the left edge as Cancel
    // is from the right one.
    wxButton* AddLeftButton(int id, const wxString& label);

protected:
    // Adds the page's window to the book alone (its navigation page is added by the model's
    // owner).
    void AddPanel(CWizardPanel* panel, const std::string& caption);

public:
    wxStaticText* HeaderTitle() const { return m_headerTitle; }

private:
    void Build(const wxSize& pageSize, bool contextHelp);
    // Places the buttons in their row, Cancel at the right edge.
    void PlaceButtons();
    void Follow();
    // A press of the person's (button, Enter, Escape): dropped while the last one is still being
    // answered, which includes the presses the toolkit queued meanwhile.
    void Press(void (CWizardFrame::*click)());
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    CWizardPanel* CurrentPanel() const;
    void EndIfDone();

    CWizardModel m_ownModel;
    CWizardModel* m_pModel;
    std::string m_placement;
    wxPanel* m_buttonRow = nullptr;
    wxWindow* m_contextHelp = nullptr;
    wxSimplebook* m_book = nullptr;
    wxPanel* m_header = nullptr;
    wxStaticText* m_headerTitle = nullptr;
    wxStaticText* m_headerSubtitle = nullptr;
    wxStaticBitmap* m_headerBitmap = nullptr;
    wxButton* m_back = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_finish = nullptr;
    wxButton* m_cancel = nullptr;
    wxButton* m_help = nullptr;
    wxButton* m_left = nullptr;
    std::function<void(unsigned)> m_onHelp;
    int m_nShown = -1;
    bool m_bPressBusy = false;
};
