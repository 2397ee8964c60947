#pragma once
// The list-file reader's view of an open document: its user and group caches, its user types
// and the repository's version 8 identifiers.
#include "qvadmin/lists/CImListFileReader.h"

class CAdminDoc;

class CAdminDocListRepository : public IImListRepository {
public:
    explicit CAdminDocListRepository(CAdminDoc& doc) : m_doc(doc) {}

    bool FindUserByName(const QVFC::LString& name, QVFC::LIdent& user) override;
    bool HasUser(const QVFC::LIdent& user) override;
    bool HasQuarrelNamed(const QVFC::LString& name) override;
    // Asks the repository; its exception reaches the caller of the parse.
    QVFC::LIdent MapV8User(const QVFC::LString& legacyGuid) override;
    int FindUserType(const QVFC::LString& name) override;

private:
    CAdminDoc& m_doc;
};
