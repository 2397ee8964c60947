#pragma once
// One delimiter or qualifier of a load file: the text the user sees ("{tab}", "[254]", ",") and
// the characters it stands for. Named markers are "{space}", "{tab}", "{none}" (nothing) and
// "{newline}" (CR LF); "[n]" is the character with code n modulo 256 and "[n][m]" two of them;
// any other text stands for itself.
#include <map>
#include <string>

class CLoadFileMarker {
public:
    CLoadFileMarker() = default;
    CLoadFileMarker(std::string display, std::string value)
        : m_strDisplay(std::move(display)), m_strValue(std::move(value))
    {
    }

    // Sets both members from a display text; a malformed bracket text is logged as a warning
    // and stands for its own characters.
    void SetDisplayText(const std::string& text);
    const std::string& GetDisplayText() const { return m_strDisplay; }
    const std::string& GetValue() const { return m_strValue; }

    bool operator==(const CLoadFileMarker& o) const { return m_strDisplay == o.m_strDisplay && m_strValue == o.m_strValue; }

private:
    std::string m_strDisplay;
    std::string m_strValue;
};

// The four named markers, by display text (case-sensitive).
class CKnownLoadFileMarkers {
public:
    static const CKnownLoadFileMarkers& Instance();
    virtual ~CKnownLoadFileMarkers() = default;
    // True and the marker filled when the text names one; the marker untouched otherwise.
    virtual bool Lookup(const std::string& display, CLoadFileMarker& marker) const;

private:
    CKnownLoadFileMarkers();
    std::map<std::string, CLoadFileMarker> m_markers;
};

// Whether a typed or stored text may serve as a delimiter or qualifier: a named marker, one
// character, or one to three decimal digits in brackets.
bool IsValidMarker(const std::string& text);
