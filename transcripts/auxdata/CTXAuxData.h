#pragma once
// What a portable transcript carries besides its pages: title, parties, people, print fields,
// header and footer texts, structure items, signatures with their images, embedded RTF objects,
// the stationery picture and the print theme that goes with it. Texts are owned strings held to
// the byte capacities of the stored fields (capacity - 1 bytes, cut on a character boundary), so
// no object is ever half built and the print-field expansion grows one string.
#include "fileutil/text/dibapi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CThemeCX;
class IHdrFtr;
class IThemeCX;

namespace txaux {
// Byte capacities of the stored text fields, terminator included.
constexpr size_t kTitle = 256, kVolume = 128, kDocLevelNote = 4001, kPerson = 128, kShortText = 64,
                 kSplashText = 512, kCaseNum = 33, kCaseName = 256, kExpert = 65, kFileName = 256,
                 kCompanyEmail = 65, kCompanyPhone = 33, kCompanyPage = 256, kGroup11 = 256, kPassword = 17,
                 kHdrFtr = 128, kItemName = 256, kSignerId = 33, kNotaryLoc = 65;
// A signature image larger than this on either side is not decoded.
constexpr uint32_t kMaxSignatureSide = 8192;

// text cut to capacity - 1 bytes, never inside a UTF-8 character.
std::string Cut(const std::string& text, size_t capacity);
} // namespace txaux

// The transcript password and the value stored with it.
struct CTXHeader {
    int32_t m_nValue = 0;
    std::string m_pszPassword; // 16 characters at most

    void CopyFrom(const CTXHeader& other);
};

// Four rows (two header lines, two footer lines) of left, centre and right texts.
struct SHdrFtr {
    std::array<std::string, 4> m_pszLeft, m_pszCenter, m_pszRight;

    void Clear();
    void CopyFrom(const SHdrFtr& other) { *this = other; }
    // Each text cut to 127 characters; a row outside 0 to 3 is ignored.
    void SetRow(int row, const char* left, const char* center, const char* right);
    // All texts in row order, left, centre, right.
    std::string Concatenate() const;
    // The text with <PAGEHDR>, <PAGEFTR> and their [n] forms replaced, at most 127 characters.
    static std::string ReplacePrintFields(const char* text, const char* pageHeader, const char* pageFooter,
                                          const char* plainHeader, const char* plainFooter);
    // This object's twelve texts, filled from the page's header and footer, as target's rows.
    void Instantiate(SHdrFtr& target, const char* pageHeader, const char* pageFooter) const;
};

struct SStructureItem {
    std::string m_pszItemName; // 256
    std::string m_pszSecond;   // 256: the examiner of an examination
    int16_t m_nPage = 0, m_nLine = 0, m_nKind = 0, m_nLevel = 0;
    int16_t m_nSkip = 0; // set by the case database's structure entries, 0 when made
};

struct SStructItems {
    std::vector<std::unique_ptr<SStructureItem>> m_ppItems;

    int GetCount() const { return static_cast<int>(m_ppItems.size()); }
    bool Add(std::unique_ptr<SStructureItem> item);
    bool InsertAt(int index, std::unique_ptr<SStructureItem> item);
    void Clear() { m_ppItems.clear(); }
};

struct SPubExhibitItem {
    std::string m_pszPubExhibitName; // 256
    int32_t m_nNumber = 0;
};

struct SPubExhibItems {
    std::vector<std::unique_ptr<SPubExhibitItem>> m_ppItems;

    int GetCount() const { return static_cast<int>(m_ppItems.size()); }
    bool Add(std::unique_ptr<SPubExhibitItem> item);
    bool InsertAt(int index, std::unique_ptr<SPubExhibitItem> item);
    void Clear() { m_ppItems.clear(); }
};

struct SSvxSignature {
    int16_t m_nA = 0, m_nB = 0;
    std::string m_pszSignerID, m_pszSignerNum, m_pszSignedBy, m_pszNotaryLoc, m_pszSignedFor;
    std::vector<unsigned char> m_pSigData;
    std::array<unsigned char, 8> m_eight{};
    int32_t m_nValue = 1;
    int16_t m_nC = 0;
};

// A DIB block owned by its record.
class COwnedDib {
public:
    COwnedDib() = default;
    ~COwnedDib() { Reset(); }
    COwnedDib(const COwnedDib&) = delete;
    COwnedDib& operator=(const COwnedDib&) = delete;
    HDIB Get() const { return m_dib; }
    void Reset(HDIB dib = nullptr);
    // A copy of the block (none for null); false when it cannot be made.
    bool CopyFrom(HDIB dib);

private:
    HDIB m_dib = nullptr;
};

struct SSigImage {
    std::vector<unsigned char> m_pSource; // TIFF data
    COwnedDib m_image;
    int32_t m_nByteSize = 0, m_nWidth = 0, m_nHeight = 0, m_nValue = 0;
    int16_t m_nA = 0, m_nB = 0;
    int32_t m_nKind = -1; // -1 empty
};

struct SStationeryPicture {
    COwnedDib m_image;                   // storage kind 0
    std::vector<unsigned char> m_bytes;  // storage kind 1
    int32_t m_nSize = 0, m_nValueB = 0, m_nValueA = 0, m_nPictureType = 0;
    int32_t m_nStorageKind = -1; // -1 none, 0 bitmap block, 1 plain bytes
};

struct STxObject {
    std::string m_data;
    int32_t m_nCodedLength = 0;
    int32_t m_nKind = 0; // 1 cover page, 2 errata sheet, 5 e-mail text, 7 witness certificate
    int32_t m_nNumber = 0;
};

// One of the four documents: its text, the capacity of its buffer and the file it came from.
struct STxDocument {
    std::string m_text;
    size_t m_nCapacity = 0;
    std::string m_fileName; // the name only, 255 characters at most

    void Clear();
};

struct STxEntry {
    int32_t m_nA = 0, m_nB = 0;
    std::string m_text;
};

struct STxTextEntry {
    std::vector<unsigned char> m_block;
    int32_t m_nNumber = 0;
    std::string m_text;
};

// Document kinds of the embedded objects and their live tests.
enum : int32_t {
    TXDOC_COVER_PAGE = 1,
    TXDOC_ERRATA_SHEET = 2,
    TXDOC_STATIONERY = 3,
    TXDOC_SIGNATURE = 4,
    TXDOC_EMAIL_TEXT = 5,
    TXDOC_WITNESS_CERTIFICATE = 7
};

// Status bits.
enum : int32_t { TXSTATUS_DRAFT = 1, TXSTATUS_SEALED = 4, TXSTATUS_SIGNED = 16 };

class CTXAuxData {
public:
    static constexpr int kSignatureSlots = 8;

    CTXAuxData();
    ~CTXAuxData();
    CTXAuxData(const CTXAuxData&) = delete;
    CTXAuxData& operator=(const CTXAuxData&) = delete;

    void Reset();
    void ClearSignatures();

    // The clock of TODAY and of a transcript date of 0; the system clock unless set.
    void SetClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

    // ---- documents and objects ----
    // Reads the whole file into doc and extracts its objects; a null or empty path empties it.
    bool ReadFileInto(const char* path, STxDocument& doc, int32_t kind);
    bool LoadCoverPage(const char* path) { return LoadDocument(path, m_pszCoverPageRTF, TXDOC_COVER_PAGE, true); }
    bool LoadErrataSheet(const char* path) { return LoadDocument(path, m_pszErrataSheetRTF, TXDOC_ERRATA_SHEET, true); }
    bool LoadWitnessCertificate(const char* path)
    {
        return LoadDocument(path, m_pszWitnessCertificateRTF, TXDOC_WITNESS_CERTIFICATE, true);
    }
    bool LoadEmailText(const char* path);
    // Moves every {\object ...} and {\picture ...} group into the object list, leaving
    // "{<OBJECT>}" in its place; the new length + 1.
    size_t ExtractObjects(std::string& text, int32_t kind);
    bool AddObject(const std::string& data, int32_t kind, int32_t number);
    const STxObject* FindObject(int32_t kind, int32_t number) const;
    int GetObjectCount() const { return static_cast<int>(m_pObjects.size()); }
    const STxObject& GetObject(int index) const { return m_pObjects[static_cast<size_t>(index)]; }
    bool IsObjectLive(int index) const;
    int CountLiveObjects() const;

    // ---- print fields ----
    // Replaces the print fields of text, which is held to capacity bytes (OBJECT> grows it);
    // the new length.
    size_t InstantiateFields(std::string& text, size_t capacity, int32_t kind);
    // Fills the print fields of target's header and footer texts, note, splash text and
    // documents from this object's values; another target first takes this object's texts and
    // documents, and a given header and footer object's rows replace the target's.
    void InstantiateFieldsInto(CTXAuxData& target, const IHdrFtr* hdrFtr);
    // The e-mail text of the theme (loaded from its file when the theme holds none; this
    // object's own without a theme) with its print fields filled; its length.
    size_t GetEmailText(std::string& text);

    // ---- signatures and pictures ----
    // The decoded image of signature image index, or null.
    HDIB GetSignatureImage(int index);
    bool SetSignatureImage(int index, const unsigned char* source, size_t length, HDIB bitmap, int32_t width,
                           int32_t height, int32_t value, int16_t a, int16_t b);
    int GetSignatureCount() const { return m_nSignatureCount; }
    int GetSignatureImageCount() const { return m_nSignatureImageCount; }
    SSvxSignature& GetSignature(int index) { return *m_signatures[static_cast<size_t>(index)]; }
    SSigImage& GetSigImageRecord(int index) { return *m_sigImages[static_cast<size_t>(index)]; }
    void SetSignatureCount(int count);
    void SetSignatureImageCount(int count);

    bool SetStationeryImage(HDIB bitmap);
    bool SetStationeryBytes(const unsigned char* bytes, size_t length);
    void ClearStationery();
    HDIB GetStationeryImage() const;
    const std::vector<unsigned char>* GetStationeryBytes() const;
    SStationeryPicture& GetStationeryPicture() { return m_stationery; }

    // ---- other members ----
    void SetSplashText(const char* text);
    void SplitWitnessName();
    // The theme that goes with the transcript (not owned); filling the auxiliary data from it is
    // the theme's ToAuxData.
    void AttachTheme(IThemeCX* theme) { m_pTheme = theme; }
    // The theme becomes this transcript's, with its name and GUID, and fills its texts in.
    void SetTheme(IThemeCX* theme);
    CThemeCX* GetTheme() const;
    // Sets a text member to text cut to its capacity.
    static void SetField(std::string& member, const char* text, size_t capacity);

    // ---- the data (members keep the names of the stored fields) ----
    int32_t m_nPtxVersion = 22;
    std::string m_pszTxTitle, m_pszVolume, m_pszDocLevelNote;
    int32_t m_nValueA = 1;
    int32_t m_nStatus = 0;
    std::string m_pszWitness, m_pszInterviewer, m_pszDeposer;
    SStructItems m_structItems;
    SHdrFtr m_hdrFtr;
    bool m_bHdrFtrOn = true;
    std::array<bool, 8> m_bOptions{};
    std::string m_pszShortText1, m_pszShortText2;
    std::string m_pszReporter, m_pszCompany;
    bool m_bSplashTextPresent = false;
    std::string m_pszSplashText;
    size_t m_nSplashTextLength = 0;
    int32_t m_nDate = 0; // byte 0 day, byte 1 month, bytes 2-3 year
    int16_t m_nValueB = -1;
    std::array<unsigned char, 16> m_guid{};
    int16_t m_nSignatureValue = -1;
    std::vector<STxEntry> m_entries;
    std::vector<unsigned char> m_dataBlock;
    std::string m_pszPlaintiff, m_pszDefendant, m_pszCaseNum, m_pszCaseName;
    std::string m_pszWitnessFirst, m_pszWitnessLast, m_pszExpertType, m_pszExpertSubtype;
    STxDocument m_pszCoverPageRTF, m_pszErrataSheetRTF, m_pszWitnessCertificateRTF, m_pszEmailTextRTF;
    std::string m_pszCompany2;
    std::string m_pszCompanyEmail, m_pszCompanyFax, m_pszCompanyPhone, m_pszCompanyHomePage, m_pszCompanySchedulePage;
    std::vector<STxTextEntry> m_textEntries;
    std::string m_pszJobNum;
    std::vector<STxObject> m_pObjects;
    std::string m_pszGroup11;
    std::string m_strThemeName, m_strThemeGuid, m_strThemeGuid2;
    std::string m_strStoredThemeName, m_strStoredThemeGuid, m_strStoredThemeGuid2;
    int32_t m_nPageCount = 0, m_nFirstPage = 0, m_nLastPage = 0;
    uint32_t m_nBodyCrc = 0, m_nEarlierBodyCrc = 0;
    int32_t m_nValueC = 0;
    CTXHeader m_header;

private:
    bool LoadDocument(const char* path, STxDocument& doc, int32_t kind, bool keepRtf);
    std::tm Today() const;
    std::tm TranscriptDate() const;

    std::array<std::unique_ptr<SSvxSignature>, kSignatureSlots> m_signatures;
    std::array<std::unique_ptr<SSigImage>, kSignatureSlots> m_sigImages;
    int m_nSignatureCount = 0;
    int m_nSignatureImageCount = 0;
    int m_nCurrentSignature = -1;
    SStationeryPicture m_stationery;
    IThemeCX* m_pTheme = nullptr; // not owned
    std::function<std::time_t()> m_clock;
};

// Copies every signature and signature image of from into to; true when anything was copied.
bool CopySignatureData(CTXAuxData& from, CTXAuxData& to);

// Dates as the print fields write them, with the C locale's month and weekday names.
namespace txaux {
std::string FormatNumericDate(const std::tm& date, char separator); // 3-7-2024
std::string FormatTextDate(const std::tm& date, bool withWeekday);  // March 7, 2024
} // namespace txaux
