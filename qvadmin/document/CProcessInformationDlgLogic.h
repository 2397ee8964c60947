#pragma once
// What the results list, control and dialog of a long operation decide beyond what the
// process-information manager answers: the caption, the help topic (4013 for an operation
// without one of its own) and its opening, the name under which the dialog keeps its place,
// and the sort state of the list's headers. The manager is borrowed and must outlive this
// object; sorting reorders the manager itself.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "qvadmin/base/AdminIds.h"

#include <string>

namespace ProcInfoMgmt {

class CProcessInformationDlgLogic {
public:
    static constexpr unsigned kTemplateId = 776;
    // The help topic of the results of an operation without one of its own.
    static constexpr int kDefaultHelpId = AdminIds::kHelpProcessInformation;

    // An empty title of the manager is given the caller's.
    explicit CProcessInformationDlgLogic(IProcessInformationMgr* manager, const std::string& title = {});

    IProcessInformationMgr* Manager() const { return m_pManager; }
    std::string Caption();
    // The manager's help topic; a manager without a topic of its own is given 4013.
    int HelpId();
    // Opens help at HelpId through the help launcher.
    void OnHelp();
    // The name under which the dialog keeps its place and size (the last part of the
    // manager's settings section); empty for a manager that remembers nothing.
    std::string PlacementName();

    // The header's state after the first sort of the columns (OnPrepSort).
    void SetInitialSort(int column) { m_nSortColumn = column; m_bAscending = true; }
    int SortColumn() const { return m_nSortColumn; }
    bool SortAscending() const { return m_bAscending; }
    // A click on a header: a new column sorts ascending, the sorted one flips. False when the
    // manager does not sort that column (nothing changes).
    bool OnHeaderClick(int column);

private:
    IProcessInformationMgr* m_pManager;
    int m_nSortColumn = -1;
    bool m_bAscending = true;
};

} // namespace ProcInfoMgmt
