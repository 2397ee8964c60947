#pragma once
// The documents of a version 9 or 10 repository (QVDocument): counted and found by identifier.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

class LDocumentFactoryImpl : public QVDB::IDocumentFactory, public DBImpl {
public:
    explicit LDocumentFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // A new, empty LDocumentImpl on this factory's handle.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // -1 when the count gave no row.
    int Count() override;
    // The document of the identifier asked for, with its name, type identifier, length and
    // fingerprint from the row (its file path stays empty); empty without a row.
    QVFC::TPtr<QVDB::IDocument> FindByUID(const QVFC::LIdent& ident) override;
    // Not kept by name here: always empty.
    QVFC::TPtr<QVDB::IDocument> FindDocument(const QVFC::LString&) override { return {}; }
};

} // namespace FBDB
