#pragma once
// The tables that hold the items of the group categories.
#include <string>

class IKestrinDB;

// Where the items of a built-in item category (0 to 6) are stored: their table and id column,
// the member and flag columns, and the condition that keeps the category's own items (the
// built-in documents and pleadings have no navigation category).
struct SGroupCategoryTable {
    const char* table;
    const char* idColumn;
    const char* memberColumn;
    const char* flagColumn;
    bool builtInNavCat;
    bool characters;
};
// Null for any other category.
const SGroupCategoryTable* GroupCategoryTable(int category);
// The condition (after WHERE, on the table's columns without qualifier) that keeps a category's
// own items: the built-in documents' or pleadings', a custom category's (above 8) by its
// navigation category, active characters when asked; "1 = 1" when there is none.
std::string GroupCategoryItemsCondition(IKestrinDB& database, int category, bool onlyActiveCharacters);
