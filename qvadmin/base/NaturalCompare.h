#pragma once
// Natural order of names, as the list views sort them: numbers inside a text compare by value
// ("name2" before "name10"), white space is not looked at ("a 1" equals "a1"), and a number
// written with a leading zero compares digit by digit from the left ("01" before "1"). Both
// answer negative, 0 or positive.
int NaturalCompare(const char* a, const char* b);
// The same with letters folded to upper case.
int NaturalCompareNoCase(const char* a, const char* b);
