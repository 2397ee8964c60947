#pragma once
// Adds foreign-key constraints to a database when they are missing and drops them when asked,
// naming each through a formatter and its tables and columns through the database's schema.
#include "CorvantisDB/keys/CForeignKey.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"

namespace CXDBForeignKey {

class CForeignKeyAppender : public CCorvantisDBShell {
public:
    explicit CForeignKeyAppender(CCorvantisDB* db) : CCorvantisDBShell(db) {}

    // Adding a key that is there already succeeds and changes nothing.
    bool AppendKey(const SForeignKey& key, IForeignKeyFormatter* formatter);
    // Every key is tried; true only when all succeeded.
    bool AppendKeys(const std::vector<SForeignKey*>& keys, IForeignKeyFormatter* formatter);
    // Dropping a key that is not there succeeds.
    bool DeleteKey(const SForeignKey& key, IForeignKeyFormatter* formatter);
    bool DeleteKeys(const std::vector<SForeignKey*>& keys, IForeignKeyFormatter* formatter);

    // The statement forms of the keys, named through the formatter and the database's schema;
    // the database need not be open. A key whose tables or fields the schema does not name is
    // left out (and logged).
    static std::vector<SForeignKeyDdl> Describe(CCorvantisDB& db, const std::vector<SForeignKey*>& keys,
                                                IForeignKeyFormatter& formatter);

    // " ON UPDATE … ON DELETE …" of the action; an unknown action is logged and taken as
    // eOnCascadeDoNothing.
    static const char* GetConstraintOptions(int32_t action);
};

} // namespace CXDBForeignKey
