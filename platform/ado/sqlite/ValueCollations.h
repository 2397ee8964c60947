#pragma once
// SQLite keeps GUIDs and decimals as text, which it would compare letter by letter: a GUID
// written with braces would differ from the same GUID without them, and "10" would sort before
// "9". GUID and decimal columns are declared with these collations, which every connection of
// the SQLite engine registers beside TAVREL_NOCASE (and the loadable module of the sqlite3
// program too), so that lookups, ORDER BY, MIN/MAX, unique indexes and foreign keys compare
// the values themselves.
#include <cstddef>

namespace ado {

constexpr const char* kGuidCollation = "TAVREL_GUID";
constexpr const char* kDecimalCollation = "TAVREL_DECIMAL";

// Orders two texts as GUIDs: braces dropped and hex digits compared without regard to case,
// so "{6F9619FF-…}" equals "6f9619ff-…". A text that is no GUID orders by its bytes, after
// no GUID in particular but consistently. <0, 0 or >0.
int CompareGuidText(const char* a, size_t na, const char* b, size_t nb);

// Orders two texts as exact decimal numbers ([spaces][sign]digits[.digits][e[sign]digits]
// [spaces]): "-10" < "-9.5" < "0" = "-0.000" < "9" < "10" = "1e1", with every digit counted
// and nothing turned into a double. A text that is no number orders after every number, and
// such texts by their bytes. <0, 0 or >0.
int CompareDecimalText(const char* a, size_t na, const char* b, size_t nb);

} // namespace ado
