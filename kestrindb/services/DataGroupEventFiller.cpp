#include "kestrindb/services/DataGroupEventFiller.h"

#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/events/CaseChangeEvents.h"
#include "kestrindb/groups/DataGroup.h"

bool CDataGroupEventFiller::FillGroupEvent(CKestrinDB& database, uint32_t groupId, const CString& name,
                                           CGroupEvent& event)
{
    CDataGroup group(static_cast<int>(groupId), &name, nullptr);
    group.SetNoLoad(false);
    if (!group.Load(&database))
        return false;
    // The custom categories the case's active user may see.
    group.LoadNavigationCategories(&database, database.GetObjectRegistry());
    group.FillGroupEvent(&database, event, static_cast<int>(groupId));
    return true;
}
