#pragma once
// What the document asks of the cases list when a command works on the selected cases: whether
// the list is the active tab of the repository window, and which cases are selected there. The
// cases list registers itself with its document (CAdminDoc::SetCaseSelectionSource); tests
// register a source of their own.
#include "qvadmin/document/CEntity.h"

class ICaseSelectionSource {
public:
    virtual ~ICaseSelectionSource() = default;
    // Whether the cases list is the active view of the repository window's tabs.
    virtual bool IsActiveView() = 0;
    // The selected cases, keyed and ordered by identifier.
    virtual void GetSelection(CEntitySelection& selection) = 0;
};
