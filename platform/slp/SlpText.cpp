/*
 * Parses, compares and writes the text fields of SLPv2 messages, keeping no state between calls.
 * Lists are cut at their raw punctuation first and unescaped afterwards, so an escaped comma or
 * parenthesis stays inside its tag or value. Attribute tags are stored unescaped but values as
 * written, so formatting escapes tags only, and filters unescape a value at the moment they test
 * it. ParseFilter builds a tree of Filter objects, whose Matches is then run against an attribute
 * list. Tags and scopes are compared through Fold.
 */
#include "platform/slp/SlpText.h"
#include "platform/win/HexDigits.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace slp {

namespace {

// strchr also finds the terminating NUL, so a zero byte counts as reserved. Bytes from 0x80 up do
// not, which leaves UTF-8 text unescaped.
bool IsReserved(unsigned char c)
{
    return std::strchr("(),\\!<=>~", c) != nullptr || c < 0x20 || c == 0x7F;
}

// These are refused in a tag rather than escaped; "*" is the wildcard in tag patterns.
bool IsBadTagChar(unsigned char c) { return c == '*' || c == '_' || c == '\r' || c == '\n' || c == '\t'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An optional sign and then digits only: " -12 " gives -12, while "+", "1.5" and "0x10" are not
// integers. On false the value is left untouched.
bool IsInteger(const std::string& text, long long& value)
{
    std::string t = Trim(text);
    if (t.empty())
        return false;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size())
        return false;
    for (size_t j = i; j < t.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(t[j])))
            return false;
    value = std::strtoll(t.c_str(), nullptr, 10);
    return true;
}

// ParseAttributes stores values without checking their escapes, so a broken one such as "5\zz" can
// turn up here; it is then compared as written.
std::string UnescapedOrRaw(const std::string& text)
{
    std::string plain;
    return Unescape(text, false, plain) ? plain : text;
}

// Over the whole texts: a value or pattern from the network may hold an escaped NUL (\00),
// which is one of its characters.
bool GlobMatch(std::string_view pattern, std::string_view text)
{
    // Iterative "*" matching with back-tracking to the last star.
    size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    // With "a*bc" against "abbc", the star first takes nothing, "b" matches and "c" fails on the
    // second "b"; the star then takes one character and "bc" matches the rest.
    while (t < text.size()) {
        // Tested before plain equality, so a "*" in the pattern is a wildcard even where the text
        // has a "*" as well.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // Going back to the last star is enough: an earlier star taking more could not match
            // anything this one cannot.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which may match nothing, can remain: "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

// A comma becomes "\2C". With isTag false this cannot fail; on false, the output holds only the
// part before the refused character.
bool Escape(const std::string& text, bool isTag, std::string& escaped)
{
    static const char kHex[] = "0123456789ABCDEF";
    escaped.clear();
    // Unsigned, because a negative char would index outside kHex.
    for (unsigned char c : text) {
        if (isTag && IsBadTagChar(c))
            return false;
        if (IsReserved(c)) {
            escaped += '\\';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xF];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return true;
}

// "a\2Cb" gives "a,b", while "a\2" fails for lack of a second digit. The result is not scanned
// again, so "\5C2C" gives the text "\2C" and not a comma.
bool Unescape(const std::string& text, bool isTag, std::string& plain)
{
    plain.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '\\') {
            plain += static_cast<char>(c);
            continue;
        }
        int high = i + 1 < text.size() ? HexNibbleValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexNibbleValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        plain += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // A tag may not hold these characters escaped either: "\\2a" would become a "*" that no
    // attribute list can carry.
    if (isTag)
        for (unsigned char c : plain)
            if (IsBadTagChar(c))
                return false;
    return true;
}

// A run of blanks is only noted, and written as one space when the next other character comes: "
// Foo \t Bar " gives "foo bar".
std::string Fold(const std::string& text)
{
    std::string folded;
    bool blank = false;
    for (char c : Trim(text)) {
        if (IsSpace(c)) {
            blank = true;
            continue;
        }
        if (blank)
            folded += ' ';
        blank = false;
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

bool EqualFolded(const std::string& a, const std::string& b) { return Fold(a) == Fold(b); }

// The pattern must already be unescaped; TagSelected and Item see to that for their callers.
bool WildcardMatch(const std::string& pattern, const std::string& text)
{
    return GlobMatch(Fold(pattern), Fold(text));
}

// On false, the output may hold the attributes read before the error. A repeated tag is kept as a
// separate entry, and one trailing comma is accepted.
bool ParseAttributes(const std::string& list, std::vector<Attribute>& attributes)
{
    attributes.clear();
    size_t pos = 0;
    const size_t end = list.size();
    while (pos < end) {
        while (pos < end && IsSpace(list[pos]))
            ++pos;
        if (pos == end)
            break;
        Attribute attribute;
        std::string tag;
        if (list[pos] == '(') {
            // The first ")" closes the attribute, so one inside a value has to be written as
            // "\29".
            size_t close = list.find(')', pos);
            if (close == std::string::npos)
                return false;
            std::string body = list.substr(pos + 1, close - pos - 1);
            // Only the first "=" divides tag from values: "(a=b=c)" has the single value "b=c".
            size_t equals = body.find('=');
            if (equals == std::string::npos)
                return false;
            tag = body.substr(0, equals);
            std::string values = body.substr(equals + 1);
            size_t start = 0;
            // Runs at least once, so "(a=)" gets one empty value and stays distinct from the
            // keyword "a".
            for (;;) {
                size_t comma = values.find(',', start);
                attribute.values.push_back(Trim(values.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
            pos = close + 1;
        } else {
            size_t comma = list.find(',', pos);
            tag = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            if (tag.find_first_of("()=") != std::string::npos)
                return false;
            attribute.keyword = true;
            // Stops on the comma, not past it, so that the check shared by both branches consumes
            // it.
            pos = comma == std::string::npos ? end : comma;
        }
        // Blanks at the ends of a tag are not part of it, escaped or not ("\20" is no tag).
        if (!Unescape(Trim(tag), true, attribute.tag) || (attribute.tag = Trim(attribute.tag)).empty())
            return false;
        attributes.push_back(std::move(attribute));
        while (pos < end && IsSpace(list[pos]))
            ++pos;
        // After an attribute only a comma or the end may follow; "(a=1)(b=2)" is an error.
        if (pos < end) {
            if (list[pos] != ',')
                return false;
            ++pos;
        }
    }
    return true;
}

std::string FormatAttributes(const std::vector<Attribute>& attributes)
{
    std::string text;
    for (const Attribute& attribute : attributes) {
        if (!text.empty())
            text += ',';
        std::string tag;
        Escape(attribute.tag, false, tag);
        if (attribute.keyword) {
            text += tag;
            continue;
        }
        text += '(' + tag + '=';
        for (size_t i = 0; i < attribute.values.size(); ++i)
            text += (i ? "," : "") + attribute.values[i];
        text += ')';
    }
    return text;
}

namespace {
// Patterns are unescaped one by one after the list was split, so an escaped comma does not divide
// a pattern.
bool TagSelected(const std::vector<std::string>& patterns, const std::string& tag)
{
    for (const std::string& pattern : patterns)
        if (WildcardMatch(UnescapedOrRaw(pattern), tag))
            return true;
    return false;
}
} // namespace

std::vector<Attribute> SelectAttributes(const std::vector<Attribute>& attributes, const std::string& tagList)
{
    std::vector<std::string> patterns = SplitList(tagList);
    // An empty list selects everything here, whereas in RemoveAttributes it removes nothing.
    if (patterns.empty())
        return attributes;
    std::vector<Attribute> selected;
    for (const Attribute& attribute : attributes)
        if (TagSelected(patterns, attribute.tag))
            selected.push_back(attribute);
    return selected;
}

void MergeAttributes(std::vector<Attribute>& into, const std::vector<Attribute>& update)
{
    // Tags are folded once: one datagram can carry tens of thousands of them.
    std::unordered_map<std::string, size_t> index;
    // emplace keeps the first index for a tag that occurs twice, the same entry FindAttribute
    // would return.
    for (size_t i = 0; i < into.size(); ++i)
        index.emplace(Fold(into[i].tag), i);
    for (const Attribute& attribute : update) {
        // into.size() is the index that the push_back below will fill. Merging "(A=2),c" into
        // "(a=1),b" gives "(A=2),b,c": the old attribute is replaced whole, its values are not
        // joined with the new ones.
        auto [at, added] = index.emplace(Fold(attribute.tag), into.size());
        if (added)
            into.push_back(attribute);
        else
            into[at->second] = attribute;
    }
}

void RemoveAttributes(std::vector<Attribute>& attributes, const std::string& tagList)
{
    std::vector<std::string> patterns = SplitList(tagList);
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                    [&](const Attribute& a) { return TagSelected(patterns, a.tag); }),
                     attributes.end());
}

namespace {

const Attribute* FindAttribute(const std::vector<Attribute>& attributes, const std::string& tag)
{
    for (const Attribute& attribute : attributes)
        if (EqualFolded(attribute.tag, tag))
            return &attribute;
    return nullptr;
}

class MatchAll : public Filter {
public:
    bool Matches(const std::vector<Attribute>&) const override { return true; }
};

// Relies on Parse for its shape: exactly one part for "!", at least one for "&" and "|".
class Combination : public Filter {
public:
    Combination(char op, std::vector<std::unique_ptr<Filter>> parts) : m_op(op), m_parts(std::move(parts)) {}
    bool Matches(const std::vector<Attribute>& attributes) const override
    {
        if (m_op == '!')
            return !m_parts.front()->Matches(attributes);
        for (const auto& part : m_parts) {
            bool matched = part->Matches(attributes);
            if (m_op == '&' && !matched)
                return false;
            if (m_op == '|' && matched)
                return true;
        }
        // No part settled the result: for "&" all matched, for "|" none did.
        return m_op == '&';
    }

private:
    char m_op;
    std::vector<std::unique_ptr<Filter>> m_parts;
};

// Tests one attribute. A missing attribute fails each kind of test, so "(!(color=red))" matches a
// list that has no color at all. With several values one match is enough, and a keyword, having no
// values, can satisfy only the presence test.
class Item : public Filter {
public:
    enum Kind { Equal, Approx, GreaterOrEqual, LessOrEqual, Present, Substring };
    Item(std::string tag, Kind kind, std::string value) : m_tag(std::move(tag)), m_kind(kind), m_value(std::move(value)) {}

    bool Matches(const std::vector<Attribute>& attributes) const override
    {
        const Attribute* attribute = FindAttribute(attributes, m_tag);
        if (!attribute)
            return false;
        if (m_kind == Present)
            return true;
        for (const std::string& raw : attribute->values)
            if (ValueMatches(UnescapedOrRaw(raw)))
                return true;
        return false;
    }

private:
    bool ValueMatches(const std::string& value) const
    {
        long long a = 0, b = 0;
        // Numbers are compared as such only when both sides are integers: 10 >= 9 holds, though as
        // text "10" sorts before "9".
        bool numeric = IsInteger(value, a) && IsInteger(m_value, b);
        switch (m_kind) {
        case Equal:
        case Approx: return numeric ? a == b : EqualFolded(value, m_value);
        case GreaterOrEqual: return numeric ? a >= b : Fold(value) >= Fold(m_value);
        case LessOrEqual: return numeric ? a <= b : Fold(value) <= Fold(m_value);
        case Substring: return WildcardMatch(m_value, value);
        case Present: return true;
        }
        return false;
    }

    std::string m_tag;
    Kind m_kind;
    std::string m_value; // unescaped
};

// A recursive-descent parser with one cursor, m_pos; a null from any level makes the whole parse
// null. It keeps a reference to the text, which must outlive it.
class FilterParser {
public:
    explicit FilterParser(const std::string& text) : m_text(text) {}

    std::unique_ptr<Filter> ParseAll()
    {
        auto filter = Parse();
        SkipSpace();
        // Anything but blanks after the closing parenthesis is an error, as in "(a=1)x".
        if (!filter || m_pos != m_text.size())
            return nullptr;
        return filter;
    }

private:
    void SkipSpace()
    {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
    }
    bool Take(char c)
    {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::unique_ptr<Filter> Parse()
    {
        // Each level is a call (and, once built, a nested object): the depth is bounded so that
        // a request cannot exhaust the stack.
        if (m_depth >= kMaxFilterDepth)
            return nullptr;
        // The destructor lowers the depth on each return, so it counts nesting and not filters:
        // "(&(a=1)(b=2))" reaches 2. Level 64 is still parsed, a 65th is refused.
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(d) { ++depth; }
            ~Level() { --depth; }
        } level(m_depth);
        if (!Take('('))
            return nullptr;
        SkipSpace();
        if (m_pos >= m_text.size())
            return nullptr;
        char op = m_text[m_pos];
        std::unique_ptr<Filter> result;
        if (op == '&' || op == '|' || op == '!') {
            ++m_pos;
            std::vector<std::unique_ptr<Filter>> parts;
            for (;;) {
                SkipSpace();
                // The ")" is only looked at, since the Take below consumes it for both branches.
                // If the text ends here, the nested Parse fails and the loop stops.
                if (m_pos < m_text.size() && m_text[m_pos] == ')')
                    break;
                auto part = Parse();
                if (!part)
                    return nullptr;
                parts.push_back(std::move(part));
            }
            // Refuses "(&)" and "(!(a=1)(b=2))".
            if (parts.empty() || (op == '!' && parts.size() != 1))
                return nullptr;
            result = std::make_unique<Combination>(op, std::move(parts));
        } else {
            result = ParseItem();
            if (!result)
                return nullptr;
        }
        if (!Take(')'))
            return nullptr;
        return result;
    }

    // Starts at the tag and stops on the parenthesis after the value. Parse then insists on ")",
    // so a "(" within a value must be escaped as "\28".
    std::unique_ptr<Filter> ParseItem()
    {
        size_t start = m_pos;
        while (m_pos < m_text.size() && !std::strchr("=~<>()", m_text[m_pos]))
            ++m_pos;
        std::string rawTag = Trim(m_text.substr(start, m_pos - start));
        if (rawTag.empty() || m_pos >= m_text.size())
            return nullptr;
        Item::Kind kind = Item::Equal;
        char c = m_text[m_pos];
        if (c == '~' || c == '<' || c == '>') {
            if (m_pos + 1 >= m_text.size() || m_text[m_pos + 1] != '=')
                return nullptr;
            kind = c == '~' ? Item::Approx : c == '<' ? Item::LessOrEqual : Item::GreaterOrEqual;
            m_pos += 2;
        } else if (c == '=') {
            ++m_pos;
        } else {
            return nullptr;
        }
        start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != ')' && m_text[m_pos] != '(')
            ++m_pos;
        std::string rawValue = Trim(m_text.substr(start, m_pos - start));
        std::string tag, value;
        if (!Unescape(rawTag, false, tag) || !Unescape(rawValue, false, value))
            return nullptr;
        // Decided on the raw text: "*" asks for presence, but an escaped "\2a" is compared as a
        // literal asterisk. With ">=", "<=" or "~=" a star has no special meaning.
        if (kind == Item::Equal && rawValue == "*")
            kind = Item::Present;
        else if (kind == Item::Equal && rawValue.find('*') != std::string::npos)
            kind = Item::Substring;
        if (kind != Item::Present && rawValue.empty())
            return nullptr;
        return std::make_unique<Item>(tag, kind, value);
    }

    const std::string& m_text;
    size_t m_pos = 0;
    int m_depth = 0;
};

} // namespace

std::unique_ptr<Filter> ParseFilter(const std::string& text)
{
    // A request without a predicate is not an error, so it gets a filter object and not null.
    if (Trim(text).empty())
        return std::make_unique<MatchAll>();
    return FilterParser(text).ParseAll();
}

bool ParseServiceUrl(const std::string& url, ServiceUrl& parsed)
{
    parsed = ServiceUrl{};
    size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0)
        return false;
    parsed.type = url.substr(0, scheme);
    size_t pos = scheme + 3;
    // A bracketed address contains colons, which the search in the other branch would take for the
    // start of a port.
    if (pos < url.size() && url[pos] == '[') {
        size_t close = url.find(']', pos);
        if (close == std::string::npos)
            return false;
        parsed.host = url.substr(pos + 1, close - pos - 1);
        parsed.netFamily = "v6";
        pos = close + 1;
    } else {
        size_t stop = url.find_first_of(":/;", pos);
        if (stop == std::string::npos)
            stop = url.size();
        parsed.host = url.substr(pos, stop - pos);
        pos = stop;
    }
    if (pos < url.size() && url[pos] == ':') {
        size_t digits = ++pos;
        while (pos < url.size() && std::isdigit(static_cast<unsigned char>(url[pos])))
            ++pos;
        // Five digits at most keep atoi within int; 99999 gets that far and is refused by the
        // range check after it.
        if (pos == digits || pos - digits > 5)
            return false;
        parsed.port = std::atoi(url.substr(digits, pos - digits).c_str());
        if (parsed.port > 65535)
            return false;
    }
    // Host and port must be followed by a path, attributes or the end, so "host:80x" and "[::1]x"
    // fail.
    if (pos < url.size() && url[pos] != '/' && url[pos] != ';')
        return false;
    parsed.rest = url.substr(pos);
    return true;
}

namespace {
// Brings both spellings to one form: "Service:Printer:LPR" and "printer:lpr" both give
// "printer:lpr".
std::string WithoutServicePrefix(const std::string& type)
{
    std::string lower = Lower(Trim(type));
    if (lower.rfind("service:", 0) == 0)
        lower.erase(0, 8);
    return lower;
}
} // namespace

bool ServiceTypeMatches(const std::string& requested, const std::string& registered)
{
    std::string want = WithoutServicePrefix(requested), have = WithoutServicePrefix(registered);
    if (want.empty())
        return false;
    // The added colon keeps "print" from matching "printer:lpr". The test works one way: "printer"
    // finds "printer:lpr", but not the reverse.
    return have == want || have.rfind(want + ":", 0) == 0;
}

std::string NamingAuthority(const std::string& type)
{
    std::string abstract = WithoutServicePrefix(type);
    // The concrete part is cut off first, so that a dot in it is not taken for the authority:
    // "service:printer.test:lpr" gives "test".
    abstract = abstract.substr(0, abstract.find(':'));
    size_t dot = abstract.find('.');
    return dot == std::string::npos ? std::string() : abstract.substr(dot + 1);
}

// Blank items are dropped, so "a,,b" gives two and an empty list none. Order, duplicates and
// escapes are kept.
std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string item = Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!item.empty())
            items.push_back(item);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

// One common scope is enough, and "DEFAULT" equals "default". An empty list on either side shares
// nothing, so a request that names no scope fails this test.
bool ScopesIntersect(const std::string& a, const std::string& b)
{
    for (const std::string& x : SplitList(a))
        for (const std::string& y : SplitList(b))
            if (EqualFolded(x, y))
                return true;
    return false;
}

} // namespace slp
