/*
 * Keeps a notebook and its tab model in step: tab i of m_tabs belongs to page i, so both are
 * changed together. A click arrives in OnPageChanged and ends in SetActiveView, which code may
 * also call directly. m_changing is set while the control changes its own pages, so that the
 * events this causes are not taken for clicks.
 */
#include "qvadmin/wx/shell/QVTabView.h"

QVTabView::QVTabView(wxWindow* parent, wxWindowID id, long style)
    : wxNotebook(parent, id, wxDefaultPosition, wxDefaultSize, style)
{
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &QVTabView::OnPageChanged, this);
}

bool QVTabView::AddView(const wxString& label, const std::function<wxWindow*(wxWindow*)>& makeView)
{
    wxWindow* view = makeView ? makeView(this) : nullptr;
    if (!view)
        return false;
    const int index = m_tabs.Add(label.utf8_string());
    m_pActiveView = view;
    m_changing = true;
    // A tab takes the image at its own index: with three images the fourth tab, index 3, gets -1
    // and shows none.
    const bool added = AddPage(view, wxString::FromUTF8(m_tabs.Label(index)), false,
                               GetImageList() && index < GetImageList()->GetImageCount() ? index : -1);
    m_changing = false;
    if (!added) {
        // The model's entry is taken back, or later indices would be off by one.
        m_tabs.Remove(index);
        view->Destroy();
        return false;
    }
    return true;
}

void QVTabView::SetActiveView(int index)
{
    if (!GetView(index) || !m_tabs.Activate(index))
        return;
    m_pActiveView = GetView(index);
    m_changing = true;
    // After a click the page is already shown; only a call from code has to switch it.
    if (GetSelection() != index)
        ChangeSelection(static_cast<size_t>(index));
    m_changing = false;
    m_pActiveView->Enable();
    m_pActiveView->SetFocus();
}

wxWindow* QVTabView::GetView(int index) const
{
    // Both counts are checked, because inside AddView the model is one tab ahead of the pages.
    if (index < 0 || index >= m_tabs.Count() || index >= static_cast<int>(GetPageCount()))
        return nullptr;
    return GetPage(static_cast<size_t>(index));
}

wxImageList* QVTabView::SetTabImages(wxImageList* images)
{
    wxImageList* previous = GetImageList();
    SetImageList(images);
    for (size_t i = 0; i < GetPageCount(); ++i)
        SetPageImage(i, images && static_cast<int>(i) < images->GetImageCount() ? static_cast<int>(i) : -1);
    return previous;
}

bool QVTabView::RemoveView(int index)
{
    wxWindow* view = GetView(index);
    if (!view)
        return false;
    // The tab goes with its item, so the tabs and the views stay in step.
    m_changing = true;
    RemovePage(static_cast<size_t>(index));
    m_changing = false;
    view->Hide();
    if (m_pActiveView == view)
        m_pActiveView = nullptr;
    m_tabs.Remove(index);
    return true;
}

void QVTabView::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    // Page events travel up from notebooks nested in a view; their indices mean nothing here.
    if (m_changing || event.GetEventObject() != this)
        return;
    SetActiveView(event.GetSelection());
}
