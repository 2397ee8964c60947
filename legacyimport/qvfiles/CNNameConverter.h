#pragma once
// Candidate names that must not clash with existing ones: the base first, then base~1, base~2
// and so on, each within the maximum length. The caller sets the base before the first call and
// takes names until one is free; a base shortened to fit stays shortened for later names.
#include <string>

class CNNameConverter {
public:
    static constexpr int kDefaultMaxLength = 255;
    static constexpr int kMinMaxLength = 8;
    static constexpr int kMaxMaxLength = 1024;

    CNNameConverter() = default;
    virtual ~CNNameConverter() = default;

    // Empties the base and starts the count again; with the flag the maximum is 255 again.
    bool Reset(bool resetMaxLength);
    // 8..1024 is taken; a value outside is clamped to the nearer end and answers false.
    bool SetMaxLength(int maxLength);
    int GetMaxLength() const { return m_nMaxLength; }
    std::string GetNextName();

    std::string m_strBase;

private:
    int m_nMaxLength = kDefaultMaxLength;
    int m_nCounter = 0;
};
