#pragma once
// Natural order of names, as the list views sort them: numbers inside a text compare by value
// ("name2" before "name10"), white space is not looked at ("a 1" equals "a1"), and a number
// written with a leading zero compares digit by digit from the left ("01" before "1"). Both
// answer negative, 0 or positive.
int NaturalCompare(const char* a, const char* b);
// The same with letters folded to upper case.
int NaturalCompareNoCase(const char* a, const char* b);

#include <string>

// A key of the text whose byte order (unsigned bytes, a key that is the start of another first)
// is the order of NaturalCompare, or of NaturalCompareNoCase with fold: a list sorted by keys
// made once per row spares the comparison's walk over both texts for every pair. Two texts
// have equal keys exactly when they compare equal. The key is appended to what key holds.
void NaturalSortKey(const char* text, bool fold, std::string& key);
