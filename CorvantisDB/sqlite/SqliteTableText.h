#pragma once
// The CREATE TABLE text that SQLite keeps for a table, cut into its definitions (columns and
// table constraints) so that a table can be made again with a constraint more or less. The
// text is read as SQLite reads it: names in "", [], `` and texts in '' may hold commas and
// parentheses, and comments are skipped.
#include <string>
#include <vector>

namespace sqlitetext {

struct TableText {
    std::string head;               // up to and including the opening parenthesis
    std::vector<std::string> items; // the definitions between top-level commas, as written
    std::string tail;               // from the closing parenthesis to the end
};

// False when the text has no balanced definition list.
bool SplitCreateTable(const std::string& sql, TableText& out);
// The definitions joined again after a new head.
std::string JoinDefinitions(const std::string& head, const TableText& text);

// The first words of a definition, names unquoted and keywords as written; at most count.
std::vector<std::string> LeadingWords(const std::string& item, size_t count);
// For "CONSTRAINT name KIND …" (KIND one of PRIMARY, UNIQUE, CHECK, FOREIGN): the name and
// the kind's keyword in upper case; empty texts for a definition that is not a named constraint.
void NamedConstraint(const std::string& item, std::string& name, std::string& kind);

} // namespace sqlitetext
