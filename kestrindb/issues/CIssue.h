#pragma once
// One issue of a case as the case object model holds it: id, name, colour and the two per-user
// flags, with a compact packed form (id, name and its zero, colour byte, active byte) in which
// issues travel between processes.
#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CIssue {
public:
    // Colours of the default issue palette that SetId chooses from.
    static constexpr int kPaletteSize = 22;

    CIssue() = default;
    // From the packed form; the fields it does not hold keep their defaults.
    CIssue(const uint8_t* buffer, size_t length) { Unpack(buffer, length); }
    virtual ~CIssue() = default;

    // False when the buffer ends before the fields it should hold; those keep their values.
    bool Unpack(const uint8_t* buffer, size_t length);
    // The packed form; its length is the name's length + 7.
    std::vector<uint8_t> Pack() const;

    // The colour is taken when the issue has none yet or the given colour is not -1, so -1 never
    // clears a colour that is set.
    void SetInfo(const CString& name, int32_t color, bool active, bool quickMark);
    // Without a colour the issue takes the palette entry id modulo 22.
    void SetId(int32_t id);
    // The name escaped for XML, built on first use and kept.
    const CString& GetEscapedName();
    // The same id, name, colour and flags; not the escaped name.
    std::unique_ptr<CIssue> Clone() const;

    int32_t GetId() const { return m_nID; }
    const CString& GetName() const { return m_strName; }
    int32_t GetColorIndex() const { return m_nColorIndex; }
    bool IsActive() const { return m_bActive != 0; }
    bool IsQuickMark() const { return m_bQuickMark != 0; }

    int32_t m_nID = -1;
    CString m_strName;
    CString m_strEscapedName;
    int32_t m_nColorIndex = -1; // -1: none
    uint8_t m_bActive = 1;
    uint8_t m_bQuickMark = 0;
};
