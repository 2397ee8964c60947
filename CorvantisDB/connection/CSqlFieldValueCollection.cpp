#include "CorvantisDB/connection/CSqlFieldValueCollection.h"

#include <algorithm>
#include <cctype>
#include <cstring>

void CSqlFieldValueCollection::SetFieldValue(const char* name, const _variant_t& value)
{
    m_values.emplace(name, VariantToSqlLiteral(value));
}

void CSqlFieldValueCollection::SetFieldLong(const char* name, const int32_t* value)
{
    m_values.emplace(name, value ? std::to_string(*value) : std::string("NULL"));
}

void CSqlFieldValueCollection::SetFieldStringList(const char* name, const std::vector<std::string>& values)
{
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            joined += '\t';
        joined += values[i];
    }
    // One literal of the tab-joined texts, quoted and escaped as any text.
    m_values.emplace(name, m_dialect->TextLiteral(joined));
}

void CSqlFieldValueCollection::AppendIdListInsert(const char* name, const std::vector<int>& ids, const char* target)
{
    m_values[name] += m_dialect->IdListInsert(target ? target : "", std::vector<int32_t>(ids.begin(), ids.end())) + "\n";
}

namespace {
bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The end of the text between two quote characters that starts after the opening one; a
// doubled closing character stands for itself.
size_t QuotedEnd(const std::string& t, size_t from, char close, bool backslashEscapes = false)
{
    for (size_t j = from; j < t.size(); ++j) {
        if (backslashEscapes && t[j] == '\\') {
            ++j;
        } else if (t[j] == close) {
            if (j + 1 < t.size() && t[j + 1] == close)
                ++j;
            else
                return j + 1;
        }
    }
    return t.size();
}

// A character of a name as the engines read names next to literals (bytes of UTF-8 letters
// among them).
bool IsIdentifierChar(char c)
{
    return IsNameChar(c) || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// The end of the literal, quoted name or comment that starts at i, as the engine reads it; i
// when none starts there. One left open runs to the end of the text. What stands before i is
// read from the text written so far (before), values included, as the engine will see it.
size_t SpanEnd(const std::string& t, size_t i, const SqlLexing& lexing, const std::string& before)
{
    const char prev = before.empty() ? ' ' : before.back();
    const char prev2 = before.size() < 2 ? ' ' : before[before.size() - 2];
    const size_t n = t.size();
    const char c = t[i];
    const char next = i + 1 < n ? t[i + 1] : '\0';
    if (c == '\'') {
        // E'...' (or e'...') as a token of its own takes backslash escapes.
        const bool escapes = lexing.escapeStrings && (prev == 'E' || prev == 'e') && !IsIdentifierChar(prev2);
        return QuotedEnd(t, i + 1, '\'', escapes);
    }
    if (c == '"')
        return QuotedEnd(t, i + 1, '"');
    if (c == '[' && lexing.bracketNames)
        return QuotedEnd(t, i + 1, ']');
    if (c == '`' && lexing.backquoteNames)
        return QuotedEnd(t, i + 1, '`');
    if (c == '-' && next == '-') {
        const size_t eol = t.find_first_of("\r\n", i + 2);
        return eol == std::string::npos ? n : eol;
    }
    if (c == '/' && next == '*') {
        int depth = 1;
        size_t j = i + 2;
        while (j < n && depth > 0) {
            if (t[j] == '*' && j + 1 < n && t[j + 1] == '/') {
                --depth;
                j += 2;
            } else if (lexing.nestedComments && t[j] == '/' && j + 1 < n && t[j + 1] == '*') {
                ++depth;
                j += 2;
            } else {
                ++j;
            }
        }
        return j;
    }
    if (c == '$' && lexing.dollarQuotes && !IsIdentifierChar(prev)) {
        // $tag$...$tag$: the tag is empty or a name that does not start with a digit ($1 is a
        // positional parameter).
        size_t j = i + 1;
        if (j < n && !(t[j] >= '0' && t[j] <= '9'))
            while (j < n && (IsNameChar(t[j]) || static_cast<unsigned char>(t[j]) >= 0x80))
                ++j;
        if (j < n && t[j] == '$') {
            const std::string tag = t.substr(i, j - i + 1);
            const size_t close = t.find(tag, j + 1);
            return close == std::string::npos ? n : close + tag.size();
        }
    }
    return i;
}
} // namespace

std::string SubstituteSqlParameters(const std::string& text, const std::map<std::string, std::string>& values,
                                    const SqlLexing& lexing, std::vector<std::string>* unreplaced)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const size_t span = SpanEnd(text, i, lexing, out);
        if (span > i) {
            // Literals, quoted names and comments are copied whole.
            out.append(text, i, span - i);
            i = span;
            continue;
        }
        const char c = text[i];
        if (c == '@' && (i == 0 || (!IsNameChar(text[i - 1]) && text[i - 1] != '@'))) {
            size_t end = i + 1;
            while (end < n && IsNameChar(text[end]))
                ++end;
            const std::string name = text.substr(i + 1, end - i - 1);
            auto it = values.find(name);
            // Where the engine reads what follows by the name before it ("@X$a$": no dollar
            // quote after a name; "@E'a'": an escape string), any value would change that
            // reading: the parameter is left in place and reported as unreplaced.
            const bool readByName = end < n && ((lexing.dollarQuotes && text[end] == '$') ||
                                                (lexing.escapeStrings && text[end] == '\'' &&
                                                 (name == "E" || name == "e")));
            if (!name.empty() && it != values.end() && !readByName) {
                // A value never runs into its neighbours: glued to them, the quote that ends a
                // literal and the one that starts the value would read as one doubled quote
                // (inside an E'' literal the value would then take backslash escapes), "-"
                // before a negative number would start a comment, and a number between letters
                // of UTF-8 names would join them into one name or dollar-quote tag.
                const std::string& value = it->second;
                auto joins = [](char c) {
                    return static_cast<unsigned char>(c) >= 0x80 ||
                           (c != '\0' && std::strchr("'\"[]`$-/*", c) != nullptr);
                };
                if (!value.empty() && !out.empty() && joins(out.back()))
                    out += ' ';
                out += value;
                if (!value.empty() && end < n && joins(text[end]))
                    out += ' ';
            } else {
                if (!name.empty() && unreplaced &&
                    std::find(unreplaced->begin(), unreplaced->end(), name) == unreplaced->end())
                    unreplaced->push_back(name);
                out.append(text, i, end - i);
            }
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string CSqlFieldValueCollection::ReplaceParameters(std::string text) const
{
    return SubstituteSqlParameters(text, m_values, m_dialect->Lexing());
}
