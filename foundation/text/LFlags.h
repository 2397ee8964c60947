#pragma once
// A 32-bit flag word, 0 when made; a base of the entity interfaces and a member of records that
// carry a flag column.
#include <cstdint>

namespace QVFC {

class LFlags {
public:
    LFlags() = default;
    explicit LFlags(uint32_t value) : m_nFlags(value) {}
    virtual ~LFlags() = default;

    uint32_t GetFlags() const { return m_nFlags; }
    void SetValue(uint32_t value) { m_nFlags = value; }
    // Sets the bits of the mask when on is true and clears them otherwise.
    void SetFlags(uint32_t mask, bool on)
    {
        if (on)
            m_nFlags |= mask;
        else
            m_nFlags &= ~mask;
    }

private:
    uint32_t m_nFlags = 0;
};

} // namespace QVFC
