/*
 * Keeps which users are attached to an item, where an item is named by case, item type and item id
 * together. Readers match the stored user ids against a user list and pass over rows whose user is
 * not in it. Both save calls go through SaveResolved, which replaces the item's whole list within
 * one transaction. Apart from DeleteItemUsers, the public work needs m_owner and answers false
 * without it.
 */
#include "kestrinconverter/tables/CUserListTable.h"

namespace KestrinConv {

const KestrinColumnMap<CUserListRow>& CUserListTable::Columns() const
{
    using L = kestrin70::UserListCX;
    using R = CUserListRow;
    static const KestrinColumnMap<CUserListRow> columns = {
        {L::CaseItemID, &R::CaseItemID}, {L::UserListItemID, &R::UserListItemID}, {L::ItemType, &R::ItemType},
        {L::ItemID, &R::ItemID},         {L::UserID, &R::UserID},                 {L::Flags, &R::Flags},
    };
    return columns;
}

void CUserListTable::DumpRow(std::FILE* file, const CUserListRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.UserListItemID));
    std::fprintf(file, "ItemType: %d\n", static_cast<int>(row.ItemType));
    std::fprintf(file, "ItemID: %d\n", static_cast<int>(row.ItemID));
    std::fprintf(file, "UserID: %d\n\n", static_cast<int>(row.UserID));
    std::fprintf(file, "Flags: %d\n\n", static_cast<int>(row.Flags));
}

// The arguments come as id then type, but the query takes type then id. Both are plain numbers, so
// a swapped call compiles and simply selects the wrong item. Pass updatable as true when rows are
// to be inserted or deleted through the cursor.
bool CUserListTable::OpenItem(uint32_t caseId, uint32_t itemId, uint32_t itemType,
                              CKestrinCursor<CUserListRow>& cursor, bool updatable)
{
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND ItemType = %lu AND ItemID = %lu", cursor,
                      updatable, caseId, itemType, itemId);
}

// The users are read once for the item, not asked for row by row.
bool CUserListTable::GetItemUserNames(uint32_t caseId, uint32_t itemId, uint32_t itemType,
                                      std::vector<std::string>& names)
{
    // Cleared before the first check, so a caller never sees names of an earlier item after a
    // failure.
    names.clear();
    if (!m_owner)
        return false;
    CKestrinCursor<CUserListRow> cursor(Columns());
    if (!OpenItem(caseId, itemId, itemType, cursor, false))
        return false;
    CKestrinUserList users;
    m_owner->LoadUsers(users);
    // With rows for users 3, 9 and 4 and a list holding only 3 and 4, two names come back; the row
    // of user 9 is passed over without an error.
    while (cursor.MoveNext())
        if (const CKestrinUserRecord* user = users.FindById(cursor.GetRow().UserID))
            names.push_back(user->ShortName);
    return Keep(cursor.GetLastResult());
}

// Works like GetItemUserNames but gives ids, so the result can be shorter than the number of
// stored rows.
bool CUserListTable::LoadItemUsers(uint32_t caseId, uint32_t itemId, uint32_t itemType,
                                   std::vector<uint32_t>& userIds)
{
    userIds.clear();
    if (!m_owner)
        return false;
    CKestrinCursor<CUserListRow> cursor(Columns());
    if (!OpenItem(caseId, itemId, itemType, cursor, false))
        return false;
    CKestrinUserList users;
    m_owner->LoadUsers(users);
    while (cursor.MoveNext())
        if (const CKestrinUserRecord* user = users.FindById(cursor.GetRow().UserID))
            userIds.push_back(user->ID);
    return Keep(cursor.GetLastResult());
}

// One query covers all items of the type, instead of one for each item. The map is added to and
// not cleared: a second call with the same map lists every user twice.
bool CUserListTable::LoadUsersOfItems(uint32_t caseId, uint32_t itemType, const CKestrinUserList& users,
                                      std::map<uint32_t, std::vector<uint32_t>>& itemUsers)
{
    if (!m_owner)
        return false;
    // Serves as a set; only the presence of a key is tested, not its value.
    std::map<uint32_t, bool> known;
    for (uint16_t i = 0; i < users.GetCount(); ++i)
        known[users.GetAt(i)->ID] = true;
    CKestrinCursor<CUserListRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND ItemType = %lu", cursor, false, caseId, itemType))
        return false;
    // Rows (item 5, user 1) and (item 5, user 2) give itemUsers[5] = {1, 2}. An item without a
    // known user gets no key.
    while (cursor.MoveNext())
        if (known.count(cursor.GetRow().UserID))
            itemUsers[cursor.GetRow().ItemID].push_back(cursor.GetRow().UserID);
    return Keep(cursor.GetLastResult());
}

// The userAt callback turns position i, from 0 to count - 1, into a user record, which lets ids
// and names share this code. A count of 0 just empties the item's list.
bool CUserListTable::SaveResolved(
    uint32_t caseId, uint32_t itemId, uint32_t itemType,
    const std::function<const CKestrinUserRecord*(const CKestrinUserList&, size_t)>& userAt, size_t count)
{
    if (!m_owner)
        return false;
    return InTransaction([&] {
        DeleteItemUsers(caseId, itemId, itemType);
        CKestrinUserList users;
        m_owner->LoadUsers(users);
        CKestrinCursor<CUserListRow> cursor(Columns());
        if (!OpenItem(caseId, itemId, itemType, cursor, true))
            return false;
        // An entry that matches no user is skipped and does not fail the save. Repeated entries
        // are not filtered: the same user given twice is inserted twice, under two ids.
        for (size_t i = 0; i < count; ++i) {
            const CKestrinUserRecord* user = userAt(users, i);
            if (!user)
                continue;
            CUserListRow row;
            row.CaseItemID = caseId;
            row.ItemType = itemType;
            row.ItemID = itemId;
            row.UserID = user->ID;
            row.Flags = 0;
            // Each row draws its own id just before its insert. Flags start at 0 again, since the
            // old rows are not read for their values.
            if (!AllocateId(caseId, row.UserListItemID))
                return false;
            cursor.GetRow() = row;
            if (!cursor.Insert())
                return Keep(cursor.GetLastResult());
        }
        return true;
    });
}

bool CUserListTable::SaveItemUsers(uint32_t caseId, uint32_t itemId, uint32_t itemType,
                                   const std::vector<uint32_t>& userIds)
{
    // The lambda indexes userIds with i, so the count passed must be the size of that same vector.
    return SaveResolved(
        caseId, itemId, itemType,
        [&](const CKestrinUserList& users, size_t i) { return users.FindById(userIds[i]); }, userIds.size());
}

bool CUserListTable::SaveItemUsersByNames(uint32_t caseId, uint32_t itemId, uint32_t itemType,
                                          const std::vector<std::string>& names)
{
    return SaveResolved(
        caseId, itemId, itemType,
        [&](const CKestrinUserList& users, size_t i) { return users.FindByShortName(names[i]); }, names.size());
}

bool CUserListTable::DeleteItemUsers(uint32_t caseId, uint32_t itemId, uint32_t itemType)
{
    // Opened as updatable because the rows are deleted through this cursor; if the open fails,
    // DeleteAll is not reached.
    CKestrinCursor<CUserListRow> cursor(Columns());
    return OpenItem(caseId, itemId, itemType, cursor, true) && DeleteAll(cursor);
}

} // namespace KestrinConv
