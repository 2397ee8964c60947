#pragma once
// Case databases of older versions for the upgrade tests. No older case database exists on this
// platform, so an older one is made from a new one: the generator takes an open case database of
// the current version and removes what the upgrade steps add after the given version pair, and
// puts back what they drop (the transcript comment and research comment and category columns,
// the word-index group table with its key, the PresentationType column, and the older reference
// and OCR settings tables). It then stores the pair in the case information row.
//
// The catalog of a database (tables, columns, keys, checks, indexes, triggers, views and
// functions, as the engine keeps them) lets a test compare an upgraded case with a new one.
#include <map>
#include <string>

class CKestrinDB;

namespace kestrintest {

// Raises a std::runtime_error naming the statement that failed.
void MakeOldCase(CKestrinDB& db, unsigned version, unsigned minor);

// One entry per schema object, keyed by kind and name in upper case ("COLUMN KEYFACT.ENDDATE"),
// with its definition as the engine keeps it.
std::map<std::string, std::string> CatalogOf(CKestrinDB& db, bool pg);

// The differences of two catalogs, one line per entry ("" when equal).
std::string CatalogDiff(const std::map<std::string, std::string>& expected,
                        const std::map<std::string, std::string>& actual);

} // namespace kestrintest
