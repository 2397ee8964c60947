#pragma once
// The cases of a version 9 or 10 repository (QVCase): counted, found by identifier, by the
// beginning of their name, client reference or number (any letter case; "%" and "_" work as
// wildcards) and by user, listed and added.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbCase.h"

namespace FBDB {

class LCaseFactoryImpl : public QVDB::ICaseFactory, public DBImpl {
public:
    explicit LCaseFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // A new LCaseImpl on this factory's handle.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // -1 when the count gave no row.
    int Count() override;
    QVFC::TPtr<QVDB::ICase> FindByUID(const QVFC::LIdent& caseIdent) override;
    void FindByName(QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list) override;
    void FindByMatter(QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list) override;
    void FindByNumber(QVFC::LString& pattern, std::vector<QVDB::SCaseEntry>& list) override;
    // Once per group through which the user reaches the case.
    void FindByUser(const QVFC::LIdent& user, std::vector<QVDB::SCaseEntry>& list) override;
    // Raises the not-implemented exception: the older repositories are not searched by place.
    void FindByLocation(QVFC::LString& location, std::vector<QVDB::SCaseEntry>& list) override;
    // Writes the case under the wanted identifier unless a row has it already; gives that
    // identifier, empty without one (then nothing is written). The case object is not changed.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::ICase>& theCase, const QVFC::LIdent* wanted = nullptr) override;
    void GetCases(std::vector<QVDB::SCaseEntry>& list) override;
    // The users who belong to a group that holds a case, each once; -1 without a row.
    int CountAssociated() override;
    // The cases sharing a bit with the mask, all for 0; -1 without a row.
    int CountWithState(int32_t mask) override;

private:
    // The cases whose column, upper-cased, begins with the pattern upper-cased.
    void FindByPrefix(const char* origin, const char* column, const QVFC::LString& pattern,
                      std::vector<QVDB::SCaseEntry>& list);
    int CountRows(const char* origin, const char* sql, const int32_t* mask);
};

} // namespace FBDB
