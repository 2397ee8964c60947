#pragma once
// The check-box lists of cases, users and applications on the selection grid: the window shows
// the rows of its model (CCaseSelectionCtrlLogic) and forwards the person's clicks to it. A click
// in a row's box checks or unchecks it; the check column's header shows whether none, some or
// all listed rows are checked and checks all of them when none is, else unchecks them; another
// header sorts by its column (again: the other way); the right button offers Select and
// Deselect for the selected rows. The column widths and the sort go into the model's layout,
// saved under the list's name when the window goes.
#include "qvadmin/base/CCaseSelectionCtrlLogic.h"
#include "qvadmin/wx/base/CCheckStateIconRef.h"
#include "qvadmin/wx/base/CQvReportGrid.h"

#include <memory>

class CCaseSelectionCtrl : public CQvReportGrid {
public:
    // A list with a model of its own, its layout kept under name.
    CCaseSelectionCtrl(wxWindow* parent, wxWindowID id, const std::string& name);
    // The list of an owner's model, which outlives the window (a page that keeps its rows and
    // checks while its window comes and goes).
    CCaseSelectionCtrl(wxWindow* parent, wxWindowID id, CCaseSelectionCtrlLogic& model);
    ~CCaseSelectionCtrl() override;

    CCaseSelectionCtrlLogic& Model() { return *m_pModel; }
    // Before Initialize only.
    void SetShowStatus(bool show) { m_pModel->SetShowStatus(show); }
    // Once the window exists: the check pictures, the columns and the saved layout. A model that
    // was initialised before keeps its layout.
    void Initialize();

    void AddCase(const QVDB::SCaseEntry& entry, int32_t status, bool listed, bool checked)
    {
        m_pModel->AddCase(entry, status, listed, checked);
    }
    void RemoveAllRecords() { m_pModel->RemoveAllRecords(); }
    // Lists the model's visible records in its sort order.
    void Populate();
    // Shows the model's listed rows as they stand (after the model changed them itself).
    void ShowRows();
    int GetCheckedCount() const { return m_pModel->GetCheckedCount(); }
    void CheckAll(bool checked);
    void ForEachCase(const std::function<void(QVDB::SCaseEntry&, bool)>& fn) { m_pModel->ForEachCase(fn); }
    void SaveState() { m_pModel->SaveState(); }

    // What the check column's header shows: 1 none, 2 all, 3 some of the listed rows checked.
    int HeaderState() const { return m_pModel->HeaderState(); }
    // Where the check column's header and a listed row's box are on the screen.
    wxRect HeaderScreenRect(int col) const;
    wxPoint CheckBoxScreenPoint(int row) const;

protected:
    CCaseSelectionCtrl(wxWindow* parent, wxWindowID id, std::unique_ptr<CCaseSelectionCtrlLogic> model);
    void OnCheckToggled(int row, int col, bool checked) override;

private:
    class CHeaderProvider;

    void RefreshHeader();
    void FitColumns();
    void OnLabelClick(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnColSize(wxGridSizeEvent& event);
    void OnHeaderMotion(wxMouseEvent& event);

    std::unique_ptr<CCaseSelectionCtrlLogic> m_owned;
    CCaseSelectionCtrlLogic* m_pModel;
    CCheckStateIconRef m_icons;
    bool m_bInitialized = false;
    bool m_bFitting = false;
};

class CUserSelectionCtrl : public CCaseSelectionCtrl {
public:
    CUserSelectionCtrl(wxWindow* parent, wxWindowID id, const std::string& name);
    CUserSelectionCtrlLogic& Model() { return static_cast<CUserSelectionCtrlLogic&>(CCaseSelectionCtrl::Model()); }
    void AddUser(const QVDB::SUserEntry& entry, bool checked) { Model().AddUser(entry, checked); }
    void ForEachUser(const std::function<void(QVDB::SUserEntry&, bool)>& fn) { Model().ForEachUser(fn); }
};

class CApplicationSelectionCtrl : public CCaseSelectionCtrl {
public:
    CApplicationSelectionCtrl(wxWindow* parent, wxWindowID id, const std::string& name);
    CApplicationSelectionCtrlLogic& Model()
    {
        return static_cast<CApplicationSelectionCtrlLogic&>(CCaseSelectionCtrl::Model());
    }
    void AddApp(const std::string& name, bool checked) { Model().AddApp(name, checked); }
    void ForEachApp(const std::function<void(std::string&, bool)>& fn) { Model().ForEachApp(fn); }
};
