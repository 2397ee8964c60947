/*
 * Keeps search groups together with the current user's settings, which live in a second table
 * reached through the owner. Reading collects the group rows, then the user's settings rows, and
 * joins them in memory; LoadAll and LoadList differ only in how they hand out the result. Saving
 * writes the group before its settings, which need its id, and deleting goes the other way round.
 * Without a settings table these operations report failure.
 */
#include "kestrinconverter/tables/CSearchGroupTable.h"

#include "kestrinconverter/tables/CSearchGroupSettingsTable.h"

#include <algorithm>
#include <map>

namespace KestrinConv {

const KestrinColumnMap<CSearchGroupAccessor>& CSearchGroupTable::Columns() const
{
    using L = kestrin70::SearchGroupCX;
    using R = CSearchGroupAccessor;
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::dwProjID},
        {L::SearchGroupItemID, &R::dwID},
        {L::IsVisible, &R::IsVisible},
        {L::Description, &R::szDescription, 255},
    };
    return columns;
}

void CSearchGroupTable::DumpRow(std::FILE* file, const CSearchGroupAccessor& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.dwProjID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.dwID));
    std::fprintf(file, "szDescription: %s\n\n", row.szDescription.c_str());
}

uint32_t CSearchGroupTable::CurrentUser() const
{
    // A missing owner counts like a user id of 0, and both end as user 1.
    const uint32_t user = m_owner ? m_owner->GetCurrentUserId() : 0;
    return user != 0 ? user : 1;
}

bool CSearchGroupTable::CreateDefaults()
{
    struct SDefault {
        uint32_t id;
        const char* description;
        bool inSearch;
    };
    // The ids are fixed here, not drawn from the counter, and the rows are written in this order,
    // 5 before 4. Only group 1 starts out in searches.
    static const SDefault defaults[] = {
        {1, "All Transcripts", true}, {2, "Current Selection", false}, {5, "All Documents", false},
        {4, "All Discovery", false}};
    CSearchGroupSettingsTable* settings = m_owner ? m_owner->GetSearchGroupSettingsTable() : nullptr;
    if (!settings)
        return Keep(E_FAIL);
    for (const SDefault& d : defaults) {
        CKestrinCursor<CSearchGroupAccessor> cursor(Columns());
        // The cursor must open and then end cleanly: a row means that the id is taken, a negative
        // result that the read failed. The same cursor then takes the insert.
        if (!OpenById(1, d.id, cursor) || cursor.MoveNext() || cursor.GetLastResult() < 0)
            return false;
        CKestrinSearchGroup group(nullptr, d.description);
        group.ID = d.id;
        group.SetVisible(true);
        group.SetInWordIndex(true);
        group.SetInSearch(d.inSearch);
        CSearchGroupAccessor& row = cursor.GetRow();
        row = CSearchGroupAccessor();
        group.WriteRecord(row);
        // Set after WriteRecord, so that case 1 stands whatever the group object wrote there.
        row.dwProjID = 1;
        if (!Keep(cursor.Insert() ? S_OK : cursor.GetLastResult()))
            return false;
        cursor.Close();
        // The group row has to be there first, because fk_GroupSetGroup makes the settings row
        // refer to it.
        if (!settings->SaveGroupSettings(1, CurrentUser(), &group, true))
            return Keep(settings->GetLastResult() < 0 ? settings->GetLastResult() : E_FAIL);
    }
    return SeedNextId();
}

bool CSearchGroupTable::FindIdByDescription(uint32_t caseId, const std::string& description, uint32_t& id)
{
    id = 0;
    if (Utf8Length(description) > kMaxDescriptionLength)
        return false;
    CKestrinCursor<CSearchGroupAccessor> cursor(Columns());
    // The description is bound to the question mark and not composed into the text, so quotes in
    // it cannot change the statement. The two zeros fill number arguments that this format does
    // not use.
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND Description = ?", cursor, false, caseId, 0, 0,
                    {ado::Variant(description)}) ||
        !cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return false;
    }
    id = cursor.GetRow().dwID;
    return true;
}

bool CSearchGroupTable::ReadGroups(uint32_t caseId, CKestrinSearchGroupChain& groups)
{
    CSearchGroupSettingsTable* settings = m_owner ? m_owner->GetSearchGroupSettingsTable() : nullptr;
    if (!settings)
        return Keep(E_FAIL);
    CKestrinCursor<CSearchGroupAccessor> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    // The rows are read whole first: settings written for a group must not wait on this select.
    std::vector<CSearchGroupAccessor> rows;
    // Id 0 is the placeholder row and is not a group to show.
    while (cursor.MoveNext())
        if (cursor.GetRow().dwID != 0)
            rows.push_back(cursor.GetRow());
    if (!Keep(cursor.GetLastResult()))
        return false;
    cursor.Close();
    // The user's settings rows are read once; a group without one is given the defaults (and
    // its row written) by the settings table.
    const uint32_t user = CurrentUser();
    std::map<uint32_t, CSearchGroupSettingsRow> own;
    {
        CKestrinCursor<CSearchGroupSettingsRow> settingsCursor(settings->Columns());
        if (!settings->OpenByCase(caseId, settingsCursor))
            return Keep(settings->GetLastResult());
        // The query returns the rows of all users in the case, so the user is picked out here.
        // Should two rows name the same group, emplace keeps the first.
        while (settingsCursor.MoveNext())
            if (settingsCursor.GetRow().UserID == user)
                own.emplace(settingsCursor.GetRow().SearchGroupItemID, settingsCursor.GetRow());
        if (!Keep(settingsCursor.GetLastResult()))
            return false;
    }
    // With groups 1, 2 and 5 read and settings rows for 1 and 5, those two take their flags from
    // the map. Group 2 goes through LoadGroupSettings, which queries once more and then writes the
    // defaults.
    for (const CSearchGroupAccessor& row : rows) {
        auto group = std::make_unique<CKestrinSearchGroup>(row);
        const auto found = own.find(row.dwID);
        if (found != own.end()) {
            group->SetInSearch(found->second.IsInSearch != 0);
            group->SetInWordIndex(found->second.IsInWordIndex != 0);
        } else if (!settings->LoadGroupSettings(caseId, user, group.get())) {
            return Keep(settings->GetLastResult() < 0 ? settings->GetLastResult() : E_FAIL);
        }
        groups.push_back(std::move(group));
    }
    return true;
}

bool CSearchGroupTable::LoadAll(uint32_t caseId, CKestrinNode* parent)
{
    if (!parent)
        return false;
    CKestrinSearchGroupChain groups;
    const bool read = ReadGroups(caseId, groups);
    // The groups read before a failure stay with the parent.
    for (auto& group : groups)
        parent->AppendChild(group.release());
    return read;
}

bool CSearchGroupTable::LoadList(uint32_t caseId, CKestrinSearchGroupChain& chain)
{
    chain.clear();
    const bool read = ReadGroups(caseId, chain);
    // Done after a failed read too, so a partial chain has the same order as a whole one: 1, 2, 5
    // read gives 5, 2, 1.
    std::reverse(chain.begin(), chain.end());
    return read;
}

bool CSearchGroupTable::Save(uint32_t caseId, CKestrinSearchGroup* group)
{
    if (!group)
        return false;
    CSearchGroupSettingsTable* settings = m_owner ? m_owner->GetSearchGroupSettingsTable() : nullptr;
    // Noted before SaveRow, because the id copied back below is no longer 0.
    const bool isNew = group->ID == 0;
    CSearchGroupAccessor row;
    group->WriteRecord(row);
    if (!SaveRow(caseId, row))
        return false;
    group->ID = row.dwID;
    // Checked only after the group row is written, so a false from here on does not mean that
    // nothing was saved.
    if (!settings)
        return Keep(E_FAIL);
    if (!settings->SaveGroupSettings(caseId, CurrentUser(), group, isNew))
        return Keep(settings->GetLastResult() < 0 ? settings->GetLastResult() : E_FAIL);
    return true;
}

bool CSearchGroupTable::Delete(uint32_t caseId, CKestrinSearchGroup* group)
{
    CSearchGroupSettingsTable* settings = m_owner ? m_owner->GetSearchGroupSettingsTable() : nullptr;
    if (!group || !settings)
        return false;
    // Opened before any settings are deleted: if the group cannot be opened, its settings stay.
    CKestrinCursor<CSearchGroupAccessor> cursor(Columns());
    if (!OpenById(caseId, group->ID, cursor))
        return false;
    // That the group had no settings rows is no failure.
    if (!settings->DeleteByGroup(caseId, group) && settings->GetLastResult() < 0)
        return Keep(settings->GetLastResult());
    return DeleteAll(cursor);
}

} // namespace KestrinConv
