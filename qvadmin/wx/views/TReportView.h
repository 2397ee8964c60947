#pragma once
// A report pane's view of one entity (user, case or group): the tree of its model, loaded on the
// report's own thread and merged on the user-interface thread, reloaded by the hints that
// change what it shows, its context menus, the drops on its folders and the double click (the
// model decides, the view forwards and reloads). The case and group reports add the hover tip
// and the Delete and F5 keys.
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/wx/views/AdminListSupport.h"
#include "qvadmin/wx/views/CDropTarget.h"
#include "qvadmin/wx/views/CReportTreeView.h"

#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

template <class TModel, class TLoader> class TReportView : public CReportTreeView {
public:
    using Loader = TLoader;
    using Data = typename TLoader::LoadedData;

    // Stops a running load and waits for it before the window goes.
    ~TReportView() override { m_loader.reset(); }

    void OnUpdate(IAdminView*, long hint, const void* object) override
    {
        if (hint == eHintShownEntity) {
            m_loader->SetEntity(object ? *static_cast<const CEntity*>(object) : GetCurrentEntity());
            Reload();
        } else if (hint == eHintCaseChanged || hint == eHintUserChanged || hint == eHintGroupChanged ||
                   hint == m_mergeEndedHint || hint == eHintEntryRefetchRemoved) {
            Reload();
        } else if (hint == eHintBulkChangeEnded) {
            m_loader->Start();
        }
    }
    void OnDropEntities(CEntitySelection& selection, const wxTreeItemId& target) override
    {
        if (m_pCommands && m_model.Drop(selection, Handle(target), *m_pCommands))
            Reload();
        selection.clear();
    }
    // A double click edits the item, as Edit does.
    void OnItemDoubleClick() override
    {
        if (m_hDoubleClicked.IsOk())
            m_model.Edit({Handle(m_hDoubleClicked)});
    }
    TModel& Model() { return m_model; }
    // Shows the entity's report: loads it and waits.
    void ShowReportOf(const CEntity& entity)
    {
        m_loader->SetEntity(entity);
        Reload();
    }
    // The tip of the item, as the hover shows it.
    std::string TipOf(const wxTreeItemId& item) const
    {
        return item.IsOk() ? m_model.ToolTip(Handle(item)) : std::string();
    }

protected:
    // load: the entity's relations, read on the load thread; mergeEndedHint: the end of a
    // refresh of the shown entity's kind, which reloads the report.
    TReportView(wxWindow* parent, CAdminDoc* doc, typename TLoader::LoadFn load, IAdminListCommands* commands,
                long mergeEndedHint)
        : CReportTreeView(parent), m_pDoc(doc), m_pCommands(commands), m_model(doc, *this),
          m_mergeEndedHint(mergeEndedHint)
    {
        m_loader = std::make_unique<TLoader>(
            std::move(load), [this](Data& data) { Merge(data); }, PostToUIThread, CloseOnConnectionLost(doc));
        Bind(wxEVT_CONTEXT_MENU, &TReportView::OnContextMenu, this);
        Bind(wxEVT_MENU, &TReportView::OnCommand, this);
        SetDropTarget(new CDropTarget(this, doc));
    }

    // The load brought into the tree (the user-interface thread, the load lock held).
    virtual void Merge(Data& data) = 0;
    // A command of the context menu; skips what it does not handle.
    virtual void OnCommand(wxCommandEvent& event) = 0;
    // The Delete key on a selection.
    virtual void RemoveSelected() = 0;

    // GTK has no per-item tip event: the tip follows the item under the pointer.
    void ShowTipsOnHover() { Bind(wxEVT_MOTION, &TReportView::OnMotion, this); }
    // Delete removes the selection (RemoveSelected), F5 refreshes the document. Bound handlers
    // run before the tree's own key handling.
    void TakeRemoveAndRefreshKeys() { Bind(wxEVT_KEY_DOWN, &TReportView::OnKey, this); }

    void Reload()
    {
        wxBusyCursor wait;
        m_loader->ReloadAndWait();
    }
    // Report: the report of the one selected entity, when there is one.
    void ShowSelectedEntity(const std::vector<Item>& items)
    {
        const CEntity entity = m_model.SingleEntity(items);
        if (entity.m_nType != CEntity::eNone)
            ShowEntity(&entity);
    }
    bool ShowsInactiveUsers() const { return !m_pDoc || m_pDoc->m_bShowInactiveUsers; }

    CAdminDoc* m_pDoc;
    IAdminListCommands* m_pCommands;
    TModel m_model;
    std::unique_ptr<TLoader> m_loader;

private:
    void OnContextMenu(wxContextMenuEvent& event)
    {
        wxPoint point = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        adminlist::PopupContextMenu(*this, m_model.ContextMenu(SelectedItems()), ScreenToClient(point));
    }
    void OnKey(wxKeyEvent& event)
    {
        if (event.GetKeyCode() == WXK_DELETE && GetSelectedCount() > 0) {
            RemoveSelected();
            return;
        }
        if (event.GetKeyCode() == WXK_F5 && m_pDoc) {
            m_pDoc->UpdateNow();
            return;
        }
        event.Skip();
    }
    void OnMotion(wxMouseEvent& event)
    {
        event.Skip();
        int flags = 0;
        const wxTreeItemId item = HitTest(event.GetPosition(), flags);
        if (item == m_hTipItem)
            return;
        m_hTipItem = item;
        const std::string tip = TipOf(item);
        if (tip.empty())
            UnsetToolTip();
        else
            SetToolTip(wxString::FromUTF8(tip));
    }

    long m_mergeEndedHint;
    wxTreeItemId m_hTipItem;
};
