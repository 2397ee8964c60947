/*
 * Converts an annotation record to and from its packed byte image. Read and Write name the fields
 * in the same order, and that order is the layout, so a change to one must be made in the other.
 */
#include "kestrindb/annotations/AnnotationRecord.h"

#include "kestrindb/core/PackedBytes.h"

bool SAnnotationRecord::Read(const uint8_t* data, size_t length)
{
    CPackedReader in(data, length);
    in.ReadI32(CaseItemID);
    in.ReadI32(AnnotationItemID);
    in.ReadI32(UserID);
    in.ReadI32(TranscriptItemID);
    in.ReadU32(StartPoint);
    in.ReadU32(EndPoint);
    in.ReadU32(Chronology);
    in.ReadFixedText(Comments, kCommentsSize);
    in.ReadU8(FollowUp);
    in.ReadU8(Importance);
    in.ReadU8(CitationComment);
    in.ReadI32(Weight);
    in.ReadU32(Flags);
    in.ReadFixedText(Attachment, kAttachmentSize);
    in.ReadFixedText(CachedLocationStr, kCachedLocationSize);
    // The reader is asked once at the end whether the data ran out, so a false answer can come
    // with the leading fields already filled.
    return !in.IsShort();
}

std::vector<uint8_t> SAnnotationRecord::Write() const
{
    std::vector<uint8_t> out;
    // The fields add up to 2349 bytes: 28 for the seven leading numbers, 1025 for the comments, 3
    // single bytes, 8 for weight and flags, then 260 and 1025 for the last two texts.
    out.reserve(kSize);
    CPackedWriter w(out);
    w.WriteI32(CaseItemID);
    w.WriteI32(AnnotationItemID);
    w.WriteI32(UserID);
    w.WriteI32(TranscriptItemID);
    w.WriteU32(StartPoint);
    w.WriteU32(EndPoint);
    w.WriteU32(Chronology);
    w.WriteFixedText(Comments, kCommentsSize);
    w.WriteU8(FollowUp);
    w.WriteU8(Importance);
    w.WriteU8(CitationComment);
    w.WriteI32(Weight);
    w.WriteU32(Flags);
    w.WriteFixedText(Attachment, kAttachmentSize);
    w.WriteFixedText(CachedLocationStr, kCachedLocationSize);
    return out;
}
