#pragma once
// The case event log's group loader: a stored group event becomes a CGroupEvent filled from
// the group as the case database holds it now.
#include "kestrindb/core/CaseEventServices.h"

class CDataGroupEventFiller : public IDataGroupEventFiller {
public:
    // False, with the event as it was, when the group has no row.
    bool FillGroupEvent(CKestrinDB& database, uint32_t groupId, const CString& name, CGroupEvent& event) override;
};
