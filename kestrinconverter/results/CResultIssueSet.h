#pragma once
// The issues of the open case as the report result writer reads them: every row of the issue
// table (table 6 of the schema) of the database's case, read once in id order, then found by id
// without a statement of their own. Not usable when the table cannot be read.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace KestrinConv {

class CKestrinQueryDatabase;

class CResultIssueSet {
public:
    struct Issue {
        std::string Name;
        uint32_t Colour = 0; // an issue colour value (IssueColours.h)
    };

    explicit CResultIssueSet(CKestrinQueryDatabase& database) : m_database(database) {}

    // Reads the case's issues; false (and not usable) when the set cannot be opened.
    bool Open();
    bool IsUsable() const { return m_usable; }
    // Null for an id the case has no issue of.
    const Issue* Find(uint32_t id) const;

private:
    CKestrinQueryDatabase& m_database;
    std::unordered_map<uint32_t, Issue> m_issues;
    bool m_usable = false;
};

} // namespace KestrinConv
