#pragma once
// The record sets of a Kestrin database, one kind a table in the order they are made: the 7.0
// name, how the record set is made (null while the table has no record set), and the typed
// steps of creation that are not virtual: the table, its foreign keys, its id-0 placeholder.
#include "kestrinconverter/tables/CKestrinTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KestrinConv {

struct SRecordSetKind {
    using Make = std::unique_ptr<CKestrinTable> (*)(CKestrinConnection&, const std::string&, IKestrinTableOwner*);
    const char* name;
    Make make;
    bool (*createTable)(CKestrinTable&);
    bool (*addForeignKeys)(CKestrinTable&);
    bool (*insertPlaceholder)(CKestrinTable&, uint32_t caseId);
};

// 25 kinds: CaseCX first, ExhibitAnnotationCX last.
const std::vector<SRecordSetKind>& RecordSetKinds();

} // namespace KestrinConv
