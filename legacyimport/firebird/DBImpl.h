#pragma once
// The mix-in of every Firebird factory and entity: its counted reference to the database handle
// (factories bind the entities they make to their own handle). An object with an empty
// reference runs no statements.
#include "foundation/text/TPtr.h"
#include "legacyimport/firebird/IDatabase.h"
#include "repositorydb/model/QvdbException.h"

#include <utility>

namespace FBDB {

class DBImpl {
public:
    explicit DBImpl(QVFC::TPtr<IDatabase> database) : m_database(std::move(database)) {}
    virtual ~DBImpl() = default;
    virtual const QVFC::TPtr<IDatabase>& GetDatabase() const { return m_database; }

protected:
    // The handle statements run on; an object without one raises the unknown-error exception
    // with the operation's origin instead of running anything.
    IDatabase& Handle(const char* origin) const
    {
        if (!m_database)
            QVDB::ThrowUnknownEx(origin);
        return *m_database;
    }

    QVFC::TPtr<IDatabase> m_database;
};

} // namespace FBDB
