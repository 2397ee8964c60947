#pragma once
// A title that sorts with its digit runs compared as numbers: "Exhibit 9" before "Exhibit 10".
// Flags 0 compare the whole text without regard to case; any other flags compare segment by
// segment (digit runs by value, whatever their length; other runs without regard to case
// unless flag 8 is set). Made without flags, a string takes the user's stored default.
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

class CNaturalSortString {
public:
    enum : int { eCaseSensitive = 8 };

    CNaturalSortString();
    explicit CNaturalSortString(const CString& text);
    CNaturalSortString(const CString& text, int flags);

    CNaturalSortString& operator=(const CString& text);
    const CString& GetText() const { return m_strText; }
    int GetFlags() const { return m_nFlags; }
    void SetFlags(int flags);
    // Only the sign counts: negative, 0 or positive.
    int Compare(const CNaturalSortString& other) const;
    bool operator==(const CNaturalSortString& other) const { return m_strText.str() == other.m_strText.str(); }

    // The user's default flags ("NS_GetDefaultFlagsForComplete" of the private options; 1 when
    // missing), read anew at every call.
    static int GetDefaultFlags();

private:
    struct SSegment {
        std::string text;
        bool number;
        std::string digits; // without leading zeros
    };
    void Split();
    CString m_strText;
    int m_nFlags;
    std::vector<SSegment> m_segments;
};
