#pragma once
// The record set of IssueCX: the named, coloured issues of a case. Its id-0 row is the default
// issue a new table is given, not a placeholder, and the loads return it. Each user's settings
// of an issue (active, quick mark) are kept in step through the owner's IssueSettingsCX, for
// the owner's current user (user 1 when none is logged in).
#include "kestrinconverter/model/CIssueList.h"
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

// IssueCX's row. A colour index of -1 (all bits set) leaves an issue the colour of its id.
struct CIssueAccessor {
    static constexpr size_t kIssueNameWidth = 125;

    uint32_t dwProjID = 0;
    uint32_t dwID = 0;
    uint32_t nColorIndex = 0;
    std::string szIssueName;
};

class CIssueTable : public CKestrinRowTable<CIssueAccessor> {
public:
    static constexpr const char* kDefaultIssueName = "00 Default issue";

    CIssueTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                const std::string& tableName = kestrin70::IssueCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CIssueAccessor>& Columns() const override;
    void DumpRow(std::FILE* file, const CIssueAccessor& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwIssue; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwIssue = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }
    bool CreateDefaults() override { return SeedNextId(); }
    // No placeholder: the id-0 row is the default issue, which CreateTable writes.
    bool InsertPlaceholder(uint32_t) { return true; }

    // The table, then the default issue of case 1 (id 0, colour 0, active and the quick mark);
    // whether that issue could be written does not change the answer.
    bool CreateTable();
    // Always under a new id, written back into the row.
    bool InsertRow(CIssueAccessor& row) { return InsertNewRow(row); }
    // The list emptied, then every issue of the case, id 0 included, with the current user's
    // settings (a missing settings row is written with the defaults).
    bool LoadAll(uint32_t caseId, CIssueList* list);
    // An issue of id -1 first draws its id; any other raises the counter to its id (which
    // draws one value in passing). Then the row, then the current user's settings row.
    bool Save(uint32_t caseId, CKestrinIssue* issue);
    // The issue's settings rows of every user first.
    bool Delete(uint32_t caseId, CKestrinIssue* issue);

private:
    uint32_t CurrentUser() const;

    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
