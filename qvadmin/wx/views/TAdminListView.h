#pragma once
// What the cases, users and groups lists of a repository window share: the model of their rows
// (which keeps the sort and saves it when the list goes), the list commands they send, and the
// events every one of them answers: sort by column, context menu and its commands, drag, and a
// row shown as its report when it is activated or clicked.
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/wx/document/QVListView.h"

#include <wx/utils.h>

template <class TModel> class TAdminListView : public QVListView {
public:
    ~TAdminListView() override { m_model.SaveSortSettings(); }
    TModel& Model() { return m_model; }

protected:
    TAdminListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands)
        : QVListView(parent, wxID_ANY, true), m_model(doc), m_pCommands(commands)
    {
        m_nSortColumn = m_model.m_nSortColumn;
        m_bSortAscending = m_model.m_bSortAscending;
        Bind(wxEVT_LIST_COL_CLICK, &TAdminListView::OnColumnClick, this);
        Bind(wxEVT_CONTEXT_MENU, &TAdminListView::OnContextMenu, this);
        Bind(wxEVT_MENU, &TAdminListView::OnCommand, this);
        Bind(wxEVT_LIST_BEGIN_DRAG, &TAdminListView::OnBeginDrag, this);
        Bind(wxEVT_LIST_ITEM_ACTIVATED, &TAdminListView::OnActivated, this);
        // A click on one row shows its report, as a double click does (a row chosen with the
        // keys or the right button too); the click on a row that was selected already selects
        // nothing anew.
        Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
            event.Skip();
            if (IsPersonsSelection(event) && !wxGetMouseState().LeftIsDown())
                OnActivated(event);
        });
        OnRowClicked([this](long row) {
            wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, GetId());
            event.m_itemIndex = row;
            OnActivated(event);
        });
        Bind(wxEVT_KEY_DOWN, &TAdminListView::OnKeyDown, this);
    }

    virtual void OnColumnClick(wxListEvent& event) = 0;
    virtual void OnContextMenu(wxContextMenuEvent& event) = 0;
    virtual void OnCommand(wxCommandEvent& event) = 0;
    virtual void OnBeginDrag(wxListEvent& event) = 0;
    virtual void OnActivated(wxListEvent& event) = 0;
    virtual void OnKeyDown(wxKeyEvent& event) = 0;

    TModel m_model;
    IAdminListCommands* m_pCommands;
};
