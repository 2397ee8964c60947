/*
 * Builds the three bottom tabs from the given makers, relays updates to the views in them and
 * turns F5 into the refresh callback. There are no tabs to relay to until OnInitialUpdate has run.
 */
#include "qvadmin/wx/shell/CAdminView.h"

#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/document/QVListView.h"

CAdminView::CAdminView(wxWindow* parent, wxWindowID id) : QVTabView(parent, id, wxNB_BOTTOM)
{
    Bind(wxEVT_CHAR_HOOK, &CAdminView::OnCharHook, this);
}

CAdminView::~CAdminView()
{
    // m_appImages is destroyed before the base class, so the base has to let go of the raw pointer
    // first.
    SetImageList(nullptr);
}

void CAdminView::OnInitialUpdate(MakeView cases, MakeView users, MakeView groups)
{
    m_appImages.reset(AdminImages::LoadImageList(AdminImages::ApplicationStrip, 16, 16));
    SetTabImages(m_appImages.get());
    // Only the plain list gets its initial update here; a maker that is passed in must do that
    // itself.
    auto plainList = [](wxWindow* parent) -> wxWindow* {
        auto* list = new QVListView(parent);
        list->OnInitialUpdate();
        return list;
    };
    AddView("Cases", cases ? cases : plainList);
    AddView("Users", users ? users : plainList);
    AddView("Groups", groups ? groups : plainList);
    SetActiveView(0);
}

void CAdminView::OnUpdate(IAdminView* sender, long hint, const void* object)
{
    for (int i = 0; i < Tabs().Count(); ++i)
        if (auto* view = dynamic_cast<IAdminView*>(GetView(i)); view && view != sender)
            view->OnUpdate(sender, hint, object);
}

void CAdminView::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F5 && !event.HasAnyModifiers() && m_refresh)
        m_refresh();
    // Skipped for F5 too, so the key still reaches the focused control.
    event.Skip();
}
