/*
 * Converts a location between its six numbers, its text and its XML, and compares two locations.
 * ToXml builds on ToText and Load on FromText, so both forms share one syntax. A hilite is itself
 * a location, but the XML goes one level deep: only its own text is written and read. Nothing in
 * the object says whether its raw values are a transcript range or an image rectangle, so callers
 * must know, and CompareByContentType takes the type as an argument. SplitIdList works apart from
 * the class.
 */
#include "kestrindb/core/ContentLocation.h"

#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXException.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// One group as "%x" reads it: blanks, an optional 0x, hexadecimal digits. False for no digits
// or a value beyond 32 bits.
bool ReadHex(std::string_view text, size_t& pos, uint32_t& out)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    // The prefix is skipped only when a hexadecimal digit follows it; otherwise the "0" is read as
    // the number and the position stops at the "x".
    if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X') &&
        pos + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos + 2])))
        pos += 2;
    uint64_t value = 0;
    size_t digits = 0;
    while (pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos]))) {
        const char c = text[pos++];
        value = value * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
        // Testing after each digit keeps the 64-bit sum from overflowing. "100000000" fails at its
        // ninth digit, while leading zeros do no harm.
        if (value > 0xFFFFFFFFull)
            return false;
        ++digits;
    }
    out = static_cast<uint32_t>(value);
    return digits > 0;
}

} // namespace

CString CContentLocation::ToText() const
{
    // Five groups and four dashes take 44 characters and the display group 9 more, so 53 and the
    // null fit.
    char text[64];
    int n = std::snprintf(text, sizeof text, "%08x-%08x-%08x-%08x-%08x", m_nRawLocation1, m_nRawLocation2,
                          m_nRawLocation3, m_nRawLocation4, m_nRawLocation5);
    // Leaving out a 0 loses nothing, as FromText sets the display location to 0 before it reads.
    if (m_nDisplayLocation != 0)
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "-%08x", m_nDisplayLocation);
    return CString(text);
}

bool CContentLocation::FromText(const CString& text)
{
    uint32_t* values[] = {&m_nRawLocation1, &m_nRawLocation2, &m_nRawLocation3,
                          &m_nRawLocation4, &m_nRawLocation5, &m_nDisplayLocation};
    for (uint32_t* v : values)
        *v = 0;
    const std::string_view s = text.str();
    size_t pos = 0;
    int read = 0;
    for (uint32_t* v : values) {
        // The dash must follow a group directly, while blanks after it are accepted. "1-2" gives
        // false yet leaves raw 1 and 2 set, so a caller must not take a false answer as
        // "unchanged". Text after the sixth group is ignored.
        if (read > 0) {
            if (pos >= s.size() || s[pos] != '-')
                break;
            ++pos;
        }
        uint32_t value = 0;
        if (!ReadHex(s, pos, value))
            break;
        *v = value;
        ++read;
    }
    return read >= 5;
}

std::shared_ptr<CTranscriptRange> CContentLocation::GetTranscriptRange() const
{
    return std::make_shared<CTranscriptRange>(CTranscriptPoint(m_nRawLocation1), CTranscriptPoint(m_nRawLocation2));
}

RECT CContentLocation::GetImageRect() const
{
    RECT r;
    r.left = static_cast<LONG>(m_nRawLocation4);
    r.top = static_cast<LONG>(m_nRawLocation1);
    r.right = static_cast<LONG>(m_nRawLocation3);
    r.bottom = static_cast<LONG>(m_nRawLocation2);
    return r;
}

void CContentLocation::ToXml(CString& out) const
{
    // The text holds only hexadecimal digits and dashes, so it needs no XML escaping.
    std::string xml = "<Location>" + ToText().str();
    for (const auto& h : m_hilites)
        if (h)
            xml += "<Hilite>" + h->ToText().str() + "</Hilite>";
    xml += "</Location>";
    out += CString(xml);
}

void CContentLocation::Load(const IXMLDOMNodePtr& parent)
{
    // Cleared before the search, so a parent without a Location gives an all-zero place, not the
    // previous one.
    m_nRawLocation1 = m_nRawLocation2 = m_nRawLocation3 = m_nRawLocation4 = m_nRawLocation5 = m_nDisplayLocation = 0;
    const IXMLDOMNodePtr location = XMLDoc::FindChildNode(parent, "Location", 0);
    if (!location)
        return;
    // The element's own text: the hilites' texts are their children's.
    FromText(XMLDoc::GetTextContent(location));
    const IXMLDOMNodeListPtr children = location->childNodes();
    for (long i = 0; children && i < children->length(); ++i) {
        const IXMLDOMNodePtr child = children->item(i);
        if (!child || XMLDoc::GetNodeName(child) != "Hilite")
            continue;
        auto hilite = std::make_shared<CContentLocation>();
        // A bad hilite stops the load with the earlier ones already added. The Location's own text
        // is treated more leniently: the result of reading it is not checked.
        if (!hilite->FromText(XMLDoc::GetTextContent(child)))
            throw CCXException(1, "The XML node did not have a valid hilite", "CContentLocation::Load", "ContentLocation",
                               73);
        AddHilite(std::move(hilite));
    }
}

bool CContentLocation::operator==(const CContentLocation& other) const
{
    if (m_nRawLocation1 != other.m_nRawLocation1 || m_nRawLocation2 != other.m_nRawLocation2 ||
        m_nRawLocation3 != other.m_nRawLocation3 || m_nRawLocation4 != other.m_nRawLocation4 ||
        m_nRawLocation5 != other.m_nRawLocation5 || m_nDisplayLocation != other.m_nDisplayLocation ||
        m_hilites.size() != other.m_hilites.size())
        return false;
    // The two negations compare whether each pointer is null, so two null entries match. Others
    // are compared by value, including their own hilites, and order counts.
    for (size_t i = 0; i < m_hilites.size(); ++i)
        if (!m_hilites[i] != !other.m_hilites[i] || (m_hilites[i] && !(*m_hilites[i] == *other.m_hilites[i])))
            return false;
    return true;
}

int SplitIdList(const CString& text, const char* separator, std::vector<unsigned long>& out, bool keepEmpty)
{
    const std::string& s = text.str();
    if (s.empty() && !keepEmpty)
        return 0;
    // With a null or empty separator the whole text is one piece.
    const std::string sep = separator ? separator : "";
    int added = 0;
    size_t pos = 0;
    while (true) {
        const size_t at = sep.empty() ? std::string::npos : s.find(sep, pos);
        const std::string piece = s.substr(pos, at == std::string::npos ? std::string::npos : at - pos);
        // With "," the text "3,,7" gives 3 and 7, or 3, 0 and 7 with keepEmpty; a trailing
        // separator then adds a final 0 as well.
        if (!piece.empty() || keepEmpty) {
            // strtoll sets errno on overflow but does not reset it on success, so it is cleared
            // for each piece. A number too large for long long is dropped and not counted.
            errno = 0;
            const long long value = std::strtoll(piece.c_str(), nullptr, 10);
            if (errno == 0) {
                // Only the low 32 bits are kept, so "-1" becomes 4294967295.
                out.push_back(static_cast<unsigned long>(static_cast<uint32_t>(value)));
                ++added;
            }
        }
        if (at == std::string::npos)
            break;
        // Past the whole separator, so that one of several characters splits once.
        pos = at + sep.size();
    }
    return added;
}

int CContentLocation::CompareByContentType(const CContentLocation& other, int32_t contentType) const
{
    const auto sign = [](int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); };
    // Widening before subtracting keeps the sign: page 2 against page 10 gives -8, not a huge
    // unsigned number.
    const int64_t pageDifference = static_cast<int64_t>(static_cast<uint16_t>(GetPage())) -
                                   static_cast<int64_t>(static_cast<uint16_t>(other.GetPage()));
    switch (contentType) {
    case 0: {
        // Only the start points count, so ranges that start together compare equal whatever their
        // ends.
        const uint32_t a = GetTranscriptRange()->GetStart().GetPacked();
        const uint32_t b = other.GetTranscriptRange()->GetStart().GetPacked();
        return a > b ? 1 : (a < b ? -1 : 0);
    }
    case 12:
    case 19:
        if (pageDifference)
            return sign(pageDifference);
        // In GetImageRect raw 1 is the top and raw 4 the left, so places on one page run
        // downwards, then from left to right.
        if (m_nRawLocation1 != other.m_nRawLocation1)
            return m_nRawLocation1 < other.m_nRawLocation1 ? -1 : 1;
        if (m_nRawLocation4 != other.m_nRawLocation4)
            return m_nRawLocation4 < other.m_nRawLocation4 ? -1 : 1;
        return 0;
    case 20:
        if (pageDifference)
            return sign(pageDifference);
        if (m_nRawLocation1 != other.m_nRawLocation1)
            return m_nRawLocation1 < other.m_nRawLocation1 ? -1 : 1;
        return 0;
    // A 0 here means "no order defined"; operator== may still find the two places different.
    default:
        return 0;
    }
}
