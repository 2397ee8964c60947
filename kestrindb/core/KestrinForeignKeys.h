#pragma once
// The 78 foreign keys of the case schema, declared by table and field id: the full list a new
// case database receives, the groups each upgrade step adds to an older one, and the formatter
// that names them (the short form for the 25 keys every supported case has had from the start,
// the long form for the others).
#include "CorvantisDB/keys/CForeignKey.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"

#include <cstdint>

class CCorvantisDB;

namespace KestrinForeignKeys {

// The 78 keys in the order a new case database receives them.
void CollectCaseForeignKeys(CXDBForeignKey::CForeignKeyMgr& keys);
// The 25 keys named in the short form.
void CollectShortNameKeys(CXDBForeignKey::CForeignKeyMgr& keys);

// Appends every key of the list; with a null formatter the keys are named by a
// CKestrinForeignKeyFormatter. True when none failed (an empty list too).
bool ApplyCaseForeignKeys(CCorvantisDB* db, CXDBForeignKey::CForeignKeyMgr& keys,
                          CXDBForeignKey::IForeignKeyFormatter* formatter);
// All 78 keys; a key that is there already is left as it is.
bool AddCaseForeignKeys(CCorvantisDB* db);
// The keys AddCaseForeignKeys adds, with their names, for a new database's CREATE TABLEs;
// the database need not be open.
std::vector<SForeignKeyDdl> DescribeCaseForeignKeys(CCorvantisDB* db);

// The keys each upgrade step adds, for m the case's minor version within the step's major version
// (0 when the case is older than that major version); each group is added while m is below its
// bound, every key named in the long form.
bool AddForeignKeys_1Dot5To2Dot0(CCorvantisDB* db, int m);
bool AddForeignKeys_2Dot5To2Dot6(CCorvantisDB* db, int m);
bool AddForeignKeys_2Dot6To3Dot0(CCorvantisDB* db, int m);
bool AddForeignKeys_3Dot0To3Dot5(CCorvantisDB* db, int m);
bool AddForeignKeys_3Dot5To3Dot6(CCorvantisDB* db, int m);
bool AddForeignKeys_3Dot6To4Dot0(CCorvantisDB* db, int m);
bool AddForeignKeys_4Dot0To5Dot0(CCorvantisDB* db, int m);

} // namespace KestrinForeignKeys

class CKestrinForeignKeyFormatter : public CXDBForeignKey::SStdForeignKeyFormatterEx {
public:
    explicit CKestrinForeignKeyFormatter(CCorvantisDB* db) : SStdForeignKeyFormatterEx(db) {}
    void LoadFirstStdKeys() override;
};
