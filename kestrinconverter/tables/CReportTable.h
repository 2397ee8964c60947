#pragma once
// The record set of ReportCX: the report definitions of a case. A report's issues live in
// IssuesListCX and its users in UserListCX (item type 1); loading, saving and deleting a report
// reads and writes them with it, a save in one transaction. Every case has a report 0, which
// the annotations' issue rows point to and loads skip. Reports share their ids with results.
#include "kestrinconverter/model/CKestrinReport.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

// The number space reports and results share: m, the larger of the two counters, becomes
// dwResult, m + 1 dwReport and the new id.
uint32_t NextReportOrResultId(CNextIdsRow& row);

class CReportTable : public CKestrinRowTable<CReportRow> {
public:
    CReportTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                 const std::string& tableName = kestrin70::ReportCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CReportRow>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CReportRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return NextReportOrResultId(row); }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwReport = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    // The case's report 0: every other column 0 or empty.
    bool InsertDefaultReport(uint32_t caseId);
    bool OpenByReportItemID(uint32_t caseId, uint32_t reportId, CKestrinCursor<CReportRow>& cursor)
    {
        return OpenById(caseId, reportId, cursor);
    }
    bool OpenByTranscriptItemID(uint32_t caseId, uint32_t transcriptId, CKestrinCursor<CReportRow>& cursor)
    {
        return OpenByColumn(caseId, 3, transcriptId, cursor);
    }
    bool OpenBySearchGroupItemID(uint32_t caseId, uint32_t groupId, CKestrinCursor<CReportRow>& cursor)
    {
        return OpenByColumn(caseId, 4, groupId, cursor);
    }
    bool Insert(CReportRow& row) { return InsertRow(row); }
    // Every report of the case but report 0, with its owner's name, issues and users, as the
    // last children of the parent.
    bool LoadAll(uint32_t caseId, CKestrinNode* parent);
    bool Load(uint32_t caseId, uint32_t reportId, CKestrinReport* report);
    // The row, then its issues and users; the answer is the row's write.
    bool Save(uint32_t caseId, CKestrinReport* report);
    bool Delete(uint32_t caseId, CKestrinReport* report);

private:
    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
