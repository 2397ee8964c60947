/*
 * Answers the results dialog from a borrowed manager that may be null, falling back to empty text,
 * the default help topic or false. A missing title or help topic is written into the manager
 * itself, so its later readers get it too.
 */
#include "qvadmin/document/CProcessInformationDlgLogic.h"

#include "qvadmin/document/ZelHelp.h"

namespace ProcInfoMgmt {

CProcessInformationDlgLogic::CProcessInformationDlgLogic(IProcessInformationMgr* manager, const std::string& title)
    : m_pManager(manager)
{
    if (m_pManager && !title.empty() && m_pManager->GetProcessTitle().empty())
        m_pManager->SetProcessTitle(title);
}

std::string CProcessInformationDlgLogic::Caption()
{
    return m_pManager ? m_pManager->GetProcessTitle() : std::string();
}

int CProcessInformationDlgLogic::HelpId()
{
    if (!m_pManager)
        return kDefaultHelpId;
    // A topic of 1 counts as none of its own.
    if (m_pManager->GetHelpId() == 1)
        m_pManager->SetHelpId(kDefaultHelpId);
    return m_pManager->GetHelpId();
}

void CProcessInformationDlgLogic::OnHelp()
{
    ZelShowHelp(static_cast<unsigned>(HelpId()));
}

std::string CProcessInformationDlgLogic::PlacementName()
{
    const char* section = m_pManager ? m_pManager->GetSettingsSection() : nullptr;
    if (!section || !*section)
        return {};
    const std::string text = section;
    const size_t slash = text.rfind('\\');
    // "A\B\C" gives "C"; a section without a backslash is used whole.
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

bool CProcessInformationDlgLogic::OnHeaderClick(int column)
{
    if (!m_pManager || !m_pManager->CanSortColumn(column))
        return false;
    // Compared before m_nSortColumn changes, or every click would count as a repeat. From the
    // initial -1, clicks on 2, 2, 3 sort ascending, descending, ascending.
    m_bAscending = column == m_nSortColumn ? !m_bAscending : true;
    m_nSortColumn = column;
    m_pManager->Sort(column, m_bAscending);
    return true;
}

} // namespace ProcInfoMgmt
