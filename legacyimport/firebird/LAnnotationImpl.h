#pragma once
// An annotation of the Firebird back end: a record whose lock question is answered from its
// owner's flags in the case (bit 4, the case taken offline). It neither stores nor deletes
// itself.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

// 1 when the owner's case-user row has the offline bit, else 0 (also without a row), read
// fresh each time.
int OwnerOfflineFlag(IDatabase& handle, const char* origin, const QVFC::LIdent& caseIdent, const QVFC::LIdent& owner);

class LAnnotationImpl : public QVDB::IAnnotation, public DBImpl {
public:
    explicit LAnnotationImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) { ClearNumbers(); }
    LAnnotationImpl(const QVFC::LIdent& ident, QVFC::TPtr<IDatabase> database)
        : IAnnotation(ident), DBImpl(std::move(database))
    {
        ClearNumbers();
    }

    bool Store() override { return false; }
    bool Delete() override { return false; }
    // 1 when the owner has the case offline, else 0; the user passed is not looked at.
    int Lock(const QVFC::LIdent& user);
    bool Unlock(const QVFC::LIdent&) { return true; }

private:
    void ClearNumbers()
    {
        for (int32_t& number : m_nNumbers)
            number = -1;
    }
};

} // namespace FBDB
