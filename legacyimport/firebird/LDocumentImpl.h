#pragma once
// A document of the Firebird back end: its record (with the type identifier, length and
// fingerprint of its QVDocument row) and a window of its file. It neither stores nor deletes
// itself.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

#include <cstdint>

namespace FBDB {

class LDocumentImpl : public QVDB::IDocument, public DBImpl {
public:
    explicit LDocumentImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}
    LDocumentImpl(const QVFC::LIdent& ident, const QVFC::LString& name, QVFC::TPtr<IDatabase> database)
        : DBImpl(std::move(database))
    {
        m_ident = ident;
        m_strName = name;
    }

    bool Store() override { return false; }
    bool Delete() override { return false; }
    // Reads up to the buffer's length from its offset of the document's file (a Windows form
    // through the path map; regular files only) and sets the length to what was read: 0 when
    // the file cannot be opened, -1 on a read error.
    void GetContents(QVDB::SDocBuffer& buffer) override;

    // D_DTUID.
    QVFC::LIdent& GetTypeIdent() { return m_secondIdent; }
    int32_t& GetLength() { return m_nLength; }
    QVFC::LString& GetFingerprint() { return m_strFingerprint; }

private:
    int32_t m_nLength = 0;
    QVFC::LString m_strFingerprint;
};

} // namespace FBDB
