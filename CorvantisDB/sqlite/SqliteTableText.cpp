#include "CorvantisDB/sqlite/SqliteTableText.h"

#include <algorithm>
#include <cctype>

namespace sqlitetext {

namespace {
// The end of a quoted run starting at i (the position after its closing quote); npos when the
// run is not closed.
size_t SkipQuoted(const std::string& s, size_t i)
{
    const char open = s[i];
    const char close = open == '[' ? ']' : open;
    for (size_t j = i + 1; j < s.size(); ++j) {
        if (s[j] != close)
            continue;
        if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
            ++j; // a doubled quote inside the run
            continue;
        }
        return j + 1;
    }
    return std::string::npos;
}

// The end of a comment starting at i, or i when none starts there; npos for an unclosed one.
size_t SkipComment(const std::string& s, size_t i)
{
    if (s.compare(i, 2, "--") == 0) {
        const size_t nl = s.find('\n', i);
        return nl == std::string::npos ? s.size() : nl + 1;
    }
    if (s.compare(i, 2, "/*") == 0) {
        const size_t end = s.find("*/", i + 2);
        return end == std::string::npos ? s.size() : end + 2;
    }
    return i;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'' || c == '`' || c == '[';
}

std::string Unquote(const std::string& token)
{
    if (token.size() < 2 || !IsQuote(token[0]))
        return token;
    const char close = token[0] == '[' ? ']' : token[0];
    std::string out;
    for (size_t i = 1; i + 1 < token.size(); ++i) {
        out += token[i];
        if (close != ']' && token[i] == close && token[i + 1] == close)
            ++i;
    }
    return out;
}
} // namespace

bool SplitCreateTable(const std::string& sql, TableText& out)
{
    out = TableText{};
    int depth = 0;
    size_t open = std::string::npos, start = 0;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (IsQuote(c)) {
            const size_t end = SkipQuoted(sql, i);
            if (end == std::string::npos)
                return false;
            i = end;
            continue;
        }
        const size_t comment = SkipComment(sql, i);
        if (comment != i) {
            i = comment;
            continue;
        }
        if (c == '(') {
            if (depth++ == 0 && open == std::string::npos) {
                open = i;
                out.head = sql.substr(0, i + 1);
                start = i + 1;
            }
        } else if (c == ')') {
            if (depth == 0)
                return false;
            if (--depth == 0 && open != std::string::npos) {
                out.items.push_back(sql.substr(start, i - start));
                out.tail = sql.substr(i);
                return true;
            }
        } else if (c == ',' && depth == 1) {
            out.items.push_back(sql.substr(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    return false;
}

std::string JoinDefinitions(const std::string& head, const TableText& text)
{
    std::string sql = head;
    for (size_t i = 0; i < text.items.size(); ++i)
        sql += (i ? "," : "") + text.items[i];
    return sql + text.tail;
}

std::vector<std::string> LeadingWords(const std::string& item, size_t count)
{
    std::vector<std::string> words;
    for (size_t i = 0; i < item.size() && words.size() < count;) {
        const char c = item[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        const size_t comment = SkipComment(item, i);
        if (comment != i) {
            i = comment;
            continue;
        }
        if (IsQuote(c)) {
            const size_t end = SkipQuoted(item, i);
            if (end == std::string::npos)
                break;
            words.push_back(Unquote(item.substr(i, end - i)));
            i = end;
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80)) {
            size_t j = i;
            while (j < item.size() && (std::isalnum(static_cast<unsigned char>(item[j])) || item[j] == '_' ||
                                       item[j] == '$' || (item[j] & 0x80)))
                ++j;
            words.push_back(item.substr(i, j - i));
            i = j;
            continue;
        }
        break; // punctuation ends the leading words
    }
    return words;
}

void NamedConstraint(const std::string& item, std::string& name, std::string& kind)
{
    name.clear();
    kind.clear();
    // A quoted first word is a column's name, never the keyword.
    const size_t first = item.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || IsQuote(item[first]))
        return;
    const std::vector<std::string> words = LeadingWords(item, 3);
    auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return s;
    };
    if (words.size() < 3 || upper(words[0]) != "CONSTRAINT")
        return;
    // A table constraint's name is followed by its kind; anything else is no named constraint.
    const std::string word = upper(words[2]);
    if (word != "PRIMARY" && word != "UNIQUE" && word != "CHECK" && word != "FOREIGN")
        return;
    // An empty quoted name ("") names nothing: the constraint is as good as unnamed, and no key
    // of ours can be asked for by it.
    if (words[1].empty())
        return;
    name = words[1];
    kind = word;
}

} // namespace sqlitetext
