#pragma once
// Text compared without regard to case as SQL Server's default collation compares it: letters
// of every case are equal ("ÉLODIE" = "élodie"), accents still count ("e" < "é"). SQLite's own
// NOCASE folds ASCII only, so text columns use the collation TAVREL_NOCASE, which every
// connection of the SQLite engine registers; the sqlite3 program loads the same collation with
// ".load <build>/platform/ado/libtavrel_nocase".
#include <cstdint>
#include <string>

namespace ado {

constexpr const char* kCaseBlindCollation = "TAVREL_NOCASE";

// The lower-case letter of a code point (simple one-to-one mapping of the Latin, Greek,
// Cyrillic and Armenian letters and the full-width Latin letters); others unchanged.
uint32_t FoldCodePoint(uint32_t c);
// UTF-8 text with every letter folded. Bytes that are not UTF-8 stay as they are.
std::string FoldCase(const std::string& text);
// Orders two UTF-8 texts by their folded code points: <0, 0 or >0.
int CompareCaseBlind(const char* a, size_t na, const char* b, size_t nb);
inline int CompareCaseBlind(const std::string& a, const std::string& b)
{
    return CompareCaseBlind(a.data(), a.size(), b.data(), b.size());
}

} // namespace ado
