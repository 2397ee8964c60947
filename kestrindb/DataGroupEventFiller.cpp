/*
 * Loads one data group from the case database, adds its navigation categories and then copies it
 * into an event. A group that cannot be loaded gives false and leaves the event untouched.
 */
#include "kestrindb/DataGroupEventFiller.h"

#include "kestrindb/CKestrinDB.h"
#include "kestrindb/CaseChangeEvents.h"
#include "kestrindb/DataGroup.h"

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
