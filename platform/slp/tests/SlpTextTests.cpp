/*
 * Pins down the text rules and the wire format that the SLP client and agent share. Tables of
 * inputs and results cover escaping, attribute lists, filters, service URLs and type matching, and
 * messages are encoded, altered byte by byte and decoded again. Parsers report failure by a false
 * or empty result, so the tests check that before they read any output. Limits get cases of their
 * own: filter depth, stated message length, and tags that become forbidden only once unescaped.
 */
#include "platform/slp/Slp.h"
#include "platform/slp/SlpText.h"
#include "platform/slp/SlpWire.h"

#include <gtest/gtest.h>

using namespace slp;

TEST(SlpText, EscapeAndUnescape)
{
    // The escaped text is compared only where ok is true. A star may stand in a value but not in a
    // tag, so "star*" appears twice with different results.
    struct Case {
        const char* text;
        bool isTag;
        bool ok;
        const char* escaped;
    } cases[] = {
        {"plain", false, true, "plain"},
        {"a,b(c)=d", false, true, "a\\2Cb\\28c\\29\\3Dd"},
        {"back\\slash!<>~", false, true, "back\\5Cslash\\21\\3C\\3E\\7E"},
        {"tab\there", false, true, "tab\\09here"},
        {"", false, true, ""},
        {"star*", false, true, "star*"},
        {"star*", true, false, ""},
        {"under_score", true, false, ""},
        {"a=b", true, true, "a\\3Db"},
    };
    for (const auto& c : cases) {
        std::string escaped;
        EXPECT_EQ(Escape(c.text, c.isTag, escaped), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(escaped, c.escaped) << c.text;
        std::string back;
        EXPECT_TRUE(Unescape(escaped, c.isTag, back));
        EXPECT_EQ(back, c.text);
    }
    std::string plain;
    // An escape needs two hex digits: one cut short or with other letters is refused. Either case
    // is read, though Escape writes capitals.
    EXPECT_FALSE(Unescape("broken\\2", false, plain));
    EXPECT_FALSE(Unescape("broken\\zz", false, plain));
    EXPECT_TRUE(Unescape("\\2c\\2C", false, plain));
    EXPECT_EQ(plain, ",,");
}

TEST(SlpText, AttributeListsParseFormatAndSelect)
{
    std::vector<Attribute> attributes;
    // Blanks around a keyword and before a value are dropped. The escaped comma in the last value
    // is part of the value and does not separate two.
    ASSERT_TRUE(ParseAttributes("(type=enterprise),(version=1.1), secure ,(ports=1,2, 3),(name=a\\2Cb)", attributes));
    ASSERT_EQ(attributes.size(), 5u);
    EXPECT_EQ(attributes[0].tag, "type");
    EXPECT_EQ(attributes[2].tag, "secure");
    EXPECT_TRUE(attributes[2].keyword);
    EXPECT_EQ(attributes[3].values, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(FormatAttributes(attributes), "(type=enterprise),(version=1.1),secure,(ports=1,2,3),(name=a\\2Cb)");
    // Tag patterns ignore case and the blank after the comma, and a trailing star matches any
    // ending: po* selects ports. The order is that of the list, not of the patterns.
    EXPECT_EQ(FormatAttributes(SelectAttributes(attributes, "TYPE, po*")), "(type=enterprise),(ports=1,2,3)");

    // Merging replaces the values of a tag that is present, in its old place, and appends a new
    // one: version goes from 1.1 to 2.0 and extra comes last.
    MergeAttributes(attributes, {Attribute{"version", {"2.0"}, false}, Attribute{"extra", {}, true}});
    RemoveAttributes(attributes, "ports,name,secure");
    EXPECT_EQ(FormatAttributes(attributes), "(type=enterprise),(version=2.0),extra");

    // In turn: no closing bracket, no equals sign, text after a bracket, a value without brackets,
    // and an empty tag.
    for (const char* bad : {"(open", "(noequals)", "(a=1)x", "bad=keyword", "(=1)"})
        EXPECT_FALSE(ParseAttributes(bad, attributes)) << bad;
    EXPECT_TRUE(ParseAttributes("", attributes));
    EXPECT_TRUE(attributes.empty());
}

TEST(SlpText, FiltersMatchAttributes)
{
    std::vector<Attribute> attributes;
    // Holds the awkward values on purpose: two blanks inside a name, an escaped comma, and a value
    // whose middle character is a NUL.
    ASSERT_TRUE(ParseAttributes("(type=Enterprise),(version=1.1),(count=12),(names=Alpha  Beta,gamma),(note=a\\2Cb),(cut=a\\00b),secure",
                                attributes));
    // An empty filter matches everything. A comparison with a missing attribute is false, so its
    // negation is true. A keyword has presence but no value: (secure=*) matches and (secure=yes)
    // does not. One matching value out of several is enough, and a run of blanks counts as one, so
    // "alpha beta" finds "Alpha  Beta".
    struct Case {
        const char* filter;
        bool matches;
    } cases[] = {
        {"", true},
        {"(type=enterprise)", true},
        {"(TYPE = ENTERPRISE )", true},
        {"(type=personal)", false},
        {"(&(type=enterprise)(version=1.1))", true},
        {"(&(type=enterprise)(version=1.0))", false},
        {"(|(type=personal)(version=1.1))", true},
        {"(!(type=personal))", true},
        {"(!(missing=1))", true},
        {"(missing=*)", false},
        {"(secure=*)", true},
        {"(secure=yes)", false},
        {"(count>=9)", true},   // numeric, not text: "12" < "9" as text
        {"(count<=9)", false},
        {"(count=012)", true},
        {"(names=alpha beta)", true},
        {"(names=gam*)", true},
        {"(names=*et*)", true},
        {"(names=delta*)", false},
        {"(names~=GAMMA)", true},
        {"(note=a\\2cb)", true},
        // An escaped NUL is one of the pattern's characters, never its end.
        {"(names=alpha beta\\00x*)", false},
        {"(type=*\\00*)", false},
        {"(cut=a\\00*)", true},
        {"(cut=*\\00b)", true},
        {"(cut=a\\00c*)", false},
        {"(&(type=enterprise)(|(version=2.0)(count>=10)))", true},
    };
    for (const auto& c : cases) {
        auto filter = ParseFilter(c.filter);
        ASSERT_TRUE(filter) << c.filter;
        EXPECT_EQ(filter->Matches(attributes), c.matches) << c.filter;
    }
    // Among the refused: an AND without operands, a NOT with two, a bare "<", an empty tag, a
    // bracket too many, and an empty value.
    for (const char* bad : {"type=enterprise", "(type=enterprise", "(&)", "(!(a=1)(b=2))", "(a<1)", "(=x)", "(a=1))", "(a=)"})
        EXPECT_FALSE(ParseFilter(bad)) << bad;
}

TEST(SlpText, ServiceUrlsAndTypes)
{
    // Without a port the number is 0, and rest begins at the slash with everything behind it. An
    // IPv6 host loses its brackets and is marked by the family v6 instead.
    struct Case {
        const char* url;
        bool ok;
        const char* type;
        const char* host;
        int port;
        const char* family;
        const char* rest;
    } cases[] = {
        {"service:repository.quorvane://srv1:1433/db", true, "service:repository.quorvane", "srv1", 1433, "", "/db"},
        {"service:repository.quorvane://srv1", true, "service:repository.quorvane", "srv1", 0, "", ""},
        {"service:printer:lpr://10.0.0.1:515/queue;x=1", true, "service:printer:lpr", "10.0.0.1", 515, "", "/queue;x=1"},
        {"http://host/path", true, "http", "host", 0, "", "/path"},
        {"service:x://[fe80::1]:99", true, "service:x", "fe80::1", 99, "v6", ""},
        {"no-scheme", false, "", "", 0, "", ""},
        {"://host", false, "", "", 0, "", ""},
        {"service:x://host:port", false, "", "", 0, "", ""},
        {"service:x://host:99999", false, "", "", 0, "", ""},
    };
    for (const auto& c : cases) {
        ServiceUrl parsed;
        // The last two URLs fail on the port alone: one is not a number, and 99999 is above 65535.
        ASSERT_EQ(ParseServiceUrl(c.url, parsed), c.ok) << c.url;
        if (!c.ok)
            continue;
        EXPECT_EQ(parsed.type, c.type);
        EXPECT_EQ(parsed.host, c.host);
        EXPECT_EQ(parsed.port, c.port);
        EXPECT_EQ(parsed.netFamily, c.family);
        EXPECT_EQ(parsed.rest, c.rest);
    }
    EXPECT_TRUE(ServiceTypeMatches("service:repository.quorvane", "SERVICE:Repository.Quorvane"));
    // The service: prefix may be left out of the requested type.
    EXPECT_TRUE(ServiceTypeMatches("repository.quorvane", "service:repository.quorvane"));
    EXPECT_TRUE(ServiceTypeMatches("service:printer", "service:printer:lpr"));
    // The order of arguments matters: a general request finds a concrete type, not the reverse. A
    // match must also end at a colon, so service:print does not find service:printer.
    EXPECT_FALSE(ServiceTypeMatches("service:printer:lpr", "service:printer"));
    EXPECT_FALSE(ServiceTypeMatches("service:print", "service:printer"));
    // The naming authority is what follows the dot in the type; a type without a dot has an empty
    // one.
    EXPECT_EQ(NamingAuthority("service:repository.quorvane"), "quorvane");
    EXPECT_EQ(NamingAuthority("service:printer:lpr"), "");
    // Scopes compare without regard to case or blanks, and one in common is enough.
    EXPECT_TRUE(ScopesIntersect("a, DEFAULT", "default"));
    EXPECT_FALSE(ScopesIntersect("a,b", "c"));
}

TEST(SlpWire, MessagesSurviveTheRoundTrip)
{
    Message rqst;
    rqst.header = Header{SrvRqst, kFlagMulticast, 0x1234, "de"};
    rqst.previousResponders = "10.0.0.2";
    rqst.serviceType = "service:repository.quorvane";
    rqst.scopes = "DEFAULT";
    rqst.predicate = "(type=enterprise)";
    auto bytes = Encode(rqst);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], SrvRqst);
    // The length is three bytes, highest first, and counts the whole message with its header:
    // bytes 0, 1, 2 would mean 258.
    EXPECT_EQ(size_t(bytes[2] << 16 | bytes[3] << 8 | bytes[4]), bytes.size());
    Message back;
    ASSERT_TRUE(Decode(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.header.xid, 0x1234);
    EXPECT_EQ(back.header.flags, kFlagMulticast);
    EXPECT_EQ(back.header.language, "de");
    EXPECT_EQ(back.predicate, "(type=enterprise)");
    EXPECT_EQ(back.previousResponders, "10.0.0.2");

    Message rply;
    rply.header.function = SrvRply;
    // 65535 is the largest lifetime its 16-bit field can carry.
    rply.urls = {{60, "service:a://h1"}, {65535, "service:a://h2:5"}};
    bytes = Encode(rply);
    ASSERT_TRUE(Decode(bytes.data(), bytes.size(), back));
    ASSERT_EQ(back.urls.size(), 2u);
    EXPECT_EQ(back.urls[1].url, "service:a://h2:5");
    EXPECT_EQ(back.urls[1].lifetime, 65535);
    EXPECT_FALSE(Decode(bytes.data(), bytes.size() - 3, back)); // cut short

    Message types;
    types.header.function = SrvTypeRqst;
    // A flag of its own, because an empty naming authority already has a meaning: the types that
    // have none.
    types.allNamingAuthorities = true;
    types.scopes = "DEFAULT";
    bytes = Encode(types);
    ASSERT_TRUE(Decode(bytes.data(), bytes.size(), back));
    EXPECT_TRUE(back.allNamingAuthorities);
    EXPECT_EQ(back.scopes, "DEFAULT");

    // These bytes decoded just above, so the version byte alone causes the refusal.
    bytes[0] = 1; // another protocol version
    EXPECT_FALSE(Decode(bytes.data(), bytes.size(), back));
}

TEST(SlpInterface, TextHelpersAllocateTheirResults)
{
    char* out = nullptr;
    ASSERT_EQ(SLPEscape("a,b", &out, SLP_FALSE), SLP_OK);
    EXPECT_STREQ(out, "a\\2Cb");
    SLPFree(out);
    // The pointer still holds the address freed above; a failed call must reset it, or the caller
    // could free it twice.
    EXPECT_EQ(SLPEscape("bad*tag", &out, SLP_TRUE), SLP_PARSE_ERROR);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(SLPUnescape("a\\2Cb", &out, SLP_FALSE), SLP_OK);
    EXPECT_STREQ(out, "a,b");
    SLPFree(out);
    // Returns only the values of the tag, found without regard to case. A tag that is not in the
    // list is an error, not an empty text.
    ASSERT_EQ(SLPParseAttrs("(type=enterprise),(ports=1,2)", "PORTS", &out), SLP_OK);
    EXPECT_STREQ(out, "1,2");
    SLPFree(out);
    EXPECT_EQ(SLPParseAttrs("(type=enterprise)", "missing", &out), SLP_PARSE_ERROR);

    SLPSrvURL* url = nullptr;
    ASSERT_EQ(SLPParseSrvURL("service:repository.quorvane://srv:1433/x", &url), SLP_OK);
    EXPECT_STREQ(url->s_pcSrvType, "service:repository.quorvane");
    EXPECT_STREQ(url->s_pcHost, "srv");
    EXPECT_EQ(url->s_iPort, 1433);
    EXPECT_STREQ(url->s_pcNetFamily, "");
    EXPECT_STREQ(url->s_pcSrvPart, "/x");
    // One call releases the structure; its strings are not freed one by one.
    SLPFree(url);
    EXPECT_EQ(SLPParseSrvURL("nonsense", &url), SLP_PARSE_ERROR);

    EXPECT_STREQ(SLPGetProperty("net.slp.port"), "427");
    EXPECT_STREQ(SLPGetProperty("net.slp.targetAddress"), "239.255.255.253");
    EXPECT_EQ(SLPGetProperty("no.such.property"), nullptr);
    SLPHandle handle = nullptr;
    // SLP_TRUE asks for an asynchronous handle, which this library does not offer.
    EXPECT_EQ(SLPOpen(nullptr, SLP_TRUE, &handle), SLP_NOT_IMPLEMENTED);
}

TEST(SlpText, FilterNestingIsBounded)
{
    // Builds balanced text: depth 2 with "&" gives (&(&(a=1))).
    auto nested = [](int depth, const char* op) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += std::string("(") + op;
        text += "(a=1)";
        text += std::string(static_cast<size_t>(depth), ')');
        return text;
    };
    std::vector<Attribute> attributes;
    ASSERT_TRUE(ParseAttributes("(a=1)", attributes));
    auto modest = ParseFilter(nested(40, "&"));
    ASSERT_TRUE(modest);
    EXPECT_TRUE(modest->Matches(attributes));
    for (const char* op : {"&", "|", "!"}) {
        // The text is well formed, so only its depth can be the reason for refusal. Each operator
        // is tried, as each one nests.
        EXPECT_FALSE(ParseFilter(nested(kMaxFilterDepth + 1, op))) << op;
        EXPECT_FALSE(ParseFilter(nested(32000, op))) << op;
        EXPECT_FALSE(ParseFilter(std::string(65535, '('))) << op;
    }
}

TEST(SlpText, TagsAreCheckedAfterUnescaping)
{
    std::string plain;
    // These decode to a star, an underscore, a carriage return, a line feed and a tab. A check on
    // the raw text would see only a backslash and digits and let them pass.
    for (const char* tag : {"\\2a", "a\\2A", "\\5f", "x\\0Dy", "x\\0ay", "\\09"})
        EXPECT_FALSE(Unescape(tag, true, plain)) << tag;
    EXPECT_TRUE(Unescape("\\2a", false, plain)); // a value may hold one
    EXPECT_EQ(plain, "*");
    std::vector<Attribute> attributes;
    // A tag of nothing but blanks is refused too, even when the blank is escaped, as in "kw,\20".
    for (const char* list : {"(\\2a=x)", "\\2a", "(a\\5Fb=1)", "ok,\\2A", "kw,\\20", "(\\20 =1)"})
        EXPECT_FALSE(ParseAttributes(list, attributes)) << list;

    // Whatever a list gives, its formatted form reads back the same.
    for (const char* list : {"(a\\28b\\29=1,2),k\\2Cw", "(t=v(=),(u=),x", "(\\21\\3D=\\5C)", "(sp ace= a b )", "a\\20,(\\20b=1)"}) {
        // The lists include an empty value, a value with a bare bracket and equals sign, and the
        // tag "!=" written as \21\3D. That tag must be escaped again on output, or its equals sign
        // would end it early.
        ASSERT_TRUE(ParseAttributes(list, attributes)) << list;
        std::vector<Attribute> again;
        ASSERT_TRUE(ParseAttributes(FormatAttributes(attributes), again)) << list;
        EXPECT_EQ(FormatAttributes(again), FormatAttributes(attributes)) << list;
    }
}

TEST(SlpWire, TheHeaderLengthBoundsTheMessage)
{
    Message rqst;
    rqst.header = Header{SrvRqst, 0, 7, "en"};
    rqst.serviceType = "service:a";
    rqst.scopes = "DEFAULT";
    rqst.predicate = "(a=1)";
    std::vector<uint8_t> bytes = Encode(rqst);
    // Takes its copy by value, so the original bytes stay intact for the next case. A length of
    // 300 is stored as 0, 1, 44.
    auto withLength = [](std::vector<uint8_t> b, size_t length) {
        b[2] = static_cast<uint8_t>(length >> 16);
        b[3] = static_cast<uint8_t>(length >> 8);
        b[4] = static_cast<uint8_t>(length);
        return b;
    };
    Message back;
    // Bytes behind the stated length are not the message's.
    std::vector<uint8_t> padded = bytes;
    padded.insert(padded.end(), {0xDE, 0xAD});
    padded = withLength(padded, bytes.size());
    ASSERT_TRUE(Decode(padded.data(), padded.size(), back));
    EXPECT_EQ(back.predicate, "(a=1)");
    // A length that ends inside the fields is a cut message, whatever follows it.
    for (size_t length : {bytes.size() - 1, size_t(16), size_t(3), size_t(0)}) {
        std::vector<uint8_t> cut = withLength(bytes, length);
        EXPECT_FALSE(Decode(cut.data(), cut.size(), back)) << length;
    }
    // One byte more than the buffer holds: decoding must refuse, not read past the end.
    std::vector<uint8_t> longer = withLength(bytes, bytes.size() + 1);
    EXPECT_FALSE(Decode(longer.data(), longer.size(), back));
}
