/*
 * Assembles the final transcript: FinalizeTranscript opens the output stream, AppendBody copies
 * the body and hands back its start and CRC, AppendAuxData serializes the CTXAuxData object and
 * closes the stream, and the inherited AppendHeader reopens the file for the trailer. The order
 * matters, because the body CRC, the GUID and the theme must be in the auxiliary data before it is
 * built. The two middle stages share m_output, which must be open for them. BuildAuxData gathers
 * its bytes in memory, so a failure there puts nothing of the auxiliary data into the file.
 */
#include "transcripts/auxdata/CRawTXFile.h"

#include "fileutil/text/GuidText.h"
#include "fileutil/files/XFile.h"
#include "foundation/zip/CCompressionEngine.h"
#include "foundation/zip/CTxMemoryCodec.h"
#include "foundation/crypto/TxCrc32.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "platform/win/WinGlobalMem.h"
#include "platform/win/WinMappedFile.h"
#include "platform/win/XOSPath.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/file/CEncryptFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/auxdata/CThemeCX.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/file/TxFileFunctions.h"
#include "transcripts/auxdata/TxPrintSetupRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The padding after a plain body; the reader does not interpret these bytes.
const char kFiller[8] = {'X', 'X', 'X', 'X', 'X', 'X', 'X', '\0'};
// The size of the pieces in which the body is copied and read back. The 8 header bytes go through
// the same buffer, so it must not be smaller than 8.
constexpr unsigned kChunk = 8192;
// Stored lengths: strings count in int16, text entries in the low 16 bits of their int32.
constexpr size_t kStringCapacity = 32768;
// The largest count that 16 bits can hold; 65536 would leave 0 in them.
constexpr size_t kTextEntryMax = 65535;

// What the print-setup record writers write, gathered with the rest of the auxiliary data so
// that the output stream gets it in one piece.
class CMemoryStream : public XFile {
public:
    // Has no failure to report; running out of memory leaves as an exception instead.
    bool Write(const void* buffer, unsigned count) override
    {
        m_bytes.append(static_cast<const char*>(buffer), count);
        return true;
    }
    bool Close() override { return true; }
    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// Codes bytes as the stream of a coded block. The memory codec's output has room for 1.1 times
// the input, which a short or incompressible block outgrows: such a block is coded again into
// a buffer that grows with it.
bool CodeBytes(const unsigned char* data, size_t size, std::string& coded)
{
    coded.clear();
    // Empty input codes to no bytes, and neither coder is started for it.
    if (size == 0)
        return true;
    // The decoded size is stored in 32 bits and the memory codec takes a uint32_t, so a larger
    // block is refused rather than cut.
    if (size > UINT32_MAX)
        return false;
    CTxMemoryCodec codec;
    if (codec.InitForEncode(data, static_cast<uint32_t>(size))) {
        // A result of 0 counts as a failure and falls through to the engine below, which starts
        // again from the first input byte.
        if (const uint32_t n = codec.Encode()) {
            coded.assign(reinterpret_cast<const char*>(codec.Output()), n);
            return true;
        }
    }
    // The engine's callbacks get their state through one untyped pointer; this carries the unread
    // input and the output string.
    struct Io {
        const unsigned char* in;
        size_t left;
        std::string* out;
    } io{data, size, &coded};
    CCompressionEngine engine;
    return engine.Encode(
        [](unsigned char* b, int wanted, void* u) {
            auto* s = static_cast<Io*>(u);
            // The last piece is cut to what is left, and later calls give 0. With 100 bytes left
            // and 4096 wanted, this call gives 100 and the next one 0.
            const size_t n = std::min(static_cast<size_t>(wanted), s->left);
            std::memcpy(b, s->in, n);
            s->in += n;
            s->left -= n;
            return static_cast<int>(n);
        },
        [](const unsigned char* b, int n, void* u) {
            static_cast<Io*>(u)->out->append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
            return n;
        },
        &io);
}

// Little-endian fields appended to the auxiliary data.
class AuxOut {
public:
    // Keeps a reference, so the string must outlive this object. Other code may append to the same
    // string between two calls.
    explicit AuxOut(std::string& out) : m_out(out) {}

    // Keeps the low 16 bits, low byte first: 300 (0x012C) becomes 2C 01, and -1 becomes FF FF.
    void I16(int v)
    {
        m_out += static_cast<char>(v & 0xFF);
        m_out += static_cast<char>((v >> 8) & 0xFF);
    }
    void I32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void Bytes(const void* p, size_t n) { m_out.append(static_cast<const char*>(p), n); }
    // int16 length and the text, held to the field's capacity (terminator included).
    void Str(const std::string& text, size_t capacity = kStringCapacity)
    {
        // As the capacity counts the terminator, the upper limit leaves at most 32767 bytes of
        // text, the largest length an int16 can hold.
        const std::string kept = txaux::Cut(text, std::min(capacity, kStringCapacity));
        I16(static_cast<int>(kept.size()));
        m_out += kept;
    }
    // For text that may outgrow an int16 length: the count takes 32 bits and the text is not cut.
    void Long(const std::string& text)
    {
        I32(static_cast<uint32_t>(text.size()));
        m_out += text;
    }
    void Long(const std::vector<unsigned char>& blob)
    {
        I32(static_cast<uint32_t>(blob.size()));
        Bytes(blob.data(), blob.size());
    }
    // Decoded size, coded length and the coded bytes.
    bool Coded(const unsigned char* data, size_t size)
    {
        // Coded into a string of its own because the coded length has to precede the bytes; a
        // failed coding also leaves the output as it was.
        std::string coded;
        if (!CodeBytes(data, size, coded))
            return false;
        I32(static_cast<uint32_t>(size));
        I32(static_cast<uint32_t>(coded.size()));
        m_out += coded;
        return true;
    }
    // A memory block coded whole; an empty or unlockable block is stored as size 0.
    bool CodedBlock(HGLOBAL block)
    {
        GlobalLockScope lock(block);
        if (!lock.data)
            return Coded(nullptr, 0);
        // GlobalSize gives the size of the allocation, which Windows may have made larger than was
        // asked for.
        return Coded(static_cast<const unsigned char*>(lock.data), GlobalSize(block));
    }

private:
    std::string& m_out;
};

void GuidBytes(const std::string& text, unsigned char out[16])
{
    GUID guid{};
    // Text that does not parse is stored as sixteen zero bytes; the value is reset here so that
    // nothing of a partial parse can remain.
    if (!TextToGuid(text.c_str(), &guid))
        guid = GUID{};
    std::memcpy(out, &guid, 16);
}

// Packs the options and the presence of the splash text into one word. Options 0 to 3 all set bit
// 0x0001, and 1 to 3 add a bit of their own: with options 1 and 5 set the result is 0x0021 |
// 0x0008 = 0x0029.
uint16_t OptionFlags(const CTXAuxData& aux)
{
    const auto& o = aux.m_bOptions;
    uint16_t flags = 0;
    if (o[0])
        flags |= 0x0001;
    if (o[1])
        flags |= 0x0021;
    if (o[2])
        flags |= 0x0041;
    if (o[3])
        flags |= 0x0081;
    if (o[4])
        flags |= 0x0004;
    if (o[5])
        flags |= 0x0008;
    if (o[6])
        flags |= 0x0010;
    if (o[7])
        flags |= 0x0100;
    if (aux.m_bSplashTextPresent)
        flags |= 0x0002;
    return flags;
}

// Kind -1 is stored as those four bytes alone. Any other kind is followed by four int32 fields,
// two int16 fields and the coded image, so the kind decides how much there is to read.
bool WriteSignatureImage(AuxOut& out, SSigImage& record)
{
    out.I32(static_cast<uint32_t>(record.m_nKind));
    if (record.m_nKind == -1)
        return true;
    for (int32_t v : {record.m_nHeight, record.m_nWidth, record.m_nByteSize, record.m_nValue})
        out.I32(static_cast<uint32_t>(v));
    out.I16(record.m_nA);
    out.I16(record.m_nB);
    return out.CodedBlock(record.m_image.Get());
}

bool AppendAll(std::shared_ptr<XFile>& output, const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // Write takes a 32-bit count, so the data goes out in pieces of at most 1 GiB: 2.5 GiB are
        // written as 1, 1 and 0.5.
        const unsigned n = static_cast<unsigned>(std::min<size_t>(size, 1u << 30));
        if (!output->Write(p, n))
            return false;
        p += n;
        size -= n;
    }
    return true;
}

// Reads exactly count bytes unless the file ends; the bytes read, -1 on a failed read.
int ReadFull(XFile& file, unsigned char* into, unsigned count)
{
    unsigned done = 0;
    while (done < count) {
        const int n = file.Read(into + done, count - done);
        if (n < 0)
            return -1;
        // The end of the file is no error; the caller sees it as a count smaller than the one it
        // asked for.
        if (n == 0)
            break;
        done += static_cast<unsigned>(n);
    }
    return static_cast<int>(done);
}

// Clears a secret text's characters before the string lets them go.
struct SecretText {
    std::string text;
    ~SecretText() { std::fill(text.begin(), text.end(), '\0'); }
};
} // namespace

CRawTXFile::CRawTXFile(CThemeManager* themeManager) : m_themeManager(themeManager) {}

CRawTXFile::~CRawTXFile()
{
    // FinalizeTranscript lets go of the stream on each of its return paths, so one is left here
    // only when an exception ended the run.
    if (m_output)
        m_output->Close();
    m_output.reset();
}

std::string CRawTXFile::WorkingPath(const char* finalPath)
{
    // The suffix goes on the full path, which keeps the working file in the directory of the final
    // one, so the last step can be a plain rename.
    return std::string(finalPath ? finalPath : "") + ".~part";
}

namespace {
// A sub-item before any head item heads a group of its own; a group holds at most 32767
// sub-items and the file at most 32767 groups (the counts are 16 bits), the rest are left out
// with a log line. A name is written as its stored field holds it (255 bytes and the zero).
void WriteStructureGroups(AuxOut& out, const SStructItems& items)
{
    constexpr size_t kMaxCount = 0x7FFF;
    // Holds plain pointers into items, which stays the owner and must not change until the groups
    // are written. The grouping comes first because each count is stored ahead of what it counts.
    std::vector<std::vector<const SStructureItem*>> groups;
    size_t dropped = 0;
    for (const auto& item : items.m_ppItems) {
        if (!item)
            continue;
        // Levels 1, 0, 1, 1 give two groups: the first item alone, then the level 0 item with two
        // sub-items.
        if (item->m_nLevel == 0 || groups.empty()) {
            if (groups.size() == kMaxCount) {
                ++dropped;
                continue;
            }
            groups.push_back({item.get()});
        } else if (groups.back().size() <= kMaxCount) {
            // The size includes the head item, so a group may grow to 32768 items and still be
            // stored with a count of 32767.
            groups.back().push_back(item.get());
        } else {
            ++dropped;
        }
    }
    if (dropped)
        CXLogPPErrorF("%zu structure items beyond the file's counts were left out\tTXRAW CRawTXFile::AppendAuxData",
                      dropped);
    out.I16(static_cast<int>(groups.size()));
    for (const auto& group : groups) {
        // The stored count leaves out the head item, which the loop below writes first.
        out.I16(static_cast<int>(group.size() - 1));
        for (const SStructureItem* item : group) {
            // Cut to 16 unsigned bits before it is widened, so the upper half of the stored field
            // is zero: a page of -1 is stored as 0x0000FFFF.
            out.I32(static_cast<uint32_t>(static_cast<uint16_t>(item->m_nPage)));
            out.I16(item->m_nLine);
            const std::string name = txaux::Cut(item->m_pszItemName, txaux::kItemName);
            out.I16(static_cast<int>(name.size()));
            out.Bytes(name.data(), name.size());
            out.Bytes("", 1);
            out.I16(item->m_nKind);
        }
    }
}
} // namespace

// Writes the fields in a fixed sequence and puts no tags or offsets between the groups, so a field
// that is added, dropped or moved shifts everything after it. The caller's string is assigned only
// on success.
bool CRawTXFile::BuildAuxData(CTXAuxData& aux, int headerFooterSwitch, std::string& bytes)
{
    using namespace txaux;
    CThemeCX* theme = aux.GetTheme();
    // The header and footer texts and the print setups come from the theme alone, so the layout
    // cannot be filled without one.
    if (!theme) {
        CXLogPPError("The transcript has no theme to write\tTXRAW CRawTXFile::AppendAuxData");
        return false;
    }
    CMemoryStream stream;
    // The print-setup writers append through stream and the other fields through out, both to this
    // one string, so everything lands in the order of the calls.
    std::string& s = stream.Bytes();
    AuxOut out(s);
    auto coded = [](const char* what) {
        CXLogPPErrorF("Failed to code the %s\tTXRAW CRawTXFile::AppendAuxData", what);
        return false;
    };

    // Group 1: the theme's header and footer texts.
    out.I32(static_cast<uint32_t>(kAuxVersion));
    const CHdrFtr& hdrFtr = theme->GetHdrFtr();
    for (int row = 0; row < 4; ++row) {
        out.Str(hdrFtr.GetLeft(row), kHdrFtr);
        out.Str(hdrFtr.GetCenter(row), kHdrFtr);
        out.Str(hdrFtr.GetRight(row), kHdrFtr);
    }
    out.I16(headerFooterSwitch != 0 ? 1 : 0);
    // Group 2: the structure items as groups, each a head item (level 0) and its sub-items.
    WriteStructureGroups(out, aux.m_structItems);
    // Groups 3 to 6.
    out.I16(OptionFlags(aux));
    out.Str(aux.m_pszTxTitle, kTitle);
    out.Str(aux.m_pszSplashText, kSplashText);
    out.I32(static_cast<uint32_t>(aux.m_nDate));
    // FinalizeTranscript sets this from AppendBody's result just before the build; on a direct
    // call it is whatever value aux holds.
    out.I32(aux.m_nBodyCrc);
    out.Str(aux.m_pszVolume, kVolume);
    out.Str(aux.m_pszDocLevelNote, kDocLevelNote);
    out.I32(static_cast<uint32_t>(aux.m_nValueA));
    out.I32(static_cast<uint32_t>(aux.m_nStatus));
    for (const std::string* text : {&aux.m_pszWitness, &aux.m_pszInterviewer, &aux.m_pszDeposer, &aux.m_pszReporter,
                                    &aux.m_pszCompany})
        out.Str(*text, kPerson);
    out.I16(aux.m_nValueB);
    out.Str("");
    out.Str("");
    out.Str("");
    out.Long(std::string());
    // Group 7: GUID, signatures, entries, parties.
    out.Bytes(aux.m_guid.data(), aux.m_guid.size());
    const int signatures = aux.GetSignatureCount();
    out.I16(signatures);
    for (int i = 0; i < signatures; ++i) {
        const SSvxSignature& sig = aux.GetSignature(i);
        out.Str(sig.m_pszSignerID, kSignerId);
        // A signature without a signer ID consists of that empty field alone. It still counts in
        // the number written above, and its m_nC is still written in the later pass over the
        // signatures.
        if (Cut(sig.m_pszSignerID, kSignerId).empty())
            continue;
        out.Str(sig.m_pszSignerNum, kSignerId);
        out.Str(sig.m_pszSignedBy, kPerson);
        out.Str(sig.m_pszNotaryLoc, kNotaryLoc);
        out.Str(sig.m_pszSignedFor, kPerson);
        out.Long(sig.m_pSigData);
        out.Bytes(sig.m_eight.data(), sig.m_eight.size());
        out.I16(sig.m_nA);
        out.I16(sig.m_nB);
    }
    out.I16(aux.m_nSignatureValue);
    // The count is an int16, so entries after the first 32767 are left out; count and loop use the
    // same limit and stay in step.
    const size_t entries = std::min<size_t>(aux.m_entries.size(), INT16_MAX);
    out.I16(static_cast<int>(entries));
    for (size_t i = 0; i < entries; ++i) {
        const STxEntry& e = aux.m_entries[i];
        out.I32(static_cast<uint32_t>(e.m_nA));
        out.I32(static_cast<uint32_t>(e.m_nB));
        out.Str(e.m_text);
    }
    out.Long(aux.m_dataBlock);
    out.Str(aux.m_pszPlaintiff, kPerson);
    out.Str(aux.m_pszDefendant, kPerson);
    out.Str(aux.m_pszCaseNum, kCaseNum);
    // Group 8: case, witness, documents, company, text entries.
    out.Str(aux.m_pszCaseName, kCaseName);
    out.Str(aux.m_pszWitnessFirst, kPerson);
    out.Str(aux.m_pszWitnessLast, kPerson);
    out.Str(aux.m_pszExpertType, kExpert);
    out.Str(aux.m_pszExpertSubtype, kExpert);
    out.Long(aux.m_pszCoverPageRTF.m_text);
    out.Str(aux.m_pszCoverPageRTF.m_fileName, kFileName);
    out.Long(aux.m_pszErrataSheetRTF.m_text);
    out.Str(aux.m_pszErrataSheetRTF.m_fileName, kFileName);
    out.Str(aux.m_pszCompany2, kPerson);
    out.Str(aux.m_pszCompanyEmail, kCompanyEmail);
    out.Str(aux.m_pszCompanyFax, kCompanyPhone);
    out.Str(aux.m_pszCompanyPhone, kCompanyPhone);
    out.Str(aux.m_pszCompanyHomePage, kCompanyPage);
    out.Str(aux.m_pszCompanySchedulePage, kCompanyPage);
    out.I32(static_cast<uint32_t>(aux.m_textEntries.size()));
    for (const STxTextEntry& e : aux.m_textEntries) {
        out.Long(e.m_block);
        out.I32(static_cast<uint32_t>(e.m_nNumber));
        out.Long(Utf8LeftBytes(e.m_text, kTextEntryMax));
    }
    // Group 9: the live embedded objects, coded now.
    out.Str(aux.m_pszJobNum, kPerson);
    // The count precedes the objects, so it must equal the number of indexes that pass the
    // IsObjectLive test in the loop.
    out.I32(static_cast<uint32_t>(aux.CountLiveObjects()));
    for (int i = 0; i < aux.GetObjectCount(); ++i) {
        if (!aux.IsObjectLive(i))
            continue;
        const STxObject& obj = aux.GetObject(i);
        // AuxOut::Coded does not fit here, because the kind and the number stand between the two
        // sizes and the coded bytes.
        std::string codedData;
        if (!CodeBytes(reinterpret_cast<const unsigned char*>(obj.m_data.data()), obj.m_data.size(), codedData))
            return coded("embedded object");
        out.I32(static_cast<uint32_t>(obj.m_data.size()));
        out.I32(static_cast<uint32_t>(codedData.size()));
        out.I32(static_cast<uint32_t>(obj.m_nKind));
        out.I32(static_cast<uint32_t>(obj.m_nNumber));
        s += codedData;
    }
    // Group 10: the stationery picture.
    SStationeryPicture& picture = aux.GetStationeryPicture();
    out.I32(static_cast<uint32_t>(picture.m_nStorageKind));
    // Kind -1 ends the group after the kind itself, just as in a signature image record.
    if (picture.m_nStorageKind != -1) {
        for (int32_t v : {picture.m_nValueB, picture.m_nValueA, picture.m_nPictureType, picture.m_nSize})
            out.I32(static_cast<uint32_t>(v));
        // Kind 0 keeps the picture in a global memory block; the other kinds keep it as bytes.
        // Both are stored in the same form.
        const bool ok = picture.m_nStorageKind == 0 ? out.CodedBlock(picture.m_image.Get())
                                                    : out.Coded(picture.m_bytes.data(), picture.m_bytes.size());
        if (!ok)
            return coded("stationery picture");
    }
    // Group 11.
    out.Str(aux.m_pszGroup11, kGroup11);
    // Groups 13 and 14: every signature image record in its place, empty ones as kind -1.
    const int images = aux.GetSignatureImageCount();
    out.I16(images);
    for (int i = 0; i < images; ++i)
        if (!WriteSignatureImage(out, aux.GetSigImageRecord(i)))
            return coded("signature image");
    // A second pass, since all image records come before all source blocks. The blocks have no
    // count of their own, so one is written for every record, with size 0 where there is no
    // source.
    for (int i = 0; i < images; ++i) {
        const std::vector<unsigned char>& source = aux.GetSigImageRecord(i).m_pSource;
        if (!out.Coded(source.data(), source.size()))
            return coded("signature source data");
    }
    // Group 15: the theme with its print setups.
    out.Str(aux.m_pszEmailTextRTF.m_fileName, kFileName);
    unsigned char guid[16];
    // A GUID set in the auxiliary data wins over the theme's own. The second GUID falls back to
    // the stored one instead, and the name below to the theme's name.
    GuidBytes(aux.m_strThemeGuid.empty() ? theme->GetGuid() : aux.m_strThemeGuid, guid);
    out.Bytes(guid, 16);
    GuidBytes(aux.m_strThemeGuid2.empty() ? aux.m_strStoredThemeGuid2 : aux.m_strThemeGuid2, guid);
    out.Bytes(guid, 16);
    out.Str(aux.m_strThemeName.empty() ? theme->GetName() : aux.m_strThemeName, 128);
    struct Record {
        int kind;
        int (*write)(CBasePS&, XFile&);
    };
    // Writes one print setup after another and stops at the first that is absent or whose writer
    // returns a negative value; both cases are logged with the same message.
    auto records = [&](std::initializer_list<Record> list) {
        for (const Record& r : list) {
            CBasePS* ps = theme->GetPrintSetup(r.kind);
            if (!ps || r.write(*ps, stream) < 0) {
                CXLogPPErrorF("The theme has no print setup of kind %d\tTXRAW CRawTXFile::AppendAuxData", r.kind);
                return false;
            }
        }
        return true;
    };
    // The order of this list is the order of the records in the file. The extensions of the first
    // two kinds follow in a later group, after the signatures' m_nC values.
    if (!records({{PS_FULL_SIZE, txps::WriteTranscriptRecord},
                  {PS_CONDENSED, txps::WriteTranscriptRecord},
                  {PS_WORD_INDEX, txps::WriteIndexRecord},
                  {PS_DICTIONARY, txps::WriteIndexRecord},
                  {PS_COVER_PAGE, txps::WriteBaseRecord},
                  {PS_ERRATA_SHEET, txps::WriteBaseRecord}}))
        return false;
    // Groups 16 to 21.
    out.I32(static_cast<uint32_t>(aux.m_nValueC));
    // One value for each signature, in the order of group 7 and without a count of its own, so the
    // number must be the one stored there.
    for (int i = 0; i < signatures; ++i)
        out.I16(aux.GetSignature(i).m_nC);
    if (!records({{PS_FULL_SIZE, txps::WriteTranscriptExtension}, {PS_CONDENSED, txps::WriteTranscriptExtension}}))
        return false;
    out.I32(static_cast<uint32_t>(aux.m_nPtxVersion));
    out.I32(aux.m_nEarlierBodyCrc);
    out.Str(aux.m_pszShortText1, kShortText);
    out.Str(aux.m_pszShortText2, kShortText);
    // Group 22: the witness certificate.
    out.Long(aux.m_pszWitnessCertificateRTF.m_text);
    out.Str(aux.m_pszWitnessCertificateRTF.m_fileName, kFileName);
    if (!records({{PS_WITNESS_CERTIFICATE, txps::WriteBaseRecord}}))
        return false;
    // Moves the finished bytes out; stream and out must not be used after this.
    bytes = std::move(s);
    return true;
}

// Copies the body to the current output position with a new second header word, pads it and takes
// the CRC of the result. bodyStart is set early and bodyCrc last, so neither may be relied on
// after a false return.
bool CRawTXFile::AppendBody(const char* bodyPath, int64_t* bodyStart, bool hasPassword, uint32_t* bodyCrc)
{
    if (!m_output || !m_output->IsOpen() || !bodyPath)
        return false;
    XFile body;
    // Other writers are kept out while the body is copied, as the length taken below has to stay
    // true to the end.
    if (!body.Open(bodyPath, XFile::modeRead | XFile::shareDenyWrite))
        return false;
    const int64_t length = body.GetLength();
    // A body has at least its two header words; the offsets of the file are 32-bit.
    if (length < 8 || length > INT32_MAX - 8)
        return false;
    const int64_t start = m_output->GetPosition();
    if (start < 0)
        return false;
    *bodyStart = start;
    std::vector<unsigned char> chunk(kChunk);
    if (ReadFull(body, chunk.data(), 8) != 8)
        return false;
    // A body whose page table was never written (its writer was not closed) is no transcript.
    const int64_t pageTable = chunk[0] | chunk[1] << 8 | chunk[2] << 16 | int64_t(chunk[3]) << 24;
    // The table cannot begin inside the 8 header bytes, and at least 4 bytes must follow its
    // offset: in a body of 1000 bytes the offset may be 8 to 996.
    if (pageTable < 8 || pageTable + 4 > length) {
        CXLogPPErrorF("The body file \"%s\" has no page table\tTXRAW CRawTXFile::AppendBody", bodyPath);
        return false;
    }
    // Rounds the length up to a multiple of 8: 1001 gives 1008, and 1000 stays 1000. The offset
    // counts from the start of the body, not of the file. It replaces the second header word,
    // while the first, the page table offset, is copied as it is.
    const uint32_t auxOffset = static_cast<uint32_t>((length + 7) & ~int64_t(7));
    for (int i = 0; i < 4; ++i)
        chunk[4 + static_cast<size_t>(i)] = static_cast<unsigned char>(auxOffset >> (8 * i));
    if (!m_output->Write(chunk.data(), 8))
        return false;
    for (int64_t left = length - 8; left > 0;) {
        const unsigned want = static_cast<unsigned>(std::min<int64_t>(left, kChunk));
        const int n = ReadFull(body, chunk.data(), want);
        // Fewer bytes than the length promised mean failure, since the offset already written
        // would no longer match the end of the body.
        if (n != static_cast<int>(want) || !m_output->Write(chunk.data(), want))
            return false;
        left -= want;
    }
    // A length of 1001 takes 8 - 1 = 7 filler bytes and ends at 1008, the offset written above.
    // With a password the cipher stream completes the last block itself, so no filler is added.
    if (!hasPassword && length % 8 != 0 && !m_output->Write(kFiller, static_cast<unsigned>(8 - length % 8)))
        return false;
    // Read back through the same handle, the cipher's last block completed by the seek: the
    // bytes need not be on the disk yet (the finished file is synced once).
    if (m_output->Seek(start, XFile::begin) < 0)
        return false;
    uint32_t crc;
    Crc32Init(&crc);
    // Reads to the end of the output, so the CRC covers the new offset word and the padding as
    // well as the copied bytes.
    for (;;) {
        const int n = ReadFull(*m_output, chunk.data(), kChunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        Crc32Update(&crc, static_cast<size_t>(n), chunk.data());
    }
    *bodyCrc = Crc32Final(crc);
    // Leaves the position at the end, where AppendAuxData goes on writing without a seek of its
    // own.
    return m_output->Seek(0, XFile::end) >= 0;
}

bool CRawTXFile::AppendAuxData(CTXAuxData& aux, int headerFooterSwitch)
{
    if (!m_output || !m_output->IsOpen())
        return false;
    std::string bytes;
    // Built completely before the first byte goes out, so a theme that is absent or a part that
    // cannot be coded adds nothing to the file.
    if (!BuildAuxData(aux, headerFooterSwitch, bytes))
        return false;
    // The result is kept rather than returned at once, so that the stream is closed after a failed
    // write too.
    const bool written = AppendAll(m_output, bytes.data(), bytes.size());
    // Closing completes the cipher stream's last block.
    const bool closed = m_output->Close();
    return written && closed;
}

// Changes aux on the way: the body CRC, the GUID when newGuid is set, and possibly the theme stay
// changed even if a later step fails.
bool CRawTXFile::FinalizeTranscript(const char* bodyPath, const char* finalPath, int headerFooterSwitch,
                                    CTXAuxData& aux, bool newGuid, SWizOptCallback* callback, bool keepAuxTheme)
{
    if (!finalPath || !*finalPath)
        return false;
    const std::string working = WorkingPath(finalPath);
    // The cipher key and the check record use the password in upper case; the copies are
    // cleared when this ends, and the auxiliary data's own text is left as the caller gave it.
    CTXHeader header;
    header.m_nValue = aux.m_header.m_nValue;
    SecretText key{TxCipherKey(aux.m_header.m_pszPassword.c_str())};
    // An empty key means an unprotected transcript. This one flag selects the plain stream and the
    // filler, and the copy of the key in header makes AppendHeader decide the same way.
    const bool hasPassword = !key.text.empty();
    // Declared after header and so destroyed before it, which clears the password while its string
    // still exists.
    struct HeaderWipe {
        CTXHeader& header;
        ~HeaderWipe() { std::fill(header.m_pszPassword.begin(), header.m_pszPassword.end(), '\0'); }
    } wipe{header};
    header.m_pszPassword = key.text;

    // Either stream is held as an XFile, so the stages write to both alike; AppendBody is told of
    // the password only because of the padding.
    if (hasPassword)
        m_output = std::make_shared<CEncryptFile>(key.text.c_str());
    else
        m_output = std::make_shared<XFile>();
    bool created = false;
    // A working file this run made goes; one that another writer holds is not ours to remove.
    auto fail = [&] {
        // The file was opened for exclusive use, so the stream is closed before the delete. Once
        // the auxiliary data is written m_output is already null, and only the delete remains to
        // be done.
        if (m_output)
            m_output->Close();
        m_output.reset();
        std::string os;
        if (created && XOSPath(working, os) && !os.empty())
            WinDeleteFile(os);
        return false;
    };
    // Read access is needed as well because AppendBody reads the body back; exclusive sharing
    // keeps a second run off the same working file.
    created = m_output->Open(working.c_str(), XFile::modeCreate | XFile::modeReadWrite | XFile::shareExclusive);
    if (!created) {
        CXLogPPErrorF("Unable to create final transcript file: \"%s\"\tTXRAW CRawTXFile::FinalizeTranscript",
                      finalPath);
        return fail();
    }
    CXLogPPInfoF("About to append body data %s\tTXRAW CRawTXFile::FinalizeTranscript", finalPath);
    int64_t bodyStart = 0;
    uint32_t bodyCrc = 0;
    if (!AppendBody(bodyPath, &bodyStart, hasPassword, &bodyCrc)) {
        CXLogPPError("Failed to append body data.\tTXRAW CRawTXFile::FinalizeTranscript");
        return fail();
    }
    // Must be set before AppendAuxData, which stores this value in the file.
    aux.m_nBodyCrc = bodyCrc;
    if (newGuid) {
        GUID guid{};
        CoCreateGuid(&guid);
        std::memcpy(aux.m_guid.data(), &guid, aux.m_guid.size());
    }
    // A theme offered by the callback comes first, unless keepAuxTheme is set, then the one aux
    // already has, then the company theme. If none of them gives a theme, AppendAuxData fails.
    if (!aux.GetTheme() && m_themeManager)
        aux.SetTheme(m_themeManager->GetCompanyTheme());
    if (callback && !keepAuxTheme)
        if (CThemeCX* offered = callback->OfferTheme())
            aux.SetTheme(offered);
    CXLogPPInfo("About to append aux data\tTXRAW CRawTXFile::FinalizeTranscript");
    if (!AppendAuxData(aux, headerFooterSwitch)) {
        CXLogPPErrorF("Failed to append auxdata to final transcript file: \"%s\"\tTXRAW "
                      "CRawTXFile::FinalizeTranscript",
                      finalPath);
        return fail();
    }
    // AppendHeader opens the working file again through a plain XFile with exclusive sharing, so
    // this stream has to be gone first.
    m_output.reset();
    CXLogPPInfo("About to append header\tTXRAW CRawTXFile::FinalizeTranscript");
    if (!AppendHeader(working.c_str(), bodyStart, header, m_bSync)) {
        CXLogPPErrorF("Failed to append header to final transcript file: \"%s\"\tTXRAW "
                      "CRawTXFile::FinalizeTranscript",
                      finalPath);
        return fail();
    }
    // Until the rename succeeds, a transcript already under the final name stays as it was. If a
    // name cannot be converted or the rename fails, the working file is deleted although it is
    // complete.
    std::string osWorking, osFinal;
    if (!XOSPath(working, osWorking) || !XOSPath(finalPath, osFinal) || osFinal.empty()
        || !WinMoveFileReplace(osWorking, osFinal)) {
        CXLogPPErrorF("Unable to create final transcript file: \"%s\"\tTXRAW CRawTXFile::FinalizeTranscript",
                      finalPath);
        return fail();
    }
    return true;
}
