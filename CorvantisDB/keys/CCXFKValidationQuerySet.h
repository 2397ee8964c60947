#pragma once
// Tells whether a row of a table has two given values in two given fields: whether a
// relationship between two parent rows already exists.
#include "CorvantisDB/queryset/CCorvantisQuerySet.h"
#include "CorvantisDB/keys/ForeignKeyCheck.h"

namespace CXDBForeignKey {

class CCXFKValidationQuerySet : public CCorvantisQuerySet {
public:
    explicit CCXFKValidationQuerySet(CCorvantisDB* db) : CCorvantisQuerySet(db) {}
    // False, with a log line, when the rows cannot be read.
    bool RelationshipExists(const SForeignKeyCheck& check);
};

} // namespace CXDBForeignKey
