/*
 * Finds, adds and removes the rows that tie an item to a search group. One query by item, group
 * and reference type serves both Exists, which only reports, and AddMember, which inserts when
 * that query comes back empty. NextMemberOfGroup is the one method that keeps state between calls:
 * it opens the member cursor on one call and drops it on a later one. Cursor results go through
 * Keep, so that a false or null answer can be told from a failed read by the table's last result.
 */
#include "kestrinconverter/tables/CSearchGroupMemberTable.h"

namespace KestrinConv {

const KestrinColumnMap<CSearchGroupMemberAccessor>& CSearchGroupMemberTable::Columns() const
{
    using L = kestrin70::SearchGroupMemberCX;
    using R = CSearchGroupMemberAccessor;
    // Built once, on the first call, and handed out by reference. The row's names differ from the
    // columns: dwDocID is bound to ItemID and dwGroupID to SearchGroupItemID.
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::dwProjID}, {L::SearchGroupMemberID, &R::dwID}, {L::ItemID, &R::dwDocID},
        {L::SearchGroupItemID, &R::dwGroupID}, {L::RefType, &R::dwRefType},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CSearchGroupMemberTable::ForeignKeys() const
{
    using L = kestrin70::SearchGroupMemberCX;
    return {{"fk_DocRefGroup", L::SearchGroupItemID, kestrin70::SearchGroupCX::Name,
             kestrin70::SearchGroupCX::SearchGroupItemID}};
}

void CSearchGroupMemberTable::DumpRow(std::FILE* file, const CSearchGroupMemberAccessor& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.dwProjID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.dwID));
    std::fprintf(file, "dwDocID: %d\n", static_cast<int>(row.dwDocID));
    std::fprintf(file, "dwGroupID: %d\n\n", static_cast<int>(row.dwGroupID));
    std::fprintf(file, "dwRefType: %d\n\n", static_cast<int>(row.dwRefType));
}

bool CSearchGroupMemberTable::OpenByItem(uint32_t caseId, uint32_t itemId, uint32_t refType,
                                         CKestrinCursor<CSearchGroupMemberAccessor>& cursor)
{
    // Opened updatable, since DeleteByItem removes the rows through this cursor.
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND ItemID = %lu AND RefType = %lu", cursor, true,
                      caseId, itemId, refType);
}

bool CSearchGroupMemberTable::OpenByMembership(uint32_t caseId, uint32_t itemId, uint32_t groupId, uint32_t refType,
                                               CKestrinCursor<CSearchGroupMemberAccessor>& cursor, bool updatable)
{
    // Four numbers: the case goes in after the text is composed with the other three.
    const std::string format = "SELECT %s FROM %s WHERE CaseItemID = " + std::to_string(caseId) +
                               " AND ItemID = %lu AND SearchGroupItemID = %lu AND RefType = %lu";
    return OpenSelect(format, cursor, updatable, itemId, groupId, refType);
}

std::unique_ptr<CKestrinGroupMember> CSearchGroupMemberTable::NextMemberOfGroup(uint32_t caseId,
                                                                               const CKestrinSearchGroup* group)
{
    if (!m_memberCursor) {
        if (!group)
            return nullptr;
        m_memberCursor = std::make_unique<CKestrinCursor<CSearchGroupMemberAccessor>>(Columns());
        if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND SearchGroupItemID = %lu", *m_memberCursor,
                        false, caseId, group->ID)) {
            // A cursor left here after a failed open would make the next call skip the open and
            // read from it.
            m_memberCursor.reset();
            return nullptr;
        }
    }
    if (!m_memberCursor->MoveNext()) {
        // The end of the rows and a failed read both arrive here; the kept result is what
        // separates them.
        Keep(m_memberCursor->GetLastResult());
        m_memberCursor.reset();
        return nullptr;
    }
    return std::make_unique<CKestrinGroupMember>(m_memberCursor->GetRow());
}

bool CSearchGroupMemberTable::Exists(uint32_t caseId, const CKestrinGroupMember* member)
{
    if (!member)
        return false;
    CKestrinCursor<CSearchGroupMemberAccessor> cursor(Columns());
    const bool found = OpenByMembership(caseId, member->ItemID, member->GroupID, member->RefType, cursor, false) &&
                       cursor.MoveNext();
    Keep(cursor.GetLastResult());
    return found;
}

bool CSearchGroupMemberTable::AddMember(CSearchGroupMemberAccessor& row)
{
    {
        // The inner scope destroys the lookup cursor before InsertRow starts its own work on the
        // table.
        CKestrinCursor<CSearchGroupMemberAccessor> cursor(Columns());
        if (!OpenByMembership(row.dwProjID, row.dwDocID, row.dwGroupID, row.dwRefType, cursor, false))
            return false;
        if (cursor.MoveNext())
            return true;
        // MoveNext is false at the end and on an error alike. Only a clean end may lead to the
        // insert, or a failed read could add a membership twice.
        if (!Keep(cursor.GetLastResult()))
            return false;
    }
    return InsertRow(row);
}

bool CSearchGroupMemberTable::Save(uint32_t caseId, CKestrinGroupMember* member)
{
    if (!member)
        return false;
    CSearchGroupMemberAccessor row;
    member->WriteRecord(row);
    if (!SaveRow(caseId, row))
        return false;
    // SaveRow may have put a new id into the row. Without copying it back, a member saved with id
    // 0 would be taken for new again on its next save.
    member->ID = row.dwID;
    return true;
}

bool CSearchGroupMemberTable::DeleteByItem(uint32_t caseId, uint32_t itemId, uint32_t refType)
{
    CKestrinCursor<CSearchGroupMemberAccessor> cursor(Columns());
    if (!OpenByItem(caseId, itemId, refType, cursor))
        return false;
    DeleteAll(cursor);
    return true;
}

} // namespace KestrinConv
