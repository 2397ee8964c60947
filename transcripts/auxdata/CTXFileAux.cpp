// Reading the auxiliary data of a portable transcript. Every count and stored length is checked
// against the bytes left in the file, and every decoded size against kMaxDecoded, before
// anything is allocated; a record whose end cannot be found ends the auxiliary data there.
#include "fileutil/text/GuidText.h"
#include "foundation/zip/CTxMemoryCodec.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinGlobalMem.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/auxdata/CThemeCX.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/auxdata/TxPrintSetupRecords.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// Large enough for a page-size stationery picture (a 24-bit letter page at 600 dpi).
constexpr uint32_t kMaxDecoded = 128u << 20;
// The coder emits at least one bit per match of at most 256 bytes.
constexpr uint64_t kMaxExpansion = 2048;

// Reads little-endian fields at a position relative to the auxiliary data. A failure sticks:
// once a field cannot be read every later read fails too.
class AuxCursor {
public:
    // aux is the absolute file offset of the auxiliary data; m_pos counts from there, so a
    // position from one cursor can be used by another built on the same offset. The file is held
    // by reference and must outlive the cursor.
    AuxCursor(CIndexLumpFile& file, int64_t aux) : m_file(file), m_aux(aux) {}

    int64_t Pos() const { return m_pos; }
    // Moves without checking and does not clear an earlier failure. A position past the end shows
    // up at the next read, because Left() is then 0.
    void Seek(int64_t pos) { m_pos = pos; }
    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    // With a file of 1000 bytes, the auxiliary data at 900 and a position of 40, 60 bytes are
    // left. A position past the end gives 0 and not a negative number.
    int64_t Left() const { return std::max<int64_t>(0, m_file.GetFileLength() - (m_aux + m_pos)); }

    bool Bytes(void* out, int64_t count)
    {
        // The limit of INT32_MAX is tested before the cast to int, which could otherwise change
        // the count. A short read counts as a failure, and the position then stays where it was.
        if (!m_ok || count < 0 || count > Left() || count > INT32_MAX
            || m_file.ReadAt(m_aux + m_pos, out, static_cast<int>(count)) != count)
            return Fail(), false;
        m_pos += count;
        return true;
    }
    bool Skip(int64_t count)
    {
        if (!m_ok || count < 0 || count > Left())
            return Fail(), false;
        m_pos += count;
        return true;
    }
    int16_t I16()
    {
        unsigned char b[2] = {};
        Bytes(b, 2);
        // The buffer starts as zeros, so a read refused by the checks yields 0; callers for whom 0
        // is a valid value must ask Ok(). The bytes FE FF give -2.
        return static_cast<int16_t>(b[0] | b[1] << 8);
    }
    int32_t I32()
    {
        unsigned char b[4] = {};
        Bytes(b, 4);
        // Each byte is widened to unsigned first, since shifting a byte of 0x80 or more left by 24
        // as an int would run into the sign bit.
        return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    // int16 length and bytes, kept to capacity - 1 bytes; the position moves past all of them.
    std::string Str(size_t capacity)
    {
        // A negative length is passed on as it is; Take turns it into a failure.
        const int16_t n = I16();
        return Take(n, capacity);
    }
    // int32 length and bytes, held whole.
    std::string Long()
    {
        const int32_t n = I32();
        // Capacity 0 tells Take not to cut.
        return Take(n, 0);
    }
    std::vector<unsigned char> Blob()
    {
        const std::string s = Long();
        return {s.begin(), s.end()};
    }
    // A coded block (decoded size, coded length, bytes) decoded into out.
    bool Coded(std::string& out)
    {
        // The two sizes are read in separate statements because the order in which call arguments
        // are evaluated is not fixed. Being unsigned, a stored decoded size of -1 becomes
        // 4294967295 and is turned down by the limit in Decode.
        const uint32_t decoded = static_cast<uint32_t>(I32());
        const uint32_t coded = static_cast<uint32_t>(I32());
        return Decode(decoded, coded, out);
    }
    // Takes the sizes as arguments because object records store two more fields between the sizes
    // and the coded bytes. On success the position is just past the coded bytes.
    bool Decode(uint32_t decoded, uint32_t coded, std::string& out)
    {
        out.clear();
        // Both sizes are judged before any buffer is made. Ten coded bytes may claim at most 10 *
        // 2048 + 64 = 20544 decoded bytes; the product is formed in 64 bits so that it cannot
        // wrap.
        if (!m_ok || coded > Left() || decoded > kMaxDecoded || decoded > uint64_t(coded) * kMaxExpansion + 64)
            return Fail(), false;
        std::vector<unsigned char> bytes(coded);
        if (!Bytes(bytes.data(), coded))
            return false;
        // Tested after the coded bytes were read, so that an empty block still moves the position
        // past them.
        if (decoded == 0)
            return true;
        TxCodedBlock block{decoded, coded, bytes.data()};
        CTxMemoryCodec codec;
        if (!codec.InitForDecode(block))
            return Fail(), false;
        const uint32_t written = codec.Decode();
        // The length comes from what Decode reports, not from the size stored in the file.
        out.assign(reinterpret_cast<const char*>(codec.Output()), written);
        return true;
    }

private:
    std::string Take(int64_t n, size_t capacity)
    {
        // The length is compared with the bytes left before the string is allocated, so a damaged
        // length cannot cause a huge allocation.
        if (!m_ok || n < 0 || n > Left())
            return Fail(), std::string();
        std::string s(static_cast<size_t>(n), '\0');
        if (!Bytes(s.data(), n))
            return {};
        // The cut comes after the read. A stored length of 300 with capacity 128 keeps at most 127
        // bytes but moves the position by 300, which leaves the next field in step.
        if (capacity)
            s = txaux::Cut(s, capacity);
        return s;
    }

    CIndexLumpFile& m_file;
    int64_t m_aux;
    int64_t m_pos = 0;
    bool m_ok = true;
};

// Copies the bytes into a movable global block that the caller owns; the callers here hand it to
// COwnedDib::Reset. Null means there were no bytes, or that the block could not be allocated or
// locked.
HDIB DibOf(const std::string& bytes)
{
    if (bytes.empty())
        return nullptr;
    HDIB dib = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!dib)
        return nullptr;
    GlobalLockScope lock(dib);
    if (!lock.data) {
        GlobalFree(dib);
        return nullptr;
    }
    std::memcpy(lock.data, bytes.data(), bytes.size());
    return dib;
}

std::string GuidTextOf(const unsigned char raw[16])
{
    // Copied bytewise because raw need not be aligned for a GUID. The bytes are taken to be in the
    // memory layout of the structure.
    GUID guid{};
    std::memcpy(&guid, raw, sizeof guid);
    return GuidText(guid);
}

bool Bit(uint16_t word, int bit)
{
    return (word >> bit) & 1;
}

// A signature image record; false when its end cannot be found (a kind the layout does not
// define, or a damaged block).
bool ReadImage(AuxCursor& in, SSigImage& record, bool version12)
{
    // The kind goes into the record before it is judged. A kind of -1 is a complete record of four
    // bytes, so it returns true with the position already at the next record.
    record.m_nKind = in.I32();
    if (!in.Ok() || record.m_nKind == -1)
        return in.Ok();
    // In version 12 only kind 0 is followed by the layout read below; later versions read that
    // layout for each kind except -1.
    if (version12 && record.m_nKind != 0)
        return false;
    // Height is stored before width, the reverse of their order in SSigImage.
    record.m_nHeight = in.I32();
    record.m_nWidth = in.I32();
    record.m_nByteSize = in.I32();
    record.m_nValue = in.I32();
    record.m_nA = in.I16();
    record.m_nB = in.I16();
    std::string image;
    if (!in.Coded(image))
        return false;
    // An empty block, or a failed allocation, leaves the image null. The record still counts as
    // read because its end is known.
    record.m_image.Reset(DibOf(image));
    return true;
}

// Reads the fields through version 7's GUID, each group present from the version tested onwards.
// The order is the file's order, so no read may be moved or left out. Failures are left in the
// cursor for the caller to check.
void ReadHead(AuxCursor& in, CTXAuxData& aux, bool* hdrFtrOn, uint16_t& options, int32_t version)
{
    for (int row = 0; row < 4; ++row) {
        aux.m_hdrFtr.m_pszLeft[static_cast<size_t>(row)] = in.Str(txaux::kHdrFtr);
        aux.m_hdrFtr.m_pszCenter[static_cast<size_t>(row)] = in.Str(txaux::kHdrFtr);
        aux.m_hdrFtr.m_pszRight[static_cast<size_t>(row)] = in.Str(txaux::kHdrFtr);
    }
    aux.m_bHdrFtrOn = in.I16() != 0;
    if (hdrFtrOn)
        *hdrFtrOn = aux.m_bHdrFtrOn;
    if (version >= 2) {
        const int16_t groups = in.I16();
        if (groups < 0)
            in.Fail();
        for (int g = 0; in.Ok() && g < groups; ++g) {
            const int16_t subItems = in.I16();
            if (subItems < 0)
                in.Fail();
            // The count leaves out the group's own heading, hence <=. A count of 2 gives three
            // items with levels 0, 1, 1, and a count of 0 still gives one item.
            for (int i = 0; in.Ok() && i <= subItems; ++i) {
                auto item = std::make_unique<SStructureItem>();
                // The page takes four bytes in the file although the member holds two; the line
                // number after it takes two.
                item->m_nPage = static_cast<int16_t>(in.I32());
                item->m_nLine = in.I16();
                const int16_t length = in.I16();
                // The length excludes the terminator, which is stored too: a five-letter name has
                // length 5 and takes 6 bytes.
                if (length < 0 || length + 1 > in.Left()) {
                    in.Fail();
                    break;
                }
                std::string text(static_cast<size_t>(length) + 1, '\0');
                in.Bytes(text.data(), length + 1);
                // Going through c_str() ends the name at its first zero byte, which drops the
                // terminator and anything after it.
                item->m_pszItemName = txaux::Cut(std::string(text.c_str()), txaux::kItemName);
                item->m_nKind = in.I16();
                item->m_nLevel = static_cast<int16_t>(i == 0 ? 0 : 1);
                // An item that was only partly read is destroyed here instead of joining the list.
                if (in.Ok())
                    aux.m_structItems.Add(std::move(item));
            }
        }
    }
    if (version >= 3) {
        // Handed back to the caller, which needs bits 5 to 7 again after the stationery picture.
        options = static_cast<uint16_t>(in.I16());
        aux.m_pszTxTitle = in.Str(txaux::kTitle);
        aux.m_pszSplashText = in.Str(txaux::kSplashText);
        // Counts the bytes kept after the cut, not the length stored in the file.
        aux.m_nSplashTextLength = aux.m_pszSplashText.size();
        aux.m_nDate = in.I32();
        aux.m_bSplashTextPresent = Bit(options, 1);
        bool& o1 = aux.m_bOptions[0];
        o1 = Bit(options, 0);
        aux.m_bOptions[1] = Bit(options, 5);
        aux.m_bOptions[2] = Bit(options, 6);
        aux.m_bOptions[3] = Bit(options, 7);
        // Bit 0 stands for all three of bits 5 to 7 when none of them is set. Options 0x0001 turns
        // on entries 1, 2 and 3, while 0x0021 turns on entry 1 alone. Entry 0 ends as false either
        // way.
        if (o1) {
            o1 = false;
            if (!Bit(options, 5) && !Bit(options, 6) && !Bit(options, 7))
                aux.m_bOptions[1] = aux.m_bOptions[2] = aux.m_bOptions[3] = true;
        }
        if (version >= 5) {
            aux.m_bOptions[4] = Bit(options, 2);
            aux.m_bOptions[5] = Bit(options, 3);
            aux.m_bOptions[6] = Bit(options, 4);
            aux.m_bOptions[7] = Bit(options, 8);
        }
    }
    if (version >= 4)
        aux.m_nBodyCrc = static_cast<uint32_t>(in.I32());
    if (version >= 5) {
        aux.m_pszVolume = in.Str(txaux::kVolume);
        aux.m_pszDocLevelNote = in.Str(txaux::kDocLevelNote);
        aux.m_nValueA = in.I32();
        aux.m_nStatus = in.I32();
        aux.m_pszWitness = in.Str(txaux::kPerson);
        aux.m_pszInterviewer = in.Str(txaux::kPerson);
        aux.m_pszDeposer = in.Str(txaux::kPerson);
        aux.m_pszReporter = in.Str(txaux::kPerson);
        aux.m_pszCompany = in.Str(txaux::kPerson);
        aux.m_nValueB = in.I16();
    }
    if (version >= 6) {
        // Three texts and a long block are passed over. Capacity 1 keeps no characters, but the
        // position still moves past the stored bytes, so these calls must stay.
        in.Str(1);
        in.Str(1);
        in.Str(1);
        in.Long();
    }
    if (version >= 7)
        in.Bytes(aux.m_guid.data(), 16);
}

void ReadSignature(AuxCursor& in, SSvxSignature& s)
{
    // An empty signer ID is the whole record: nothing follows it in the file, and reading on would
    // eat into the next record. The slot keeps its place in the count.
    s.m_pszSignerID = in.Str(txaux::kSignerId);
    if (!in.Ok() || s.m_pszSignerID.empty())
        return;
    s.m_pszSignerNum = in.Str(txaux::kSignerId);
    s.m_pszSignedBy = in.Str(txaux::kPerson);
    s.m_pszNotaryLoc = in.Str(txaux::kNotaryLoc);
    s.m_pszSignedFor = in.Str(txaux::kPerson);
    s.m_pSigData = in.Blob();
    in.Bytes(s.m_eight.data(), 8);
    s.m_nA = in.I16();
    s.m_nB = in.I16();
}

bool AcceptedObjectKind(int32_t kind)
{
    return (kind >= 1 && kind <= 5) || kind == 7;
}
} // namespace

// Returns the position after the version 11 fields, relative to the auxiliary data. -1 means
// failure; -2 means that an entry's end could not be found, in which case ReadAuxData keeps what
// was read and stops.
int64_t CTXFile::ReadAuxDataThroughPtxVersion11(CTXAuxData& aux, bool* hdrFtrOn, int64_t* dataOffset,
                                                int32_t* version)
{
    if (OpenHandle() < 0) {
        CXLogPPErrorF("Failed to open transcript in ReadAuxData()\ttxfile CTXFile::ReadAuxDataThroughPtxVersion11");
        return -1;
    }
    // The offset is handed out even when it is 0, which lets ReadAuxData tell a transcript without
    // auxiliary data from one that could not be read.
    const int64_t offset = GetAuxDataOffset();
    if (dataOffset)
        *dataOffset = offset;
    if (offset == 0)
        return -1;
    AuxCursor in(*this, offset);
    const int32_t v = in.I32();
    if (version)
        *version = v;
    if (!in.Ok() || v == 0) {
        CXLogPPErrorF("Transcript File (%s) is malformed and contains no AuxData.\ttxfile "
                      "CTXFile::ReadAuxDataThroughPtxVersion11",
                      GetFileName());
        return -1;
    }
    aux.m_nPtxVersion = v;
    // Cleared before the head is read, so that a count from an earlier read cannot steer the
    // version 17 loop in ReadAuxData.
    m_storedSignatures = 0;
    uint16_t options = 0;
    ReadHead(in, aux, hdrFtrOn, options, v);
    if (v >= 7) {
        const int16_t count = in.I16();
        if (count < 0)
            in.Fail();
        // Keeps the number of records in the file, not the number of slots filled, because version
        // 17 stores one value for each record.
        m_storedSignatures = std::max<int>(count, 0);
        aux.SetSignatureCount(std::min<int>(count, CTXAuxData::kSignatureSlots));
        for (int i = 0; in.Ok() && i < count; ++i) {
            if (i < CTXAuxData::kSignatureSlots) {
                ReadSignature(in, aux.GetSignature(i));
            } else {
                // Records past the slots are still read, into a temporary, since only reading them
                // finds where the next field starts. Of 10 records, 8 are kept and 2 are dropped.
                SSvxSignature dropped;
                ReadSignature(in, dropped);
            }
        }
        if (count > CTXAuxData::kSignatureSlots)
            CXLogPPErrorF("%d signature records, the last %d dropped\ttxfile CTXFile::ReadAuxDataThroughPtxVersion11",
                          count, count - CTXAuxData::kSignatureSlots);
        aux.m_nSignatureValue = in.I16();
        const int16_t entries = in.I16();
        // The smallest entry takes 10 bytes: two int32 values and an int16 text length. Five
        // entries therefore need at least 50 bytes left.
        if (entries < 0 || entries * int64_t(10) > in.Left())
            in.Fail();
        for (int i = 0; in.Ok() && i < entries; ++i) {
            STxEntry e;
            e.m_nA = in.I32();
            e.m_nB = in.I32();
            e.m_text = in.Str(0);
            if (in.Ok())
                aux.m_entries.push_back(std::move(e));
        }
        aux.m_dataBlock = in.Blob();
        aux.m_pszPlaintiff = in.Str(txaux::kPerson);
        aux.m_pszDefendant = in.Str(txaux::kPerson);
        aux.m_pszCaseNum = in.Str(txaux::kCaseNum);
    }
    if (v >= 8) {
        aux.m_pszCaseName = in.Str(txaux::kCaseName);
        aux.m_pszWitnessFirst = in.Str(txaux::kPerson);
        aux.m_pszWitnessLast = in.Str(txaux::kPerson);
        aux.m_pszExpertType = in.Str(txaux::kExpert);
        aux.m_pszExpertSubtype = in.Str(txaux::kExpert);
        aux.m_pszCoverPageRTF.m_text = in.Long();
        // The capacity includes the terminator, so a text of 99 bytes gets 100.
        aux.m_pszCoverPageRTF.m_nCapacity = aux.m_pszCoverPageRTF.m_text.size() + 1;
        aux.m_pszCoverPageRTF.m_fileName = in.Str(txaux::kFileName);
        aux.m_pszErrataSheetRTF.m_text = in.Long();
        aux.m_pszErrataSheetRTF.m_nCapacity = aux.m_pszErrataSheetRTF.m_text.size() + 1;
        aux.m_pszErrataSheetRTF.m_fileName = in.Str(txaux::kFileName);
        aux.m_pszCompany2 = in.Str(txaux::kPerson);
        aux.m_pszCompanyEmail = in.Str(txaux::kCompanyEmail);
        aux.m_pszCompanyFax = in.Str(txaux::kCompanyPhone);
        aux.m_pszCompanyPhone = in.Str(txaux::kCompanyPhone);
        aux.m_pszCompanyHomePage = in.Str(txaux::kCompanyPage);
        aux.m_pszCompanySchedulePage = in.Str(txaux::kCompanyPage);
        const int32_t count = in.I32();
        // The smallest entry takes 12 bytes: block length, number and text length, four bytes
        // each.
        if (count < 0 || count * int64_t(12) > in.Left())
            in.Fail();
        if (in.Ok() && count > 0)
            CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", "txaux", 1489);
        for (int32_t i = 0; in.Ok() && i < count; ++i) {
            STxTextEntry e;
            e.m_block = in.Blob();
            e.m_nNumber = in.I32();
            const int32_t length = in.I32();
            if (!in.Ok() || length < 0 || length > 65535)
                return -2; // the end of the entry is unknown
            e.m_text.resize(static_cast<size_t>(length));
            // The cursor has failed at this point, so leaving the loop leads to -1 at the end,
            // unlike the -2 above.
            if (!in.Bytes(e.m_text.data(), length))
                break;
            aux.m_textEntries.push_back(std::move(e));
        }
    }
    if (v >= 9) {
        aux.m_pszJobNum = in.Str(txaux::kPerson);
        const int32_t count = in.I32();
        // Four int32 fields come before the coded bytes, so an object takes at least 16 bytes.
        if (count < 0 || count * int64_t(16) > in.Left())
            in.Fail();
        for (int32_t i = 0; in.Ok() && i < count; ++i) {
            const uint32_t decoded = static_cast<uint32_t>(in.I32());
            const uint32_t coded = static_cast<uint32_t>(in.I32());
            STxObject obj;
            obj.m_nCodedLength = static_cast<int32_t>(coded);
            obj.m_nKind = in.I32();
            obj.m_nNumber = in.I32();
            // The number must lie below the object count: with 3 objects, 0 to 2 are accepted.
            // Repeated numbers are not checked for.
            if (!in.Ok() || !AcceptedObjectKind(obj.m_nKind) || obj.m_nNumber < 0 || obj.m_nNumber >= count)
                return -2;
            if (!in.Decode(decoded, coded, obj.m_data))
                break;
            aux.m_pObjects.push_back(std::move(obj));
        }
    }
    if (v >= 10 && in.Ok()) {
        SStationeryPicture& picture = aux.GetStationeryPicture();
        const int32_t kind = in.I32();
        // A kind of -1 means no picture, and the four bytes of the kind are all that is stored.
        if (in.Ok() && kind != -1) {
            if (kind != 0 && kind != 1)
                return -2;
            picture.m_nValueB = in.I32();
            picture.m_nValueA = in.I32();
            picture.m_nPictureType = in.I32();
            picture.m_nSize = in.I32();
            std::string bytes;
            if (in.Coded(bytes)) {
                // Set only after the block was decoded, so a failed decode does not mark the
                // picture as present.
                picture.m_nStorageKind = kind;
                if (kind == 0)
                    picture.m_image.Reset(DibOf(bytes));
                else
                    picture.m_bytes.assign(bytes.begin(), bytes.end());
            }
        }
        for (int bit = 5; bit <= 7; ++bit)
            if (Bit(options, bit))
                aux.m_bOptions[static_cast<size_t>(bit - 4)] = true;
    }
    if (v >= 11)
        aux.m_pszGroup11 = in.Str(txaux::kGroup11);
    return in.Ok() ? in.Pos() : -1;
}

// Reads the fields through version 11 first, then signature images, the theme, print setups and
// later additions in file order. Where a later section cannot be followed, it stops there, keeps
// what was read and still returns true; false is for a file that cannot be opened, has no
// auxiliary data or fails in the first part.
bool CTXFile::ReadAuxData(CTXAuxData& aux, bool* hdrFtrOn, bool allowCreate, bool takeHdrFtr, bool pending,
                          int32_t* version)
{
    if (OpenHandle() < 0) {
        CXLogPPErrorF("Failed to open transcript in ReadAuxData()\ttxfile CTXFile::ReadAuxData");
        return false;
    }
    int64_t dataOffset = 0;
    int32_t v = 0;
    const int64_t after11 = ReadAuxDataThroughPtxVersion11(aux, hdrFtrOn, &dataOffset, &v);
    if (version)
        *version = v;
    // Tested before after11, because a missing block also gives -1 and would otherwise be logged
    // as an error.
    if (dataOffset == 0) {
        CXLogPPDebugF("Transcript File (%s): auxdata offset = 0. Not an error condition when importing ASCII "
                      "transcripts.\ttxfile CTXFile::ReadAuxData",
                      GetFileName());
        return false;
    }
    // Takes the page range from the file's own pages, replacing what a version 12 record stored.
    // With three pages the last number is that of index 2; with none, both numbers are 0.
    auto finish = [&] {
        aux.m_nPageCount = GetPageCount();
        aux.m_nFirstPage = aux.m_nPageCount > 0 ? GetPageNumber(0) : 0;
        aux.m_nLastPage = aux.m_nPageCount > 0 ? GetPageNumber(aux.m_nPageCount - 1) : 0;
        return true;
    };
    if (after11 == -2)
        return finish(); // a damaged entry ended the auxiliary data; what was read stays
    if (after11 < 0) {
        CXLogPPErrorF("Error reading auxdata\ttxfile CTXFile::ReadAuxData");
        return false;
    }
    AuxCursor in(*this, dataOffset);
    // after11 is relative to the same offset this cursor was built on, so it can be used
    // unchanged.
    in.Seek(after11);

    int images = 0;
    if (v == 12) {
        SSigImage& record = aux.GetSigImageRecord(0);
        if (!ReadImage(in, record, true))
            return finish();
        aux.SetSignatureImageCount(record.m_nKind == -1 ? 0 : 1);
        aux.m_nPageCount = in.I32();
        aux.m_nFirstPage = in.I32();
        aux.m_nLastPage = in.I32();
    }
    if (v >= 13) {
        images = in.I16();
        // Even an empty image record takes the four bytes of its kind, which gives the lower
        // bound.
        if (images < 0 || images * int64_t(4) > in.Left())
            return finish();
        for (int i = 0; i < images; ++i) {
            SSigImage dropped;
            SSigImage& record = i < CTXAuxData::kSignatureSlots ? aux.GetSigImageRecord(i) : dropped;
            if (!ReadImage(in, record, false))
                return finish();
        }
        if (images > CTXAuxData::kSignatureSlots)
            CXLogPPErrorF("%d signature image records, the last %d dropped\ttxfile CTXFile::ReadAuxData", images,
                          images - CTXAuxData::kSignatureSlots);
        // Reached only when all the records were read; a damaged one returns earlier, without
        // setting the count.
        aux.SetSignatureImageCount(std::min(images, CTXAuxData::kSignatureSlots));
    }
    if (v >= 14) {
        // The TIFF sources follow in the order of the image records, one pair of sizes for each,
        // including the images that were dropped.
        for (int i = 0; i < images && in.Ok(); ++i) {
            const uint32_t decoded = static_cast<uint32_t>(in.I32());
            const uint32_t coded = static_cast<uint32_t>(in.I32());
            std::string source;
            // A coded length of 0 means that no source was stored, and nothing follows the two
            // sizes. A failed read also gives 0 here; the check after the loop catches it.
            if (coded != 0 && !in.Decode(decoded, coded, source))
                return finish();
            if (i < CTXAuxData::kSignatureSlots)
                aux.GetSigImageRecord(i).m_pSource.assign(source.begin(), source.end());
        }
        if (!in.Ok())
            return finish();
    }

    CThemeManager* manager = GetThemeManager(false);
    // Both stay empty for versions below 15, which store no theme name or GUID, and are passed to
    // the matching that way.
    std::string name, guid;
    if (v >= 15) {
        aux.m_pszEmailTextRTF.m_fileName = in.Str(txaux::kFileName);
        unsigned char raw[16] = {}, raw2[16] = {};
        in.Bytes(raw, 16);
        in.Bytes(raw2, 16);
        const std::string themeName = in.Str(129);
        if (!in.Ok())
            return finish();
        // The stored identity is kept in members of its own, apart from the name and GUID of the
        // transcript's theme.
        aux.m_strStoredThemeName = name = themeName;
        aux.m_strStoredThemeGuid = guid = GuidTextOf(raw);
        aux.m_strStoredThemeGuid2 = GuidTextOf(raw2);
    }
    bool matched = false;
    if (manager) {
        manager->MatchTranscriptTheme(aux, name, guid, allowCreate, matched, manager->IsThemeTree() && takeHdrFtr,
                                      pending);
        manager->SetCurrentTheme(aux.GetTheme());
    }
    if (v < 15)
        return finish();

    CThemeCX* theme = aux.GetTheme();
    std::unique_ptr<CThemeCX> copy;
    // The print setups must be read to reach the fields behind them. When they may not go into an
    // unmatched theme, they are read into a clone, which leaves the theme itself unchanged.
    if (theme && !matched && manager && !CThemeManager::PrintSetupsIntoTheme()) {
        copy = manager->Clone(*theme);
        theme = copy.get();
    }
    // Hands the clone back to the manager on whichever return is taken. It is declared after copy
    // and so is destroyed before it, while the pointer is still valid.
    struct CopyDeleter {
        CThemeManager* manager;
        std::unique_ptr<CThemeCX>& copy;
        ~CopyDeleter()
        {
            if (copy && manager)
                manager->DeleteCopy(copy);
        }
    } deleteCopy{manager, copy};

    const txps::ReadAt reader = txps::ReaderOf(*this);
    // Reads one print setup through the given function, which takes and returns positions relative
    // to the auxiliary data. False means the record could not be read or there was no setup to
    // hold it; the cursor then stays where it was.
    auto record = [&](int kind, int64_t (*read)(CBasePS&, const txps::ReadAt&, int64_t, int64_t)) {
        if (!in.Ok() || in.Left() <= 12 || !theme)
            return false;
        CBasePS* ps = theme->GetPrintSetup(kind);
        if (!ps)
            return false;
        const int64_t next = read(*ps, reader, dataOffset, in.Pos());
        // A returned position may not lie before the start of the record or past the end of the
        // file. Otherwise later fields would be read from the wrong place.
        if (next < 0 || next < in.Pos() || next - in.Pos() > in.Left())
            return false;
        in.Seek(next);
        return true;
    };
    // The order is that of the file, and || stops at the first record that fails, since the start
    // of the next one is then unknown.
    if (!record(PS_FULL_SIZE, txps::ReadTranscriptRecord) || !record(PS_CONDENSED, txps::ReadTranscriptRecord)
        || !record(PS_WORD_INDEX, txps::ReadIndexRecord) || !record(PS_DICTIONARY, txps::ReadIndexRecord)
        || !record(PS_COVER_PAGE, txps::ReadBaseRecord) || !record(PS_ERRATA_SHEET, txps::ReadBaseRecord))
        return finish();

    if (v >= 16)
        aux.m_nValueC = in.I32();
    // Runs over the stored count, not the kept one. With 10 stored signatures it reads 20 bytes,
    // gives eight values to the slots and drops two, which keeps the following fields in step.
    if (v >= 17)
        for (int i = 0; i < m_storedSignatures; ++i) {
            const int16_t value = in.I16();
            if (i < aux.GetSignatureCount())
                aux.GetSignature(i).m_nC = value;
        }
    // With 12 bytes or fewer left the extensions are skipped without ending the read, whereas an
    // extension that fails does end it.
    if (v >= 18 && in.Left() > 12)
        if (!record(PS_FULL_SIZE, txps::ReadTranscriptExtension)
            || !record(PS_CONDENSED, txps::ReadTranscriptExtension))
            return finish();
    if (v >= 19) {
        const int32_t again = in.I32();
        // Only a value that was really read may replace the version; a failed read would put 0
        // there.
        if (in.Ok())
            aux.m_nPtxVersion = again;
    }
    if (v >= 20)
        aux.m_nEarlierBodyCrc = static_cast<uint32_t>(in.I32());
    if (v >= 21) {
        aux.m_pszShortText1 = in.Str(txaux::kShortText);
        aux.m_pszShortText2 = in.Str(txaux::kShortText);
    }
    if (v >= 22 && in.Ok()) {
        aux.m_pszWitnessCertificateRTF.m_text = in.Long();
        aux.m_pszWitnessCertificateRTF.m_nCapacity = aux.m_pszWitnessCertificateRTF.m_text.size() + 1;
        aux.m_pszWitnessCertificateRTF.m_fileName = in.Str(txaux::kFileName);
        // The result can be ignored because no field is read after this record.
        record(PS_WITNESS_CERTIFICATE, txps::ReadBaseRecord);
    }
    // Reached only when none of the sections above ended the read early, so a theme filled from a
    // damaged file is not saved here.
    if (manager && manager->IsThemeTree() && !pending && aux.GetTheme())
        aux.GetTheme()->Save();
    return finish();
}

// Reads the version and the fields of ReadHead only: no signatures, documents, pictures, theme or
// page range. True says that the version could be read, not that each field after it was present.
bool CTXFile::ReadBasicAuxData(CTXAuxData& aux)
{
    if (OpenHandle() < 0)
        return false;
    const int64_t offset = GetAuxDataOffset();
    if (offset == 0)
        return false;
    AuxCursor in(*this, offset);
    const int32_t v = in.I32();
    if (!in.Ok())
        return false;
    aux.m_nPtxVersion = v;
    uint16_t options = 0;
    ReadHead(in, aux, nullptr, options, v);
    return true;
}
