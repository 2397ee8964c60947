#pragma once
// A fresh, empty Kestrin database for the converter's benchmarks: a Jet-kind file in the
// program's folder, or a new catalog on the program's PostgreSQL cluster with the case-blind text
// type the tables declare. Header only: the converter's benchmarks link kestrinconverter, the
// support library does not.
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/PgCluster.h"
#include "kestrinconverter/tables/CKestrinConnection.h"
#include "platform/ado/AdoConnection.h"

#include <unistd.h>

#include <memory>
#include <string>

namespace benchsupport {

struct KestrinBenchTarget {
    bool ready = false;
    std::string path;     // the SQLite file
    std::string conninfo; // libpq
    adotest::PgCluster cluster;
    std::string catalog;
};

inline KestrinBenchTarget OpenFreshKestrinDatabase(bool pg, const std::string& name,
                                                   KestrinConv::CKestrinConnection& connection)
{
    KestrinBenchTarget t;
    if (!pg) {
        t.path = benchsupport::Folder().Path() + "/" + name + ".mdb";
        ::unlink(t.path.c_str());
        t.ready = connection.CreateJet(t.path);
    } else if (benchsupport::FindPgCluster(&t.cluster)) {
        t.catalog = "bench_" + name;
        auto admin = std::make_shared<ado::Connection>();
        admin->Open(benchsupport::ClusterConnection(t.cluster) + ";Initial Catalog=postgres");
        admin->Execute("DROP DATABASE IF EXISTS " + t.catalog + " WITH (FORCE)");
        admin->Execute("CREATE DATABASE " + t.catalog);
        t.conninfo = benchsupport::Conninfo(t.cluster, t.catalog);
        t.ready = connection.OpenSqlServer(t.cluster.host + "," + t.cluster.port, t.catalog, t.cluster.user,
                                           t.cluster.password) &&
                  connection.Database().ExecuteNoRecords("CREATE EXTENSION IF NOT EXISTS citext", nullptr);
    }
    return t;
}

} // namespace benchsupport
