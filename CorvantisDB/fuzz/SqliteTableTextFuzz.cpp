// The CREATE TABLE text SQLite keeps for a table is read back to rebuild the table with a key
// or a column changed; the text is whatever made the table (our DDL, a script, another tool).
// A text that splits joins again to itself; a definition added at the end reads back as one
// definition more, the others unchanged; a definition replaced reads back in its place.
#include "CorvantisDB/sqlite/SqliteTableText.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string sql(reinterpret_cast<const char*>(data), size);
    sqlitetext::TableText text;
    if (!sqlitetext::SplitCreateTable(sql, text))
        return 0;
    Check(!text.items.empty() && !text.tail.empty() && text.tail.front() == ')' && !text.head.empty() &&
              text.head.back() == '(',
          "a split without its parentheses:", sql);
    Check(sqlitetext::JoinDefinitions(text.head, text) == sql, "the definitions do not join to the text:", sql);
    for (const std::string& item : text.items) {
        std::string name, kind;
        sqlitetext::NamedConstraint(item, name, kind);
        Check(name.empty() == kind.empty(), "a constraint with a name and no kind, or a kind and no name:", item);
        (void)sqlitetext::LeadingWords(item, 3);
    }

    sqlitetext::TableText more = text;
    more.items.push_back(" CONSTRAINT \"k,(\" CHECK (a <> ')')");
    const std::string added = sqlitetext::JoinDefinitions(text.head, more);
    sqlitetext::TableText back;
    Check(sqlitetext::SplitCreateTable(added, back), "the text with a definition added does not split:", added);
    Check(back.items == more.items && back.tail == more.tail, "the added definition does not read back:", added);
    std::string name, kind;
    sqlitetext::NamedConstraint(back.items.back(), name, kind);
    Check(name == "k,(" && kind == "CHECK", "the added constraint reads as another:", added);

    sqlitetext::TableText changed = text;
    changed.items.front() = " \"a\" NVARCHAR(20) NOT NULL";
    const std::string replaced = sqlitetext::JoinDefinitions(text.head, changed);
    Check(sqlitetext::SplitCreateTable(replaced, back) && back.items == changed.items,
          "a replaced definition does not read back:", replaced);
    return 0;
}
