// The packed buffers and table records of the case object model as they arrive in replication
// messages: packed issues, issue-id lists, annotations, transcripts and entries, the six
// contents-tree records and the annotation record. The first byte chooses the reader, the rest
// is the buffer with its length. Every reader stays inside the buffer; what a whole buffer gave
// is written again and read back to the same fields.
#include "kestrindb/annotations/CAnnotation.h"
#include "kestrindb/entries/ContentsTree.h"
#include "kestrindb/issues/CIssue.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition)
{
    // One message serves both kinds of failure, so it does not say which reader or field was at
    // fault.
    fuzzsupport::Check(condition, "a reader left its buffer, or a buffer written again does not read back the same");
}

void Issue(const uint8_t* data, size_t size)
{
    CIssue issue;
    if (!issue.Unpack(data, size))
        return;
    const std::vector<uint8_t> packed = issue.Pack();
    // Everything besides the name takes 7 bytes, so a 5-byte name must pack to 12. A change to the
    // packed layout has to be matched here.
    Check(packed.size() == issue.GetName().str().size() + 7);
    CIssue again(packed.data(), packed.size());
    Check(again.GetId() == issue.GetId() && again.GetName() == issue.GetName() &&
          again.GetColorIndex() == issue.GetColorIndex() && again.IsActive() == issue.IsActive());
}

void IdList(const uint8_t* data, size_t size)
{
    CIssueIDList list(false);
    size_t consumed = 0;
    const bool whole = list.Unpack(data, size, consumed);
    // Checked before the early return because the consumed count must stay within the buffer for a
    // rejected list as well.
    Check(consumed <= size);
    if (!whole)
        return;
    Check(consumed == list.GetPackedSize());
    std::vector<uint8_t> packed;
    size_t packedSize = 0;
    list.Pack(packed, packedSize);
    // A negative count reads as none and packs as 0.
    const bool negative = static_cast<int16_t>(data[0] | data[1] << 8) < 0;
    // The count is a little-endian signed 16-bit number: bytes FF FF are -1, which packs as 00 00,
    // so only the size can be compared then. Reading data[0] and data[1] relies on a whole list
    // having held both count bytes.
    Check(packedSize == consumed && (negative || std::equal(packed.begin(), packed.end(), data)));
}

void Annotation(const uint8_t* data, size_t size)
{
    // This constructor takes the size before the data, the reverse of the other readers. It cannot
    // return a failure, so WasShort tells whether the buffer ended too early.
    CAnnotation annotation(size, data);
    if (annotation.WasShort())
        return;
    const std::vector<uint8_t> packed = annotation.Pack();
    CAnnotation again(packed.size(), packed.data());
    Check(!again.WasShort());
    // The comparison is by field and not by byte, so an input that differs from its repacked form
    // is accepted as long as the meaning survives.
    Check(again.GetId() == annotation.GetId() && again.GetTranscriptFile() == annotation.GetTranscriptFile() &&
          again.GetComment() == annotation.GetComment() && again.GetUser() == annotation.GetUser() &&
          again.GetAttachment() == annotation.GetAttachment() && again.GetDate() == annotation.GetDate() &&
          CAnnotation::RangesEqual(again.GetRange(), annotation.GetRange()) &&
          again.GetIssueList()->GetIds() == annotation.GetIssueList()->GetIds());
}

// The second document is built straight from the packed bytes, so the unpacking constructor is
// exercised along with Unpack.
void Transcript(const uint8_t* data, size_t size)
{
    CContentsDoc doc;
    if (!doc.Unpack(data, size))
        return;
    const std::vector<uint8_t> packed = doc.Pack();
    CContentsDoc again(packed.data(), packed.size());
    Check(again.m_nID == doc.m_nID && again.m_strName == doc.m_strName && again.m_strTitle == doc.m_strTitle &&
          again.m_strNotes == doc.m_strNotes && again.m_strVolume == doc.m_strVolume &&
          again.m_nDocFlags == doc.m_nDocFlags && again.m_nTime == doc.m_nTime &&
          again.m_nBundleID == doc.m_nBundleID);
}

void Entry(const uint8_t* data, size_t size)
{
    // Declared before the entries that point to it, so it is destroyed after them.
    CContentsDoc doc(nullptr, "depo", "", false);
    // Runs on the raw bytes before anything has validated them. The result is dropped, since
    // either answer is fine for arbitrary input.
    CContentsEntry::PackedTranscriptIs(data, size, "depo");
    CContentsEntry entry;
    if (!entry.Unpack(data, size))
        return;
    // The document must be attached before packing, because the packed entry carries its
    // transcript name, which the next check looks for.
    entry.m_pDoc = &doc;
    const std::vector<uint8_t> packed = entry.Pack();
    // The document is named "depo", so matching "DEPO" also verifies that the name comparison
    // ignores case.
    Check(CContentsEntry::PackedTranscriptIs(packed.data(), packed.size(), "DEPO"));
    CContentsEntry again(packed.data(), packed.size(), &doc);
    Check(again.m_nID == entry.m_nID && again.m_strName == entry.m_strName && again.m_strTitle == entry.m_strTitle &&
          CAnnotation::RangesEqual(again.m_range, entry.m_range) && again.m_nAction == entry.m_nAction);
}

// A record read, turned into its item, written back and read again.
template <class Record, class Item>
void RecordOf(const uint8_t* data, size_t size)
{
    Record record;
    // The result is ignored on purpose of coverage: a record from a short buffer still goes
    // through the item. Only the image written back, which has the full record size, must read
    // successfully.
    record.Read(data, size);
    Item item(record);
    Record back;
    item.FillRecord(back);
    const std::vector<uint8_t> image = back.Write();
    Check(image.size() == Record::kSize);
    Record again;
    Check(again.Read(image.data(), image.size()));
}

// Separate from the template because the item's constructor takes a second argument and the points
// need a check of their own.
void EntryRecord(const uint8_t* data, size_t size)
{
    STOCEntryRecord record;
    record.Read(data, size);
    CContentsEntry item(record, nullptr);
    STOCEntryRecord back;
    item.FillRecord(back);
    const std::vector<uint8_t> image = back.Write();
    Check(image.size() == STOCEntryRecord::kSize);
    STOCEntryRecord again;
    // The input may hold the two points in either order, but what the item writes back must have
    // the top no greater than the bottom.
    Check(again.Read(image.data(), image.size()) && again.TopPoint <= again.BottomPoint);
}

void AnnotationRecord(const uint8_t* data, size_t size)
{
    SAnnotationRecord record;
    record.Read(data, size);
    CAnnotation annotation(record, "user", "file.ptx", "title", nullptr);
    SAnnotationRecord back;
    annotation.FillRecord(back);
    const std::vector<uint8_t> image = back.Write();
    Check(image.size() == SAnnotationRecord::kSize);
    SAnnotationRecord again;
    Check(again.Read(image.data(), image.size()));
    // The comparison is strict, so the comment text must stay at least one short of the field size
    // however long the input's text was.
    Check(again.Comments.size() < SAnnotationRecord::kCommentsSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte is read below, so an empty input has to leave first. A one-byte input is
    // valid and gives the reader a length of 0.
    if (size == 0)
        return 0;
    const uint8_t* buffer = data + 1;
    const size_t length = size - 1;
    // A first byte of 14 gives 2 and so picks the annotation reader. The modulus must equal the
    // number of cases: a new reader needs both changed, and that also remaps which reader existing
    // inputs reach.
    switch (data[0] % 12) {
    case 0: Issue(buffer, length); break;
    case 1: IdList(buffer, length); break;
    case 2: Annotation(buffer, length); break;
    case 3: Transcript(buffer, length); break;
    case 4: Entry(buffer, length); break;
    case 5: RecordOf<STranscriptRecord, CContentsDoc>(buffer, length); break;
    case 6: RecordOf<SFolderRecord, CContentsFolder>(buffer, length); break;
    case 7: RecordOf<STXGroupRecord, CContentsTXGroup>(buffer, length); break;
    case 8: RecordOf<SGroupMemberRecord, CContentsDocRef>(buffer, length); break;
    case 9: RecordOf<SOfflineDocRecord, CContentsOfflineDocRef>(buffer, length); break;
    case 10: EntryRecord(buffer, length); break;
    case 11: AnnotationRecord(buffer, length); break;
    }
    return 0;
}
