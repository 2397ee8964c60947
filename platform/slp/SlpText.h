#pragma once
// The text rules of SLPv2: escaping, attribute lists, LDAPv3 search filters, service URLs,
// service types and scope lists.
#include <memory>
#include <string>
#include <vector>

namespace slp {

// "\XX" for the reserved characters and controls. False for a tag with a character that no
// tag may hold ("*", "_", CR, LF, HT).
bool Escape(const std::string& text, bool isTag, std::string& escaped);
// False for a broken escape, or for a tag that holds a character no tag may hold, escaped or
// not.
bool Unescape(const std::string& text, bool isTag, std::string& plain);

// Case-blind comparison with white space folded: leading and trailing blanks dropped, inner
// runs made one blank.
std::string Fold(const std::string& text);
bool EqualFolded(const std::string& a, const std::string& b);
// "*" in the pattern matches any run of characters; compared folded.
bool WildcardMatch(const std::string& pattern, const std::string& text);

struct Attribute {
    std::string tag;                 // unescaped
    std::vector<std::string> values; // as written (escaped); empty for a keyword
    bool keyword = false;
};

// "(tag=v1,v2),keyword,..." ; false on a syntax error.
bool ParseAttributes(const std::string& list, std::vector<Attribute>& attributes);
std::string FormatAttributes(const std::vector<Attribute>& attributes);
// The attributes whose tags match one of the comma-separated tag patterns (all for "").
std::vector<Attribute> SelectAttributes(const std::vector<Attribute>& attributes, const std::string& tagList);
// Replaces attributes of the same tag, adds the others.
void MergeAttributes(std::vector<Attribute>& into, const std::vector<Attribute>& update);
void RemoveAttributes(std::vector<Attribute>& attributes, const std::string& tagList);

class Filter {
public:
    virtual ~Filter() = default;
    virtual bool Matches(const std::vector<Attribute>& attributes) const = 0;
};
// The deepest nesting of parenthesised filters a filter may have.
constexpr int kMaxFilterDepth = 64;
// An LDAPv3 search filter (RFC 2254): &, |, !, =, ~=, >=, <=, presence and substrings.
// Null on a syntax error or nesting deeper than kMaxFilterDepth; an empty text gives a filter
// that matches everything.
std::unique_ptr<Filter> ParseFilter(const std::string& text);

struct ServiceUrl {
    std::string type;      // "service:printer:lpr", everything before "://"
    std::string host;
    int port = 0;          // 0 when the URL names none
    std::string netFamily; // "" for IPv4 and host names, "v6" for a bracketed address
    std::string rest;      // what follows host and port, with its leading "/" or ";"
};
bool ParseServiceUrl(const std::string& url, ServiceUrl& parsed);

// True when the registered type answers a request for the requested one: the same type, or
// a concrete type of the requested abstract type. "service:" may be left out.
bool ServiceTypeMatches(const std::string& requested, const std::string& registered);
// The naming authority of a type: what follows the first "." of its abstract type name.
std::string NamingAuthority(const std::string& type);

std::vector<std::string> SplitList(const std::string& list);
bool ScopesIntersect(const std::string& a, const std::string& b);

} // namespace slp
