#pragma once
// The repository database as the files it is made of see it: the query sets, the upgrader and
// its steps, the foreign keys and the upgrade call-backs. It is the connection whose schema
// answers are the repository schema's; CRepositoryDB implements it. They take this face
// instead of CRepositoryDB, so CRepositoryDB includes them and none of them includes
// CRepositoryDB back.
#include "CorvantisDB/connection/CCorvantisDB.h"

#include <cstdint>
#include <string>

class IRepositoryDB : public CCorvantisDB {
public:
    // The tables and fields of the repository schema, by id.
    std::string GetTableAlias(unsigned long tableId) override = 0;
    std::string GetTableName(unsigned long tableId) override = 0;
    std::string GetFieldName(unsigned long tableId, unsigned long fieldId) override = 0;
    int GetFieldKind(unsigned long tableId, unsigned long fieldId) override = 0;
    int GetFieldSize(unsigned long tableId, unsigned long fieldId) override = 0;
    uint32_t GetFieldDefault(unsigned long tableId, unsigned long fieldId) override = 0;
    const DB_TABLE* GetTableDef(unsigned long tableId) override = 0;
    const DB_FIELD* GetFieldDef(unsigned long tableId, unsigned long fieldId) override = 0;
};
