/*
 * Hands out the four positions of a video stretch as plain numbers, raising an exception where a
 * position is null so that a missing one is not taken for 0. The getters share one helper.
 */
#include "kestrindb/core/KestrinVideoData.h"

#include "platform/devkitcx/CCXException.h"

int32_t Nullable::Value() const
{
    if (m_bNull)
        throw CCXException(1, "Object does not have a value", "", "Nullable", __LINE__);
    return m_nValue;
}

// Each int32_t converts to a Nullable that holds a value, so a record made here has all four
// positions, even those given as 0.
CKestrinVideoData::CKestrinVideoData(int32_t id, int32_t beginSourceIndex, int32_t beginMediaPosition,
                                     int32_t endSourceIndex, int32_t endMediaPosition)
    : m_nId(id), BeginSourceIndex(beginSourceIndex), BeginMediaPosition(beginMediaPosition),
      EndSourceIndex(endSourceIndex), EndMediaPosition(endMediaPosition)
{
}

namespace {
int32_t ValueOrRaise(const Nullable& value, const char* nullText, int line)
{
    // Tested before Value() is called, because Value()'s own message would not say which position
    // is missing.
    if (value.IsNull())
        throw CCXException(1, nullText, "", "VideoData", line);
    return value.Value();
}
} // namespace

int32_t CKestrinVideoData::GetBeginSourceIndex() const { return ValueOrRaise(BeginSourceIndex, "BeginSourceIndex is null", __LINE__); }
int32_t CKestrinVideoData::GetBeginMediaPosition() const { return ValueOrRaise(BeginMediaPosition, "BeginMediaPosition is null", __LINE__); }
int32_t CKestrinVideoData::GetEndSourceIndex() const { return ValueOrRaise(EndSourceIndex, "EndSourceIndex is null", __LINE__); }
int32_t CKestrinVideoData::GetEndMediaPosition() const { return ValueOrRaise(EndMediaPosition, "EndMediaPosition is null", __LINE__); }
