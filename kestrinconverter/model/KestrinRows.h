#pragma once
// Row buffers of the 7.0 tables: one plain struct per table, its fields in the order of the
// table's columns. Texts are held whole here; the writer of each row cuts a text to its column's
// width in characters (k...Width), never inside a UTF-8 character. The record sets bind these
// structs; the object model's nodes fill them and read them back.
#include <cstdint>
#include <string>

namespace KestrinConv {

// TranscriptCX.
struct CTranscriptAccessor {
    static constexpr size_t kFileBaseNameWidth = 255;
    static constexpr size_t kDescriptionWidth = 127;
    static constexpr size_t kNotesWidth = 255;
    static constexpr size_t kTextWidth = 127; // deponent .. case number
    static constexpr size_t kGUIDWidth = 40;

    uint32_t dwProjID = 0;
    uint32_t dwID = 0;
    uint32_t dwFlags = 0;
    uint32_t dwFileFormat = 0;
    uint32_t dwDate = 0;
    uint32_t dwTime = 0;
    uint32_t dwDocType = 0;
    std::string szFileBaseName;
    std::string szDescription;
    std::string szNotes;
    std::string szDeponent;
    std::string szDepoAttorney;
    std::string szDepoParty;
    std::string szVolume;
    std::string szDefendant;
    std::string szPlaintiff;
    std::string szCaseNumber;
    std::string szGUID;
    uint32_t dwFolderID = 0;
    uint32_t dwBundleId = 0;
};

// FolderCX.
struct CFolderAccessor {
    static constexpr size_t kDescriptionWidth = 255;

    uint32_t dwProjID = 0;
    uint32_t dwID = 0;
    uint32_t dwMayContain = 0;
    uint32_t dwFolderID = 0;
    std::string szDescription;
};

// SearchGroupCX.
struct CSearchGroupAccessor {
    static constexpr size_t kDescriptionWidth = 255;

    uint32_t dwProjID = 0;
    uint32_t dwID = 0;
    uint8_t IsVisible = 0;
    std::string szDescription;
};

// SearchGroupMemberCX.
struct CSearchGroupMemberAccessor {
    uint32_t dwProjID = 0;
    uint32_t dwID = 0;
    uint32_t dwDocID = 0;
    uint32_t dwGroupID = 0;
    uint32_t dwRefType = 0;
};

// OfflineDocCX.
struct COfflineDocAccessor {
    static constexpr size_t kComputerNameWidth = 15;

    uint32_t CaseItemID = 0;
    uint32_t OfflineDocItemID = 0;
    uint32_t TranscriptItemID = 0;
    uint32_t IsInactive = 0;
    std::string ComputerName;
};

// OfflineExCX.
struct COfflineExAccessor {
    static constexpr size_t kComputerNameWidth = 15;

    uint32_t CaseItemID = 0;
    uint32_t OfflinePubExhibitItemID = 0;
    uint32_t PubExhibitID = 0;
    uint32_t IsInactive = 0;
    std::string ComputerName;
};

// AnnotationCX.
struct CAnnotationAccessor {
    static constexpr size_t kCommentWidth = 1024;
    static constexpr size_t kAttachmentWidth = 259;
    static constexpr size_t kLocationWidth = 1024;

    uint32_t dwProjID = 0;
    uint32_t dwID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwFileID = 0;
    uint32_t dwStartPoint = 0;
    uint32_t dwEndPoint = 0;
    uint32_t dwDate = 0;
    std::string szComment;
    uint8_t FollowUp = 0;
    uint8_t Importance = 0;
    uint8_t CitationComment = 0;
    uint32_t Weight = 0;
    uint32_t Flags = 0;
    std::string Attachment;
    std::string CachedLocationStr;
};

// TranscriptTOCEntryCX. ActionID is a 4-byte column read and written through one byte.
struct CTOCEntryAccessor {
    static constexpr size_t kEntryWidth = 125;
    static constexpr size_t kMetaDataWidth = 255;

    uint32_t dwProjID = 0;
    uint32_t dwID = 0;
    uint32_t dwEntryType = 0;
    uint32_t dwParentsID = 0;
    uint32_t dwTopRaw = 0;
    uint32_t dwBottomRaw = 0;
    uint32_t dwTranscriptID = 0;
    uint32_t dwPubExhibitId = 0;
    uint8_t nAction = 0;
    std::string szEntry;
    std::string szMetaData;
};

// CaseCX (older name Projects, whose columns are dwID, dwVersion, dwFlags, szGUID).
struct CCaseRow {
    static constexpr size_t kGUIDWidth = 40;

    uint32_t dwID = 0;
    uint32_t dwVersion = 0;
    uint32_t dwFlags = 0;
    std::string szGUID;
};

// UserCX. PasswordHash holds the 16-byte digest as 32 hexadecimal digits.
struct CUserRow {
    static constexpr size_t kShortNameWidth = 16;
    static constexpr size_t kPasswordHashWidth = 63;
    static constexpr size_t kUserNameWidth = 127;
    static constexpr size_t kCommentsWidth = 255;

    uint32_t CaseItemID = 0;
    uint32_t UserID = 0;
    uint32_t Flags = 0;
    std::string UserNameShort;
    std::string PasswordHash;
    std::string UserName;
    std::string Comments;
};

// IssuesListCX: one issue of an annotation's list (IssueListID) or of a report (ReportItemID).
struct CIssuesListRow {
    uint32_t CaseItemID = 0;
    uint32_t IssueListItemID = 0;
    uint32_t IssueItemID = 0;
    uint32_t IssueListID = 0;
    uint32_t ReportItemID = 0;
};

// SearchGroupSettingsCX: a user's choice for one search group.
struct CSearchGroupSettingsRow {
    uint32_t CaseItemID = 0;
    uint32_t SearchGroupSettingsItemID = 0;
    uint32_t UserID = 0;
    uint32_t SearchGroupItemID = 0;
    uint32_t IsInWordIndex = 0;
    uint32_t IsInSearch = 0;
};

// IssueSettingsCX: a user's choice for one issue.
struct CIssueSettingsRow {
    uint32_t CaseItemID = 0;
    uint32_t IssueSettingsItemID = 0;
    uint32_t UserID = 0;
    uint32_t IssueItemID = 0;
    uint32_t IsActive = 0;
    uint32_t IsQuickMark = 0;
};

// UserListCX: one user of an item (item type 1: a report).
struct CUserListRow {
    uint32_t CaseItemID = 0;
    uint32_t UserListItemID = 0;
    uint32_t ItemType = 0;
    uint32_t ItemID = 0;
    uint32_t UserID = 0;
    uint32_t Flags = 0;
};

// ReportCX.
struct CReportRow {
    static constexpr size_t kTextWidth = 127;

    uint32_t CaseItemID = 0;
    uint32_t ReportItemID = 0;
    uint32_t UserID = 0;
    uint32_t TranscriptItemID = 0;
    uint32_t SearchGroupItemID = 0;
    uint32_t ReportTypeID = 0;
    uint8_t IsAutoConflate = 0;
    uint8_t IsAutoSynonym = 0;
    uint8_t IsOnlyNonEmptyNotes = 0;
    uint32_t AttachTypeID = 0;
    uint32_t IsGroupByIssues = 0;
    uint32_t SortTypeID = 0;
    double CreationDate = 0;
    std::string SearchTerm;
    std::string CommentText;
    std::string Description;
    std::string UserList;
    std::string ReportName;
    uint32_t QAPairs = 0;
    uint32_t LineLimit = 0;
    uint8_t IsEntireHighlight = 0;
    uint8_t IsLineLimit = 0;
    uint8_t IsQA = 0;
    uint32_t PrintFlags = 0;
    uint8_t OnlyFollowupFlags = 0;
    uint32_t Flags = 0;
    uint8_t AddImagePixels = 0;
    uint32_t PixelsX = 0;
    uint32_t PixelsY = 0;
    uint8_t ImageEntirePage = 0;
    uint8_t IncludeImageAnnots = 0;
};

// ResultCX. The texts hold at most one character less than their columns.
struct CResultRow {
    static constexpr size_t kGuidWidth = 40, kDescriptionWidth = 255, kNameWidth = 255, kUserWidth = 47;

    uint32_t CaseItemID = 0;
    uint32_t ResultItemID = 0;
    uint32_t ReportItemID = 0;
    double CreationDate = 0;
    double ModifyDate = 0;
    uint8_t IsReadOnly = 0;
    std::string szGUID;
    std::string szDescription;
    std::string szResultName;
    std::string szUser;
};

// PubExhibitCX. DateValid is a number column holding 0 or 1.
struct CPubExhibitRow {
    static constexpr size_t kTextWidth = 255;

    uint32_t CaseItemID = 0;
    uint32_t PubExhibitItemID = 0;
    std::string ExhibitNum;
    std::string FullTitle;
    std::string PubExhibitName;
    std::string Type;
    std::string Author;
    std::string Recipient;
    std::string BeginBatesStr;
    std::string EndBatesStr;
    uint32_t DateValid = 0;
    uint32_t Date = 0;
    std::string Prefix;
    std::string GUID;
    uint32_t BundleID = 0;
    uint32_t Flags = 0;
};

// PubExhibitFileCX: the exhibit's id is part of the key.
struct CPubExhibitFileRow {
    static constexpr size_t kTextWidth = 255;
    static constexpr size_t kGuidWidth = 41;

    uint32_t CaseItemID = 0;
    uint32_t dwPubExhibitFileID = 0;
    uint32_t dwPubExhibitID = 0;
    std::string szOrigPath;
    std::string szTitle;
    std::string szGUID;
    uint32_t dwType = 0;
    uint32_t dwOrderNum = 0;
    uint8_t bVisible = 0;
    uint8_t bPdf = 0;
    uint32_t dwNumImages = 0;
};

// ExhibitCX.
struct CExhibitRow {
    static constexpr size_t kDescriptionWidth = 255;

    uint32_t CaseItemID = 0;
    uint32_t ExhibitItemID = 0;
    uint32_t ExhibitTypeID = 0;
    uint32_t ExhibitFlags = 0;
    std::string ExhibitDescription;
};

// ExhibitListCX: an exhibit in an exhibit list (an annotation of AnnotationCX).
struct CExhibitListRow {
    uint32_t CaseItemID = 0;
    uint32_t ExhibitListItemID = 0;
    uint32_t ExhibitItemID = 0;
    uint32_t ExhibitListID = 0;
};

// ProperIssueListCX: one issue of a proper issue list; the first four columns are the key.
struct CProperIssueListRow {
    uint32_t CaseItemID = 0;
    uint32_t ProperIssuePKeyID = 0;
    uint32_t ProperIssueListID = 0;
    uint32_t IssueID = 0;
    uint32_t UserID = 0;
};

// BundleCX. The three valid flags are number columns holding 0 or 1.
struct CBundleRow {
    static constexpr size_t kTextWidth = 255;

    uint32_t CaseItemID = 0;
    uint32_t BundleID = 0;
    std::string GUID;
    uint32_t DateCreated = 0;
    uint32_t DateCreatedValid = 0;
    uint32_t DateImported = 0;
    uint32_t DateImportedValid = 0;
    uint32_t DateUpdated = 0;
    uint32_t DateUpdatedValid = 0;
    std::string CaseTitle;
    std::string CaseNumber;
    std::string CaseType;
    std::string Client;
    std::string Reference;
    std::string Version;
    std::string CompanyName;
    std::string Phone;
    std::string Fax;
    std::string Email;
    std::string SchedulingPage;
};

} // namespace KestrinConv
