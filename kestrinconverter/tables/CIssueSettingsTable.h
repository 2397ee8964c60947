#pragma once
// The record set of IssueSettingsCX: for each user and issue whether the issue is active for
// the user and whether it is the user's quick mark (one issue a user at a time). A load
// without a row makes the issue active, issue 0 also the quick mark, and writes that.
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CIssueSettingsTable : public CKestrinRowTable<CIssueSettingsRow> {
public:
    CIssueSettingsTable(CKestrinConnection& connection, const std::string& tableName = kestrin70::IssueSettingsCX::Name)
        : CKestrinRowTable(connection, tableName)
    {
    }

    const KestrinColumnMap<CIssueSettingsRow>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CIssueSettingsRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwIssueSettings; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwIssueSettings = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    bool OpenByIssueItemID(uint32_t caseId, uint32_t issueId, CKestrinCursor<CIssueSettingsRow>& cursor)
    {
        return OpenByColumn(caseId, 3, issueId, cursor);
    }
    bool Insert(CIssueSettingsRow& row) { return InsertRow(row); }
    bool LoadIssueSettings(uint32_t caseId, uint32_t userId, CKestrinIssue* issue);
    // A quick mark first takes the mark from the user's issue that had it.
    bool SaveIssueSettings(uint32_t caseId, uint32_t userId, CKestrinIssue* issue);
    // The first of the user's quick-marked rows loses its mark; true when there was none.
    bool ClearQuickMark(uint32_t caseId, uint32_t userId);
    bool DeleteByIssue(uint32_t caseId, CKestrinIssue* issue) { return issue && DeleteByColumn(caseId, 3, issue->ID); }
    bool DeleteByUser(uint32_t caseId, uint32_t userId) { return DeleteByColumn(caseId, 2, userId); }

private:
    bool OpenSetting(uint32_t caseId, uint32_t userId, uint32_t issueId, CKestrinCursor<CIssueSettingsRow>& cursor,
                     bool updatable);
};

} // namespace KestrinConv
