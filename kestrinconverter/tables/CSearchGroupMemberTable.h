#pragma once
// The record set of SearchGroupMemberCX: which item (of the table its reference type names)
// belongs to which search group (fk_DocRefGroup: a group's members go with it). It keeps at
// most one cursor open between calls, the walk over one group's members; the table has no
// placeholder row.
#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

#include <memory>

namespace KestrinConv {

class CSearchGroupMemberTable : public CKestrinRowTable<CSearchGroupMemberAccessor> {
public:
    CSearchGroupMemberTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                            const std::string& tableName = kestrin70::SearchGroupMemberCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CSearchGroupMemberAccessor>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CSearchGroupMemberAccessor& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwDocRef; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwDocRef = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }
    bool CreateDefaults() override { return SeedNextId(); }
    // No placeholder: nothing points at a membership.
    bool InsertPlaceholder(uint32_t) { return true; }

    bool OpenByItem(uint32_t caseId, uint32_t itemId, uint32_t refType,
                    CKestrinCursor<CSearchGroupMemberAccessor>& cursor);
    // Each call the group's next member (the caller owns it), the placeholder included; null
    // at the end, after which the next call starts over with its own arguments. While a walk
    // is under way, the arguments of later calls are not looked at.
    std::unique_ptr<CKestrinGroupMember> NextMemberOfGroup(uint32_t caseId, const CKestrinSearchGroup* group);
    // A row of the member's item, group and reference type.
    bool Exists(uint32_t caseId, const CKestrinGroupMember* member);
    // True without a write when the membership is there; else inserted under its id, or a new
    // one (written back) when that is taken.
    bool AddMember(CSearchGroupMemberAccessor& row);
    // An id of 0 is drawn first and given to the member.
    bool Save(uint32_t caseId, CKestrinGroupMember* member);
    // Every membership of the item; true whenever they could be read, also with none.
    bool DeleteByItem(uint32_t caseId, uint32_t itemId, uint32_t refType);
    bool Delete(uint32_t caseId, const CKestrinGroupMember* member) { return member && DeleteById(caseId, member->ID); }

private:
    bool OpenByMembership(uint32_t caseId, uint32_t itemId, uint32_t groupId, uint32_t refType,
                          CKestrinCursor<CSearchGroupMemberAccessor>& cursor, bool updatable);

    IKestrinTableOwner* m_owner;
    std::unique_ptr<CKestrinCursor<CSearchGroupMemberAccessor>> m_memberCursor;
};

} // namespace KestrinConv
