#pragma once
// Whether a search hit's term is a compound word-search expression (wildcards, quoted phrases,
// operators) rather than a plain word or phrase. This test is all the library knows of the
// search grammar.
#include <string>

namespace KestrinConv {

bool IsCompoundSearchTerm(std::string term);

} // namespace KestrinConv
