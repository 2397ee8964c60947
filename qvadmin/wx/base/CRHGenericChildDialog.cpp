#include "qvadmin/wx/base/CRHGenericChildDialog.h"

#include <wx/sizer.h>

wxDEFINE_EVENT(wxEVT_CHILD_DIALOG_NOTIFY, wxCommandEvent);

CRHGenericChildDialog::~CRHGenericChildDialog()
{
    if (m_pPlaceholder) {
        m_pPlaceholder->Unbind(wxEVT_SIZE, &CRHGenericChildDialog::OnPlaceholderSize, this);
        m_pPlaceholder->Unbind(wxEVT_MOVE, &CRHGenericChildDialog::OnPlaceholderMove, this);
    }
}

void CRHGenericChildDialog::OnPlaceholderSize(wxSizeEvent& event)
{
    PlaceOverPlaceholder();
    event.Skip();
}

void CRHGenericChildDialog::OnPlaceholderMove(wxMoveEvent& event)
{
    PlaceOverPlaceholder();
    event.Skip();
}

bool CRHGenericChildDialog::CreatePage(wxWindow* host, int notification)
{
    m_nNotification = notification;
    m_pHost = host;
    if (!host || !Create(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER))
        return false;
    if (!CreateControls())
        return false;
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    return true;
}

bool CRHGenericChildDialog::CreateInPlaceholder(wxWindow* host, int placeholderId, int notification,
                                                const wxRect* margins)
{
    wxWindow* placeholder = host ? host->FindWindow(placeholderId) : nullptr;
    if (!placeholder || placeholder->GetParent() != host)
        return false;
    m_margins = margins ? *margins : wxRect();
    m_pPlaceholder = placeholder;
    if (!CreatePage(host, notification))
        return false;

    // The placeholder frames the page: its size is the page's plus the margins. A host laid out
    // by a sizer moves the placeholder when it lays out again; the page follows it.
    const wxSize client = GetClientSize();
    const wxSize framed(client.x + m_margins.x + m_margins.width, client.y + m_margins.y + m_margins.height);
    placeholder->SetMinSize(framed);
    placeholder->SetSize(framed);
    if (host->GetSizer()) {
        host->Layout();
        if (host->IsTopLevel())
            host->GetSizer()->SetSizeHints(host);
    }
    placeholder->Bind(wxEVT_SIZE, &CRHGenericChildDialog::OnPlaceholderSize, this);
    placeholder->Bind(wxEVT_MOVE, &CRHGenericChildDialog::OnPlaceholderMove, this);
    PlaceOverPlaceholder();
    // Right after the placeholder in the z-order: over it.
    Raise();
    return true;
}

bool CRHGenericChildDialog::CreateAt(wxWindow* host, const wxPoint& position, int notification,
                                     const wxRect* margins)
{
    m_margins = margins ? *margins : wxRect();
    if (!CreatePage(host, notification))
        return false;
    SetSize(position.x + m_margins.x, position.y + m_margins.y, GetClientSize().x, GetClientSize().y);
    return true;
}

void CRHGenericChildDialog::PlaceOverPlaceholder()
{
    if (!m_pPlaceholder)
        return;
    const wxPoint at = m_pPlaceholder->GetPosition();
    const wxSize size = GetSize();
    SetSize(at.x + m_margins.x, at.y + m_margins.y, size.x, size.y);
}

void CRHGenericChildDialog::NotifyHost(int message, long lParam)
{
    if (!m_pHost)
        return;
    auto* event = new wxCommandEvent(wxEVT_CHILD_DIALOG_NOTIFY, m_nNotification);
    event->SetInt(message);
    event->SetExtraLong(lParam);
    event->SetEventObject(this);
    wxQueueEvent(m_pHost, event);
}
