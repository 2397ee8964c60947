#pragma once
// The record image of one annotation row: little-endian, fixed offsets, zero-terminated texts in
// fields of fixed size. Read takes the image's length: a shorter image leaves the fields it does
// not reach at their defaults and answers false. Write cuts each text to its field's size less
// one byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SAnnotationRecord {
    static constexpr size_t kSize = 2349;
    static constexpr size_t kCommentsSize = 1025;
    static constexpr size_t kAttachmentSize = 260;
    static constexpr size_t kCachedLocationSize = 1025;

    int32_t CaseItemID = 0;
    int32_t AnnotationItemID = 0;
    int32_t UserID = 0;
    int32_t TranscriptItemID = 0;
    uint32_t StartPoint = 0;
    uint32_t EndPoint = 0;
    uint32_t Chronology = 0;
    std::string Comments;
    uint8_t FollowUp = 0;
    uint8_t Importance = 0;
    uint8_t CitationComment = 0;
    int32_t Weight = 0;
    uint32_t Flags = 0;
    std::string Attachment;
    std::string CachedLocationStr;

    bool Read(const uint8_t* data, size_t length);
    std::vector<uint8_t> Write() const;
};
