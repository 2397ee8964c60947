#include "legacyimport/firebird/IDatabase.h"

#include "foundation/threads/LScopedLock.h"

namespace FBDB {

IDatabase::~IDatabase() = default;

void IDatabase::DetachBuilder()
{
    QVFC::LScopedLock lock(GetLock());
    m_pBuilder = nullptr;
    SetTransaction(nullptr);
    if (const ibpp::DatabasePtr& database = GetDatabase()) {
        try {
            database->Disconnect();
        } catch (const ibpp::Exception&) {
            // Left to the database object, which detaches when it goes.
        }
    }
    SetDatabase(nullptr);
}

} // namespace FBDB
