#pragma once
// A service of a version 9 or 10 repository (a row of QVService): its text identifier, name,
// type and state characters. A record only: it is never written back or deleted here.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

class LServiceImpl : public QVDB::IService, public DBImpl {
public:
    explicit LServiceImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}

    bool Store() override { return false; }
    bool Delete() override { return false; }

    // S_UID: free text, compared exactly.
    QVFC::LString& GetTextIdent() { return m_strSecondText; }
    // The first characters of S_TYPE and S_STATE; 0 until read.
    char& GetType() { return m_cType; }
    char& GetState() { return m_cState; }

private:
    char m_cType = 0;
    char m_cState = 0;
};

} // namespace FBDB
