#pragma once
// The document types of a version 9 or 10 repository (QVDocumentType): counted and listed,
// whole or by name.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

// One document type.
struct SDocTypeEntry {
    QVFC::LIdent m_ident;      // DT_UID, hexadecimal text of either case
    QVFC::LString m_strName;   // DT_NAME
    QVFC::LString m_strMimeType; // DT_MIMETYPE
    QVFC::LString m_strExt;    // DT_EXT
};

class LDocTypeFactoryImpl : public QVDB::IDocTypeFactory, public DBImpl {
public:
    explicit LDocTypeFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // Empty: document types are no entities here.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    // -1 when the count gave no row.
    int Count() override;
    // The names of GetTypes, appended.
    void GetDocTypes(std::vector<QVFC::LString>& list) override;
    // Every document type, appended.
    void GetTypes(std::vector<SDocTypeEntry>& list);
};

} // namespace FBDB
