// The cases a command works on: those selected in the cases list, when that list is the active
// view of the repository window.
#include "qvadmin/document/CAdminDoc.h"

#include "qvadmin/document/ICaseSelectionSource.h"

bool CAdminDoc::GetSelectedCases(std::vector<QVDB::SCaseEntry*>& list)
{
    if (!m_pCaseSelection || !m_pCaseSelection->IsActiveView())
        return false;
    CEntitySelection selection;
    m_pCaseSelection->GetSelection(selection);
    for (const auto& [id, entity] : selection)
        list.push_back(GetCaseEntry(id));
    return true;
}
