#pragma once
// The bookkeeping of imports from older repositories: five tables, made on first use, that
// record per old repository its status and which old users, groups, roles and cases became
// which new ones.
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

#include <string>

namespace NGDB {

class LUpgradeFactoryImpl : public QVDB::IUpgradeFactory, public CRepDBSimpleQuerySet {
public:
    explicit LUpgradeFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    unsigned GetUpdateStatus(const QVFC::LIdent& oldRepository) override;
    bool SetUpdateStatus(const QVFC::LIdent& oldRepository, unsigned status) override;
    size_t ListUpgradedUsers(const QVFC::LIdent& oldRepository, std::map<QVFC::LIdent, uint32_t>& users) override;
    bool AddUpgradedUser(const QVFC::LIdent& oldRepository, QVFC::LIdent oldUser, unsigned long newUser) override;
    size_t ListUpgradedCases(QVFC::LIdent oldRepository, std::map<QVFC::LIdent, uint32_t>& cases) override;
    bool MarkCaseUpgraded(const QVFC::LIdent& oldRepository, QVFC::LIdent oldCase, unsigned long newCase) override;
    bool MarkCaseDeleted(unsigned long newCase) override;
    bool MarkCaseFailed(const QVFC::LIdent& oldRepository, QVFC::LIdent oldCase) override;
    size_t ListUpgradedQuarrels(QVFC::LIdent oldRepository, std::map<QVFC::LIdent, uint32_t>& groups) override;
    bool AddUpgradedQuarrel(const QVFC::LIdent& oldRepository, QVFC::LIdent oldGroup, unsigned long newGroup) override;
    size_t ListUpgradedRoles(QVFC::LIdent oldRepository, std::map<int32_t, uint32_t>& roles) override;
    bool AddUpgradedRole(const QVFC::LIdent& oldRepository, int oldRole, unsigned long newRole) override;

    bool OldCaseExists(const QVFC::LIdent& oldRepository, QVFC::LIdent oldCase);
    bool _EnsureUpgradeStatusTable();
    bool _EnsureUpgradeUserMapTable();
    bool _EnsureUpgradeCaseTable();
    bool _EnsureUpgradeQuarrelMapTable();
    bool _EnsureUpgradeRoleMapTable();
    // The five in that order; stops at the first that fails.
    bool _EnsureUpgradeTables();

private:
    // The table's existence by the engine's catalog: 1 there, 0 missing, -1 the check failed.
    int TableState(const std::string& table);
    int ColumnState(const std::string& table, const std::string& column);
    // Makes the table with its text columns (16 characters, case-blind) and number columns.
    bool EnsureTable(const std::string& table, const std::vector<std::string>& textColumns,
                     const std::vector<std::string>& numberColumns);
    bool AddNumberColumn(const std::string& table, const std::string& column);
    bool Run(const std::string& sql, const char* failure);
    // Reads key and value columns of the rows of one old repository into pairs.
    template <class Map, class ReadRow>
    size_t ReadMap(const std::string& sql, Map& map, const char* origin, ReadRow readRow);
};

} // namespace NGDB
