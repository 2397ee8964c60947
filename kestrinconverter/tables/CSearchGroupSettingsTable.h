#pragma once
// The record set of SearchGroupSettingsCX: for each user and search group whether the group is
// part of the user's word index and of the user's searches. A load without a row gives the
// defaults (in the word index, not in searches) and writes them.
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CSearchGroupSettingsTable : public CKestrinRowTable<CSearchGroupSettingsRow> {
public:
    CSearchGroupSettingsTable(CKestrinConnection& connection,
                              const std::string& tableName = kestrin70::SearchGroupSettingsCX::Name)
        : CKestrinRowTable(connection, tableName)
    {
    }

    const KestrinColumnMap<CSearchGroupSettingsRow>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CSearchGroupSettingsRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwGroupSettings; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwGroupSettings = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    bool OpenBySearchGroupItemID(uint32_t caseId, uint32_t groupId, CKestrinCursor<CSearchGroupSettingsRow>& cursor)
    {
        return OpenByColumn(caseId, 3, groupId, cursor);
    }
    // Under its own id unless that is taken.
    bool Insert(CSearchGroupSettingsRow& row) { return InsertRow(row); }
    bool LoadGroupSettings(uint32_t caseId, uint32_t userId, CKestrinSearchGroup* group);
    // With newRow the row gets a new id first; a row that is there keeps its own.
    bool SaveGroupSettings(uint32_t caseId, uint32_t userId, CKestrinSearchGroup* group, bool newRow);
    bool DeleteByGroup(uint32_t caseId, CKestrinSearchGroup* group)
    {
        return group && DeleteByColumn(caseId, 3, group->ID);
    }
    bool DeleteByUser(uint32_t caseId, uint32_t userId) { return DeleteByColumn(caseId, 2, userId); }

private:
    bool OpenSetting(uint32_t caseId, uint32_t userId, uint32_t groupId, CKestrinCursor<CSearchGroupSettingsRow>& cursor,
                     bool updatable);
};

} // namespace KestrinConv
