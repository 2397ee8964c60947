#pragma once
// The base of the pages shown inside another dialog: a panel placed over a placeholder control
// of its host, offset by margins, the placeholder resized to frame it (or placed at a point of
// the host). The concrete page builds its controls in CreateControls and names its template.
// The page tells its host about itself with NotifyHost: a command event of type
// wxEVT_CHILD_DIALOG_NOTIFY whose id is the page's notification number, whose int is the
// message and whose extra long is the argument, queued to the host.
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/panel.h>
#include <wx/weakref.h>

wxDECLARE_EVENT(wxEVT_CHILD_DIALOG_NOTIFY, wxCommandEvent);

class CRHGenericChildDialog : public wxPanel {
public:
    CRHGenericChildDialog() = default;
    ~CRHGenericChildDialog() override;

    // Creates the page as a child of the host over the placeholder control (false when the
    // host has no such control or the page could not be made). Missing margins count as zero.
    bool CreateInPlaceholder(wxWindow* host, int placeholderId, int notification, const wxRect* margins = nullptr);
    // Creates the page in the host at the position plus the margins' left and top.
    bool CreateAt(wxWindow* host, const wxPoint& position, int notification, const wxRect* margins = nullptr);
    void NotifyHost(int message, long lParam);

    virtual unsigned GetTemplateId() const = 0;
    int GetNotification() const { return m_nNotification; }
    wxWindow* GetHost() const { return m_pHost; }

protected:
    // Builds the page's controls with a sizer; the page is then fitted to them.
    virtual bool CreateControls() = 0;

private:
    bool CreatePage(wxWindow* host, int notification);
    // Sets the page over the placeholder and the placeholder around the page.
    void PlaceOverPlaceholder();
    void OnPlaceholderSize(wxSizeEvent& event);
    void OnPlaceholderMove(wxMoveEvent& event);

    int m_nNotification = 0;
    wxWindow* m_pHost = nullptr;
    wxWeakRef<wxWindow> m_pPlaceholder;
    wxRect m_margins; // x left, y top, width right, height bottom
};
