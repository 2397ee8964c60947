#pragma once
// The cases list without the window: one row per cached case, five columns (six with
// "AllowNewCaseFromSecureCase"), the natural sort, the hints that keep the rows in step, the
// version-lock and allow-copy flags ticked in place, the selections of the commands and the
// context menu.
#include "qvadmin/commands/CAdminContextMenus.h"
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/TListViewModel.h"

#include <string>
#include <vector>

class CCasesListModel : public TListViewModel<QVDB::SCaseEntry> {
public:
    enum : int32_t { kUnmanaged = 2, kVersionLock = 16, kAllowCopy = 32 };
    enum { eColName = 0, eColLocation = 1, eColClientMatter = 2, eColVersionLock = 3, eColComments = 4,
           eColAllowCopy = 5 };
    struct SColumn {
        const char* header;
        int width;
    };

    // Reads the sort settings and "AllowNewCaseFromSecureCase" (default 0).
    explicit CCasesListModel(CAdminDoc* doc);

    const std::vector<SColumn>& Columns() const { return m_columns; }
    bool HasAllowCopyColumn() const { return m_bAllowCopyColumn; }
    static int RowImage(const QVDB::SCaseEntry& entry) { return (entry.m_nState & kUnmanaged) ? 1 : 15; }
    // The text of a cell, the entry's own (the sort compares without copying); flag cells have none.
    static const std::string& CellText(const QVDB::SCaseEntry& entry, int column);
    // The flag bit a column shows (16 or 32); 0 for a text column or a column not shown.
    int FlagOfColumn(int column) const;
    // The check image of a flag cell: 0 ticked, 1 empty; -1 for a text cell.
    int CellImage(const QVDB::SCaseEntry& entry, int column) const;

    // A text column by its text, naturally and case-blind; a flag column by the flag in the
    // column's direction, then by name ascending whichever way the column runs.
    void SortKey(const QVDB::SCaseEntry& entry, std::string& key) const override;
    bool SortReversed() const override;

    // Hints 1-4, 22 and 24; the others, and a hint whose entry is missing, change nothing.
    SListUpdate OnUpdate(long hint, const void* object, const CEntity& shown);

    // A click on a cell: on a flag cell every selected row (or only the clicked one when it is
    // not selected) takes the opposite of the clicked row's flag, in the repository and the
    // cache, and the document sends hint 22. False for any other cell.
    bool ClickCell(int row, int column, const std::vector<int>& selectedRows);

    // The selected rows as case entities; managedOnly leaves unmanaged cases out (adding to a
    // user or group, dragging).
    CEntitySelection Selection(const std::vector<int>& selectedRows, bool managedOnly) const;

    // Menu 190 for the selection, the shown entity and the installation. Edit, Delete and Move
    // are greyed while no case management is installed, Print Permissions and the user-tracking
    // report while no reports are.
    SContextMenu ContextMenu(const std::vector<int>& selectedRows, const CEntity& shown, bool userTracking,
                             bool hosted) const;

    // "Edit": the case dialog for the row's case. When the dialog changed the case's flag word
    // the views hear of it (hint 29), and when the case has groups or users the person is told
    // whether they lost or got back their access (61537, 61538). False without case management
    // or a case.
    bool EditCase(int row);
    // "Delete": asks 61511, naming the cases in their row order, and on Yes hands all selected
    // cases to the document. False without case management, without a selection or on No.
    static std::string DeleteQuestion(const std::vector<std::string>& names);
    bool DeleteCases(const std::vector<int>& selectedRows, IAdminListCommands& commands);
    // "Add to Group" / "Add to User": the selected managed cases join the group or user the
    // report shows; the views hear hint 25 when they did. False for another command or another
    // kind shown.
    bool AddToShown(unsigned command, const std::vector<int>& selectedRows, const CEntity& shown,
                    IAdminListCommands& commands);
    // The identifiers of the selected cases for the user-tracking report; none logs a warning.
    std::vector<QVFC::LIdent> UserTrackingCases(const std::vector<int>& selectedRows) const;
    // The user-tracking command: the report's options with the selected cases ticked, then the
    // report (RunUserTrackingReport); false when no case is selected or nothing ran.
    bool ShowUserTracking(const std::vector<int>& selectedRows);

private:
    bool SetState(QVDB::SCaseEntry& entry, int32_t flag, bool on);

    bool m_bAllowCopyColumn = false;
    std::vector<SColumn> m_columns;
};
