#pragma once
// The check-box lists that pick cases (with their import status), users or applications, as the
// repository import, the word-index build and the user-tracking options show them. The owner
// fills a list, the person checks rows, the owner walks the records afterwards; a record that is
// not listed is never selected, whatever its check box says. The column layout (widths and sort
// order) is kept per list as a binary value named after it in HKEY_CURRENT_USER
// "SOFTWARE\Quorvane\Talmer Admin\Settings", written when the list goes.
#include "foundation/settings/CZelSettings.h"
#include "qvadmin/base/CQvRecordItemCheck.h"
#include "qvadmin/base/CQvSubSorts.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCaseSelectionCtrlLogic : public CZelSettings {
public:
    enum EKind { eCases, eUsers, eApplications };
    // Header check states: none, all or some of the listed rows checked.
    enum EHeaderState { eNoneChecked = 1, eAllChecked = 2, eSomeChecked = 3 };
    // The context menu's commands.
    static constexpr unsigned kCmdSelect = 32948, kCmdDeselect = 32949;

    struct SColumn {
        std::string caption;
        int32_t width;
        bool autoSize;
        bool sortable;
    };
    struct SSortKey {
        int column;
        bool ascending;
        bool operator==(const SSortKey&) const = default;
    };
    // What the saved value holds.
    struct SLayout {
        std::vector<int32_t> widths;
        std::vector<SSortKey> sort;
        bool operator==(const SLayout&) const = default;
    };
    // One row's record: the check box, the name, for cases the status text with the case name
    // as its sub-sort key (kept ascending), and the entry it stands for.
    struct SRecord {
        EKind kind = eCases;
        CQvRecordItemCheck check;
        std::string name;
        std::string statusText;
        CQvSubSorts statusSubSorts;
        bool visible = true;
        QVDB::SCaseEntry caseEntry;
        int32_t status = 0;
        QVDB::SUserEntry user;
    };
    struct SContextMenu {
        bool shown = false;
        bool select = false;
        bool deselect = false;
    };

    explicit CCaseSelectionCtrlLogic(const std::string& name) : CCaseSelectionCtrlLogic(name, eCases) {}
    ~CCaseSelectionCtrlLogic() override;

    const char* GetSectionName() override { return "Settings"; }
    // HKEY_CURRENT_USER "SOFTWARE\Quorvane\Talmer Admin", created when missing.
    HKEY OpenRootKey() override;

    // Before Initialize only.
    void SetShowStatus(bool show) { m_bShowStatus = show && m_eKind == eCases; }
    // Makes the columns and restores the saved layout (a missing or unreadable value leaves
    // the default one).
    void Initialize();
    const std::vector<SColumn>& Columns() const { return m_columns; }
    // A width the person gave a column; kept in the layout.
    void SetColumnWidth(int column, int32_t width);
    const std::vector<SSortKey>& SortOrder() const { return m_sort; }
    const std::string& Name() const { return m_strName; }

    void AddCase(const QVDB::SCaseEntry& entry, int32_t status, bool listed, bool checked);
    void RemoveAllRecords() { m_records.clear(), m_rows.clear(); }
    // Lists the visible records in the sort order and updates the header check state.
    void Populate();
    // The record indices of the listed rows, in display order.
    const std::vector<size_t>& Rows() const { return m_rows; }
    const SRecord& RecordAt(size_t record) const { return m_records[record]; }
    size_t RecordCount() const { return m_records.size(); }
    std::string CellText(size_t row, int column) const;

    int GetCheckedCount() const;
    // Checks or unchecks every listed row; hidden rows keep their state.
    void CheckAll(bool checked);
    void CheckRecord(size_t record, bool checked);
    virtual std::string GetCheckAllText(bool allChecked) const;
    int HeaderState() const { return m_nHeaderState; }
    std::string HeaderTooltip() const { return GetCheckAllText(m_nHeaderState == eAllChecked); }

    // A click in the check column: on its header checks all when none is checked, else
    // unchecks all; on a row toggles it. Other columns are the grid's.
    void OnCheckColumnClick(bool onHeader, size_t row);
    // Sorts by one column (its header clicked); a column that does not sort is refused.
    bool SortBy(int column, bool ascending);
    // The menu for the selected rows: none without a selection, "Select" unless all are
    // checked, "Deselect" when any is.
    SContextMenu ContextMenu(const std::vector<size_t>& selectedRows) const;
    void OnCommand(unsigned command, const std::vector<size_t>& selectedRows);

    // Every record, listed or not, in record order; selected only when checked and listed.
    void ForEachCase(const std::function<void(QVDB::SCaseEntry&, bool)>& fn);
    void ForEachCaseRecord(const std::function<void(SRecord&)>& fn);

    // Writes the layout value; also run when the list goes.
    void SaveState();
    static std::string StatusText(int32_t status);
    // The stored form of a layout and its reader: false for bytes that are no layout.
    static std::string WriteLayout(const SLayout& layout);
    static bool ReadLayout(const std::string& bytes, SLayout& layout);

protected:
    CCaseSelectionCtrlLogic(const std::string& name, EKind kind);
    virtual void CreateColumns();
    void AddRecord(SRecord record);
    void ForEachRecord(EKind kind, const std::function<void(SRecord&, bool)>& fn);
    void UpdateHeaderState();

    EKind m_eKind;
    std::string m_strName;
    bool m_bShowStatus;
    int m_nHeaderState = eAllChecked;
    std::vector<SColumn> m_columns;
    std::vector<SSortKey> m_sort;
    std::vector<SRecord> m_records;
    std::vector<size_t> m_rows;
};

class CUserSelectionCtrlLogic : public CCaseSelectionCtrlLogic {
public:
    explicit CUserSelectionCtrlLogic(const std::string& name) : CCaseSelectionCtrlLogic(name, eUsers) {}
    void AddUser(const QVDB::SUserEntry& entry, bool checked);
    void ForEachUser(const std::function<void(QVDB::SUserEntry&, bool)>& fn);
    std::string GetCheckAllText(bool allChecked) const override;
};

class CApplicationSelectionCtrlLogic : public CCaseSelectionCtrlLogic {
public:
    explicit CApplicationSelectionCtrlLogic(const std::string& name) : CCaseSelectionCtrlLogic(name, eApplications) {}
    void AddApp(const std::string& name, bool checked);
    void ForEachApp(const std::function<void(std::string&, bool)>& fn);
    std::string GetCheckAllText(bool allChecked) const override;
};
