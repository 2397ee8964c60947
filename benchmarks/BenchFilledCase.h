#pragma once
// Case databases made afresh for the benchmarks on the located server.
#include "benchmarks/BenchCaseServer.h"
#include "kestrindb/database/CKestrinDB.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace benchcase {

// Created under its catalog (an old one dropped first), filled through a plain connection in one
// go, then opened as a case. Throws when a step fails.
inline std::unique_ptr<CKestrinDB> MakeFilledCase(const Server& place, const std::string& folder,
                                                  const std::string& catalog,
                                                  const std::function<void(CCorvantisDB&)>& fill)
{
    {
        auto master = Master(place);
        std::string error;
        master->GetDialect().Admin(*master)->DropDatabase(catalog, error);
        if (!master->GetDialect().Admin(*master)->CreateDatabase(catalog, error))
            throw std::runtime_error(error);
    }
    {
        CCorvantisDB setup;
        ISQLServerDBConnParams p;
        p.SetParam("User Id", place.user);
        p.SetParam("Password", place.password);
        p.SetParam("Data Source", place.server);
        p.SetParam("Initial Catalog", catalog);
        std::string error;
        if (!setup.Open(&p, &error))
            throw std::runtime_error("cannot open " + catalog + ": " + error);
        fill(setup);
    }
    auto db = std::make_unique<CKestrinDB>();
    UpgradeCallbackPtr none;
    if (!db->Open(place.user.c_str(), place.password.c_str(), catalog.c_str(), place.server.c_str(), false,
                  (folder + "/" + catalog + ".mdf").c_str(), "Case", true, none))
        throw std::runtime_error("cannot open the case " + catalog);
    return db;
}

// Opens the case of that catalog, its project file "<catalog>.qvs" in the folder.
inline bool OpenCase(CKestrinDB& db, const Server& s, const std::string& catalog, const std::string& folder)
{
    UpgradeCallbackPtr none;
    return db.Open(s.user.c_str(), s.password.c_str(), catalog.c_str(), s.server.c_str(), false,
                   (folder + "/" + catalog + ".qvs").c_str(), "Bench", true, none);
}

// A new empty case of that catalog (an old one dropped first), its project file in the folder.
inline void MakeEmptyCase(const Server& s, const std::string& catalog, const std::string& folder)
{
    {
        auto master = Master(s);
        std::string error;
        master->GetDialect().Admin(*master)->DropDatabase(catalog, error);
    }
    CString name(catalog.c_str());
    CKestrinDB maker;
    maker.CreateSqlServerDatabase(name, s.server.c_str(), (folder + "/" + catalog + ".qvs").c_str(), false, true, false,
                                  nullptr);
}

} // namespace benchcase
