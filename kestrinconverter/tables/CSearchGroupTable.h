#pragma once
// The record set of SearchGroupCX: the named groups of case items that searches and the word
// index work on. Each user's settings of a group (in the word index, in searches) are kept in
// step through the owner's SearchGroupSettingsCX, for the owner's current user (user 1 when
// none is logged in). A new database has four groups of case 1.
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

#include <memory>
#include <vector>

namespace KestrinConv {

using CKestrinSearchGroupChain = std::vector<std::unique_ptr<CKestrinSearchGroup>>;

class CSearchGroupTable : public CKestrinRowTable<CSearchGroupAccessor> {
public:
    // The longest description FindIdByDescription looks up.
    static constexpr size_t kMaxDescriptionLength = 257;

    CSearchGroupTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                      const std::string& tableName = kestrin70::SearchGroupCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CSearchGroupAccessor>& Columns() const override;
    void DumpRow(std::FILE* file, const CSearchGroupAccessor& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwGroup; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwGroup = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }
    // Groups 1, 2, 5 and 4 of case 1, each with the current user's settings, then the counter.
    // A group whose id is taken ends the step with false, writing nothing more.
    bool CreateDefaults() override;

    // Always under a new id, written back into the row.
    bool InsertRow(CSearchGroupAccessor& row) { return InsertNewRow(row); }
    // The id of the case's first group of that description (bound); a text of more than 257
    // characters answers false without a query. The id is 0 unless found.
    bool FindIdByDescription(uint32_t caseId, const std::string& description, uint32_t& id);
    // The case's groups but the placeholder, each with the current user's settings, appended
    // under the parent; a group whose settings cannot be read is dropped and ends the load.
    bool LoadAll(uint32_t caseId, CKestrinNode* parent);
    // The same into a chain, the last row read first.
    bool LoadList(uint32_t caseId, CKestrinSearchGroupChain& chain);
    // An id of 0 is drawn first and given to the group; then the current user's settings row.
    bool Save(uint32_t caseId, CKestrinSearchGroup* group);
    // The group's settings rows of every user first; its members go with it through their key.
    bool Delete(uint32_t caseId, CKestrinSearchGroup* group);

private:
    uint32_t CurrentUser() const;
    // The case's groups but the placeholder, with their settings; false at the first failure.
    bool ReadGroups(uint32_t caseId, CKestrinSearchGroupChain& groups);

    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
