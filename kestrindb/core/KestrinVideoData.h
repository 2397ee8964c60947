#pragma once
// A stretch of video tied to an annotation or a designation: the source index and media
// position where it begins and ends, each of which the case may hold as NULL.
#include <cstdint>

// A 32-bit number or nothing; a default holder holds nothing.
class Nullable {
public:
    Nullable() = default;
    Nullable(int32_t value) : m_bNull(false), m_nValue(value) {} // NOLINT: a value converts implicitly

    bool IsNull() const { return m_bNull; }
    // Raises CCXException kind 1 "Object does not have a value" when null.
    int32_t Value() const;

private:
    bool m_bNull = true;
    int32_t m_nValue = 0;
};

class CKestrinVideoData {
public:
    CKestrinVideoData() = default;
    CKestrinVideoData(int32_t id, int32_t beginSourceIndex, int32_t beginMediaPosition, int32_t endSourceIndex,
                      int32_t endMediaPosition);
    virtual ~CKestrinVideoData() = default;

    // Each raises CCXException kind 1 "<name> is null" for a position the record does not hold.
    int32_t GetBeginSourceIndex() const;
    int32_t GetBeginMediaPosition() const;
    int32_t GetEndSourceIndex() const;
    int32_t GetEndMediaPosition() const;

    // The annotation's or designation's id; -1 in a default record.
    int32_t m_nId = -1;
    Nullable BeginSourceIndex;
    Nullable BeginMediaPosition;
    Nullable EndSourceIndex;
    Nullable EndMediaPosition;
};
