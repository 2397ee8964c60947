#pragma once
// Small text helpers of the object model and of the search-hit writer.
#include <string>
#include <vector>

namespace KestrinConv {

// A copy of the text with every tab, carriage return and line feed replaced by a blank.
std::string FlattenText(const std::string& text);
// The index of the first element equal to the text without regard to case, or -1.
int FindText(const std::vector<std::string>& strings, const std::string& text);
// Whether the character ends a search-hit word: NUL, line feed, blank and ) , . : ; ? ] }.
bool IsWordEnd(char c);

} // namespace KestrinConv
