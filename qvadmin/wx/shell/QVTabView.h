#pragma once
// A tab control whose pages are whole views: one view per tab, the shown tab's view active.
#include "qvadmin/shell/CTabViewModel.h"

#include <wx/notebook.h>

#include <functional>

class QVTabView : public wxNotebook {
public:
    QVTabView(wxWindow* parent, wxWindowID id = wxID_ANY, long style = 0);

    // Makes the view (as a child of this control) and adds its tab at the end; every view but
    // the first stays hidden until its tab is shown. False when no view was made.
    bool AddView(const wxString& label, const std::function<wxWindow*(wxWindow* parent)>& makeView);
    // -1, the shown tab and an index without a view change nothing.
    void SetActiveView(int index);
    // The first view of that type, in tab order.
    template <class View> void SetActiveView()
    {
        for (int i = 0; i < m_tabs.Count(); ++i)
            if (dynamic_cast<View*>(GetView(i))) {
                SetActiveView(i);
                return;
            }
    }
    wxWindow* GetView(int index) const;
    template <class View> View* GetView() const
    {
        for (int i = 0; i < m_tabs.Count(); ++i)
            if (auto* view = dynamic_cast<View*>(GetView(i)))
                return view;
        return nullptr;
    }
    wxWindow* GetActiveView() const { return m_pActiveView; }
    int GetActiveTab() const { return m_tabs.Active(); }
    // The tab images; answers the previous list. Not owned.
    wxImageList* SetTabImages(wxImageList* images);
    // Takes the tab out; its view stays, hidden.
    bool RemoveView(int index);
    const CTabViewModel& Tabs() const { return m_tabs; }

private:
    void OnPageChanged(wxBookCtrlEvent& event);

    CTabViewModel m_tabs;
    wxWindow* m_pActiveView = nullptr;
    bool m_changing = false;
};
