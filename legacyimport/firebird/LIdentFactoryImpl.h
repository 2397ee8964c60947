#pragma once
// New identifiers for business entities, users, cases and sessions, from the counters of the
// QVRepository row. The counter's row is locked by a FOR UPDATE cursor until the new value is
// committed, so two programs never receive the same identifier; lock conflicts are tried again.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbRepository.h"

namespace FBDB {

class LIdentFactoryImpl : public QVDB::IIdentFactory, public DBImpl {
public:
    // The kinds Alloc serves.
    enum EKind { eBusinessIdent = 1, eUserIdent = 2, eCaseIdent = 3, eSessionIdent = 10 };
    // Attempts that find no QVRepository row before Alloc gives up.
    static constexpr int kMaxEmptyAttempts = 20;

    explicit LIdentFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    int Count() override { return -1; }
    // The interface's form names no kind: nothing is allocated.
    QVFC::LIdent Alloc() override { return {}; }
    // The next identifier of the kind; empty, touching nothing, for another kind. A missing
    // QVRepository row raises the system exception with code 8 after kMaxEmptyAttempts.
    QVFC::LIdent Alloc(int32_t kind);

    // The counter step: bytes 7 down to 3 (business entities) or 4 (others) as one big-endian
    // number, plus one; the carry out of the top byte is dropped. Shorter than 8 bytes raises
    // code 19.
    static void Increment(QVFC::LIdent& ident, int32_t kind);
};

} // namespace FBDB
