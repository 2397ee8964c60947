#pragma once
// The fixed-layout table records of the case contents tree, one per row kind of the case
// tables (transcripts, folders, transcript groups, group members, offline references,
// table-of-contents entries): little-endian byte images with zero-terminated texts in fields of
// fixed size. Read takes the image's length: a shorter image leaves the fields it does not
// reach at their defaults and answers false. Write cuts each text to its field's size less one
// byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct STranscriptRecord {
    static constexpr size_t kSize = 1616;
    static constexpr size_t kDepositionTextSize = 128;
    int32_t CaseItemID = 0;
    int32_t TranscriptItemID = 0;
    uint32_t dwFlags = 0;
    uint32_t dwFileFormat = 0;
    uint32_t dwDate = 0;
    uint32_t dwTime = 0;
    uint32_t dwDocType = 0;
    std::string szFileBaseName;  // 256
    std::string szDescription;   // 128
    std::string szNotes;         // 256
    std::string szDeponent, szDepoAttorney, szDepoParty, szVolume, szDefendant, szPlaintiff,
        szCaseNumber;            // 128 each
    std::string szGUID;          // 44
    int32_t FolderItemID = 0;
    int32_t BundleID = 0;

    bool Read(const uint8_t* data, size_t length);
    std::vector<uint8_t> Write() const;
};

struct SFolderRecord {
    static constexpr size_t kSize = 272;
    int32_t CaseItemID = 0;
    int32_t FolderItemID = 0;
    int32_t ContentsTypeID = 0;
    int32_t ParentFolderItemID = 0;
    std::string FolderName; // 256

    bool Read(const uint8_t* data, size_t length);
    std::vector<uint8_t> Write() const;
};

struct STXGroupRecord {
    static constexpr size_t kSize = 265;
    int32_t CaseItemID = 0;
    int32_t SearchGroupItemID = 0;
    uint8_t IsVisible = 0;
    std::string Description; // 256

    bool Read(const uint8_t* data, size_t length);
    std::vector<uint8_t> Write() const;
};

struct SGroupMemberRecord {
    static constexpr size_t kSize = 20;
    int32_t CaseItemID = 0;
    int32_t SearchGroupMemberID = 0;
    int32_t ItemID = 0;
    int32_t SearchGroupItemID = 0;
    int32_t RefType = 0;

    bool Read(const uint8_t* data, size_t length);
    std::vector<uint8_t> Write() const;
};

struct SOfflineDocRecord {
    static constexpr size_t kSize = 32;
    int32_t CaseItemID = 0;
    int32_t OfflineDocItemID = 0;
    int32_t TranscriptItemID = 0;
    int32_t IsInactive = 0;
    std::string ComputerName; // 16

    bool Read(const uint8_t* data, size_t length);
    std::vector<uint8_t> Write() const;
};

struct STOCEntryRecord {
    static constexpr size_t kSize = 415;
    int32_t CaseItemID = 0;
    int32_t TOCEntryItemID = 0;
    int32_t EntryTypeID = 0;
    int32_t ParentItemID = 0;
    uint32_t TopPoint = 0;
    uint32_t BottomPoint = 0;
    int32_t TranscriptItemID = 0;
    int32_t PubExhibitID = 0;
    uint8_t ActionID = 0;
    std::string EntryTitle; // 126
    std::string MetaData;   // 256

    bool Read(const uint8_t* data, size_t length);
    std::vector<uint8_t> Write() const;
};

// The transcript file reader's description of one transcript, as the contents tree exchanges
// it with a transcript item.
struct STranscriptInfoRecord {
    std::string m_strDescription;
    std::string m_strVolume;
    std::string m_strNotes;
    std::string m_strDeponent;
    std::string m_strDepoAttorney;
    std::string m_strDepoParty;
    std::string m_strPlaintiff;
    std::string m_strDefendant;
    std::string m_strCaseNumber;
    uint32_t m_nFlags = 0;
    uint32_t m_nDocType = 0;
    uint32_t m_nDate = 0;
    int16_t m_nTime = 0;
    uint8_t m_guid[16] = {};
};
