#pragma once
// The link record through which the converter opens an engine test's database: a server link
// to the test's PostgreSQL database, or a Jet link to the SQLite file.
#include "kestrindb/core/ZelDbLinkFile.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <string>

namespace kestrinconvtest {

inline CZelDbInit EngineLink(bool pg, const adotest::PgCluster& cluster, const std::string& database,
                             const std::string& file)
{
    CZelDbInit link(CZelDbInit::EMode::eConverter);
    if (pg) {
        link.Provider = CZelDbInit::eMSSQL;
        link.Location = cluster.host + "," + cluster.port;
        link.Catalog = database;
        link.User = cluster.user;
        link.Pass = cluster.password;
    } else {
        link.Provider = CZelDbInit::eJet;
        link.Location = file;
    }
    return link;
}

} // namespace kestrinconvtest
