/*
 * Moves two flags between a search group object and the row for its case, user and group.
 * OpenSetting looks up that row for loading and saving alike. A load that finds none sets defaults
 * on the group and hands it to SaveGroupSettings, which updates the row it finds or inserts one
 * under an id from AllocateId.
 */
#include "kestrinconverter/tables/CSearchGroupSettingsTable.h"

namespace KestrinConv {

const KestrinColumnMap<CSearchGroupSettingsRow>& CSearchGroupSettingsTable::Columns() const
{
    using L = kestrin70::SearchGroupSettingsCX;
    using R = CSearchGroupSettingsRow;
    // The order counts: the header passes column 2 for UserID and 3 for SearchGroupItemID, counted
    // from 0 in this list.
    static const KestrinColumnMap<CSearchGroupSettingsRow> columns = {
        {L::CaseItemID, &R::CaseItemID},        {L::SearchGroupSettingsItemID, &R::SearchGroupSettingsItemID},
        {L::UserID, &R::UserID},                {L::SearchGroupItemID, &R::SearchGroupItemID},
        {L::IsInWordIndex, &R::IsInWordIndex}, {L::IsInSearch, &R::IsInSearch},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CSearchGroupSettingsTable::ForeignKeys() const
{
    using L = kestrin70::SearchGroupSettingsCX;
    return {{"fk_GroupSetGroup", L::SearchGroupItemID, kestrin70::SearchGroupCX::Name,
             kestrin70::SearchGroupCX::SearchGroupItemID},
            {"fk_GroupSetUser", L::UserID, kestrin70::UserCX::Name, kestrin70::UserCX::UserID}};
}

void CSearchGroupSettingsTable::DumpRow(std::FILE* file, const CSearchGroupSettingsRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.SearchGroupSettingsItemID));
    std::fprintf(file, "dwUserID: %d\n", static_cast<int>(row.UserID));
    std::fprintf(file, "dwGroupID: %d\n", static_cast<int>(row.SearchGroupItemID));
    std::fprintf(file, "dwInWordIndex: %d\n", static_cast<int>(row.IsInWordIndex));
    std::fprintf(file, "dwInSearch: %d\n\n", static_cast<int>(row.IsInSearch));
}

bool CSearchGroupSettingsTable::OpenSetting(uint32_t caseId, uint32_t userId, uint32_t groupId,
                                            CKestrinCursor<CSearchGroupSettingsRow>& cursor, bool updatable)
{
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND UserID = %lu AND SearchGroupItemID = %lu", cursor,
                      updatable, caseId, userId, groupId);
}

bool CSearchGroupSettingsTable::LoadGroupSettings(uint32_t caseId, uint32_t userId, CKestrinSearchGroup* group)
{
    if (!group)
        return false;
    CKestrinCursor<CSearchGroupSettingsRow> cursor(Columns());
    if (!OpenSetting(caseId, userId, group->ID, cursor, false))
        return false;
    if (cursor.MoveNext()) {
        group->SetInSearch(cursor.GetRow().IsInSearch != 0);
        group->SetInWordIndex(cursor.GetRow().IsInWordIndex != 0);
        return true;
    }
    // A missing row and a failed read both make MoveNext false. Only a negative result is a
    // failure, and it must leave before the defaults are written.
    if (cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    // Closed before SaveGroupSettings opens a second, updatable cursor for the same key.
    cursor.Close();
    group->SetInSearch(false);
    group->SetInWordIndex(true);
    // The group already holds its defaults, so the load succeeds whatever this write returns; if
    // no row was written, the next load comes through here again.
    SaveGroupSettings(caseId, userId, group, true);
    return true;
}

bool CSearchGroupSettingsTable::SaveGroupSettings(uint32_t caseId, uint32_t userId, CKestrinSearchGroup* group,
                                                  bool newRow)
{
    if (!group)
        return false;
    // Drawn before the cursor opens. If a row turns up after all, this id goes unused.
    uint32_t newId = 0;
    if (newRow && !AllocateId(caseId, newId))
        return false;
    CKestrinCursor<CSearchGroupSettingsRow> cursor(Columns());
    if (!OpenSetting(caseId, userId, group->ID, cursor, true))
        return false;
    const bool found = cursor.MoveNext();
    if (!found && cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    // A reference to the cursor's own row: what is assigned below is what SetData or Insert
    // writes.
    CSearchGroupSettingsRow& row = cursor.GetRow();
    if (!found) {
        // A row that is missing although the caller did not say so gets a new id too, never
        // one that another row may hold.
        if (!newRow && !AllocateId(caseId, newId))
            return false;
        // Clears the cursor's row first, so that the insert carries no leftover values.
        row = CSearchGroupSettingsRow();
        row.SearchGroupSettingsItemID = newId;
    }
    row.CaseItemID = caseId;
    row.UserID = userId;
    row.SearchGroupItemID = group->ID;
    row.IsInSearch = group->IsInSearch() ? 1 : 0;
    row.IsInWordIndex = group->IsInWordIndex() ? 1 : 0;
    const bool written = found ? cursor.SetData() : cursor.Insert();
    Keep(cursor.GetLastResult());
    return written;
}

} // namespace KestrinConv
