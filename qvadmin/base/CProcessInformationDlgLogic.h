#pragma once
// What the message dialog of a long operation shows of its process-information list: the
// columns (the type icon, and for per-case lists "Case Path" and "Case Name", then "Message"),
// each cell, the standard icon of each entry, the detail text of the selected entry, the
// sorting that a header click asks for, and the report text that "Copy to Clipboard" copies.
// The list is borrowed and must outlive this object; the shown order is kept here, so the
// list's own order is never changed by sorting.
#include "qvadmin/base/ProcessInformationMgr.h"

#include <ctime>
#include <string>
#include <vector>

namespace ProcInfoMgmt {

class CProcessInformationDlgLogic {
public:
    static constexpr unsigned kTemplateId = 776;
    // The help topic of the results of an operation without one of its own.
    static constexpr int kDefaultHelpId = 4013;
    // Where per-case lists remember their column widths (values "0" to "3", HKEY_CURRENT_USER).
    static constexpr const char* kCaseSettingsKey = "Software\\Quorvane\\Talmer Admin\\Settings\\CCaseProcessInfoMgr";
    // Widths of 5 pixels or less are not remembered.
    static constexpr int kMinStoredWidth = 5;

    enum class Field { Icon, CasePath, CaseName, Message };
    struct SColumn {
        Field field;
        std::string caption;
        bool centred;
        int width;
    };

    // An empty title of the list is given the caller's.
    CProcessInformationDlgLogic(IProcessInformationMgr& list, const std::string& title = {});

    IProcessInformationMgr& List() { return m_list; }
    std::string Caption();
    // The list's help topic; one without a topic of its own is given 4013.
    int HelpId();
    // Per-case lists sort on a header click and show the details pane.
    bool IsSortable() const { return m_bCaseList; }
    bool ShowsDetailsPane() const { return m_bCaseList; }

    // The columns with their remembered widths (defaults 20, 92, 115, 272).
    const std::vector<SColumn>& Columns() const { return m_columns; }
    // The name under which the dialog of a per-case list keeps its place and size; null for
    // other lists, whose dialog remembers nothing.
    const char* PlacementName() const { return m_bCaseList ? "CCaseProcessInfoMgr" : nullptr; }
    // Remembers the widths above 5 pixels of a per-case list.
    void StoreColumnWidths(const std::vector<int>& widths);

    // Takes the list's entries again (a worker may have added some) in the current sort order.
    void Refresh();
    unsigned RowCount() const { return static_cast<unsigned>(m_rows.size()); }
    IProcessInformation* EntryAt(unsigned row) const { return row < m_rows.size() ? m_rows[row] : nullptr; }
    // The row of that entry, -1 when it is not shown.
    int RowOf(const IProcessInformation* entry) const;
    std::string CellText(unsigned row, int column) const;
    // 0 warning, 1 error, 2 information, 3 question: the order of the dialog's icons.
    int IconIndex(unsigned row) const;
    // The selected entry's detail text; empty for an entry without one.
    std::string DetailText(unsigned row) const;

    int SortColumn() const { return m_nSortColumn; }
    bool SortAscending() const { return m_bAscending; }
    bool CanSortColumn(int column) const { return IsSortable() && column >= 0; }
    void Sort(int column, bool ascending);
    // A click on a header: a new column sorts ascending, the sorted one flips. Answers the row
    // that the entry of selectedRow moved to (-1 without one), or selectedRow when nothing sorts.
    int OnHeaderClick(int column, int selectedRow);

    // The title, ": " and the time, then an empty line and the text of each entry in the
    // shown order, or "  No process information available.".
    std::string ReportText(std::time_t now = std::time(nullptr)) const;

    // The standard icon of a type; an unknown type logs and is shown as a question.
    static int StdTypeToIconIndex(uint32_t type);

private:
    void LoadColumns();
    // Compares two entries by the rule of a column; 0 only for the same entry.
    int Compare(const IProcessInformation* a, const IProcessInformation* b, int column) const;
    void ApplySort();

    IProcessInformationMgr& m_list;
    bool m_bCaseList;
    std::vector<SColumn> m_columns;
    std::vector<IProcessInformation*> m_rows;
    int m_nSortColumn = -1;
    bool m_bAscending = true;
};

} // namespace ProcInfoMgmt
