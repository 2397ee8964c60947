/*
 * Translates the marker texts a user sees into the characters used for splitting, and checks
 * whether a text may serve as a marker. Both SetDisplayText and IsValidMarker ask the shared table
 * of named markers first, and only then look at brackets or plain characters.
 */
#include "wizard/loadfile/CLoadFileMarker.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cctype>
#include <cstdlib>

namespace {

// The character of a bracket text's leading digits ("254]..." gives code 254); 0 without digits.
char CodeOf(const std::string& digits)
{
    // Reducing at every digit keeps the number small however long the text is: "300" runs through
    // 3 and 30 to 300 % 256 = 44, a comma.
    unsigned value = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = (value * 10 + static_cast<unsigned>(c - '0')) % 256;
    }
    return static_cast<char>(value);
}

} // namespace

const CKnownLoadFileMarkers& CKnownLoadFileMarkers::Instance()
{
    static const CKnownLoadFileMarkers markers;
    return markers;
}

// The entries use the two-argument constructor because SetDisplayText calls Instance(), which
// would re-enter the static object while it is still being built.
CKnownLoadFileMarkers::CKnownLoadFileMarkers()
{
    for (const auto& marker : {CLoadFileMarker("{space}", " "), CLoadFileMarker("{tab}", "\t"),
                               CLoadFileMarker("{none}", ""), CLoadFileMarker("{newline}", "\r\n")})
        m_markers.emplace(marker.GetDisplayText(), marker);
}

bool CKnownLoadFileMarkers::Lookup(const std::string& display, CLoadFileMarker& marker) const
{
    const auto found = m_markers.find(display);
    if (found == m_markers.end())
        return false;
    marker = found->second;
    return true;
}

void CLoadFileMarker::SetDisplayText(const std::string& text)
{
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebugF("CLoadFileMarker::SetDisplayText(%s)", text.c_str());
    if (CKnownLoadFileMarkers::Instance().Lookup(text, *this))
        return;
    m_strDisplay = text;
    std::string value;
    // A lone "[" fails the length test and remains an ordinary one-character marker.
    if (text.size() > 1 && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close <= 1) {
            CXLogPPWarnF("Unexpected error parsing marker: %s", text.c_str());
        } else {
            value.push_back(CodeOf(text.substr(1, close - 1)));
            const std::string rest = text.substr(close + 1);
            if (!rest.empty()) {
                const size_t second = rest.find(']');
                // The remainder must be exactly one more bracket pair around digits: "[13][10]"
                // leaves "[10]" and yields CR LF.
                bool digits = rest.size() > 2 && rest[0] == '[' && second == rest.size() - 1;
                for (size_t i = 1; digits && i < second; ++i)
                    digits = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
                if (digits) {
                    value.push_back(CodeOf(rest.substr(1, second - 1)));
                } else {
                    CXLogPPWarnF("Unexpected error parsing marker: %s", text.c_str());
                    value.clear();
                }
            }
        }
    }
    // "{none}" has already returned above, so an empty value here means plain or malformed text,
    // which stands for itself.
    m_strValue = value.empty() ? text : value;
}

bool IsValidMarker(const std::string& text)
{
    if (text.empty())
        return false;
    CLoadFileMarker ignored;
    if (CKnownLoadFileMarkers::Instance().Lookup(text, ignored))
        return true;
    // Named markers had to be matched before this cut, since "{newline}" is longer; "[254]" with
    // five characters is the longest bracket form let through.
    if (text.size() >= 6)
        return false;
    if (text.size() == 1)
        return true;
    if (text.size() < 3 || text.front() != '[' || text.back() != ']')
        return false;
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}
