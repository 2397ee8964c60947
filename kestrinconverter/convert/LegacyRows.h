#pragma once
// The row records of the tables of an old Kestrin project (the 5.0x and 5.5x layouts): one plain
// struct per record type, its fields in column order, and its column map, which binds result
// column i (the 1-based ordinal of its SELECT list) to a field with the kind and width the old
// layout gives it. A column no list names is never read. The records live in their own
// namespace: several share their names with the 7.0 row buffers.
#include "kestrinconverter/tables/database/CKestrinDatabase.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace KestrinConv {
namespace Legacy {

// The OLE DB types the old readers bound the columns as.
enum ELegacyDbType : uint16_t { kDbTypeR8 = 5, kDbTypeUI1 = 17, kDbTypeUI4 = 19, kDbTypeStr = 129 };

template <typename Row>
struct SLegacyColumn {
    using Field = std::variant<uint32_t Row::*, uint8_t Row::*, double Row::*, std::string Row::*>;
    uint32_t ordinal;
    const char* name;
    uint16_t dbType;
    // Bytes of the field: 4, 1 or 8, or a text's N, which holds at most N - 1 characters.
    uint32_t bytes;
    uint8_t precision;
    uint8_t scale;
    Field field;
};
template <typename Row>
using LegacyColumnMap = std::vector<SLegacyColumn<Row>>;

// An input parameter of the record types that declare their first two fields as the key (the
// case and the row's own id). The statements the converters send have no markers, so the
// reader binds none of them; the maps are kept as the record types declare them.
template <typename Row>
struct SLegacyParameter {
    uint32_t ordinal;
    uint16_t dbType;
    uint32_t bytes;
    uint32_t Row::*field;
};
template <typename Row>
using LegacyParameterMap = std::vector<SLegacyParameter<Row>>;

// Every column of a record type is one of these; the ordinal is the position in the list.
template <typename Row>
struct SLegacyColumnSpec {
    const char* name;
    typename SLegacyColumn<Row>::Field field;
    uint32_t textBytes = 0;
};
template <typename Row>
LegacyColumnMap<Row> MakeLegacyColumns(std::initializer_list<SLegacyColumnSpec<Row>> specs)
{
    LegacyColumnMap<Row> map;
    uint32_t ordinal = 0;
    for (const SLegacyColumnSpec<Row>& spec : specs) {
        uint16_t type = kDbTypeUI4;
        uint32_t bytes = 4;
        switch (spec.field.index()) {
        case 1: type = kDbTypeUI1, bytes = 1; break;
        case 2: type = kDbTypeR8, bytes = 8; break;
        case 3: type = kDbTypeStr, bytes = spec.textBytes; break;
        default: break;
        }
        map.push_back({++ordinal, spec.name, type, bytes, 0, 0, spec.field});
    }
    return map;
}

// ExhibitListCX; no key parameters.
struct CExhibitListRow {
    uint32_t CaseItemID, ExhibitListItemID, ExhibitItemID, ExhibitListID;
};
// SearchGroupMemberCX; no key parameters.
struct CSearchGroupMemberRow {
    uint32_t CaseItemID, SearchGroupMemberID, TranscriptItemID, SearchGroupItemID;
};
// IssuesListCX; key parameters.
struct CIssuesListRow {
    uint32_t CaseItemID, IssueListItemID, IssueItemID, IssueListID, ReportItemID;
};
// SearchGroupSettingsCX; key parameters.
struct CSearchGroupSettingsRow {
    uint32_t CaseItemID, SearchGroupSettingsItemID, UserID, SearchGroupItemID, IsInWordIndex, IsInSearch;
};
// IssueSettingsCX; key parameters.
struct CIssueSettingsRow {
    uint32_t CaseItemID, IssueSettingsItemID, UserID, IssueItemID, IsActive, IsQuickMark;
};
// UserListCX (5.5x); key parameters.
struct CUserListRow {
    uint32_t CaseItemID, UserListItemID, ItemType, ItemID, UserID, Flags;
};

// TranscriptCX of the 5.0x layout; no key parameters.
struct CTranscriptRow50 {
    uint32_t CaseItemID, TranscriptItemID, dwFlags, dwFileFormat, dwDate, dwTime, dwDocType;
    std::string szFileBaseName; // 256
    std::string szDescription;  // 128
    std::string szNotes;        // 256
    std::string szDeponent, szDepoAttorney, szDepoParty, szVolume, szDefendant, szPlaintiff, szCaseNumber; // 128
    std::string szGUID;         // 41
    uint32_t FolderItemID;
};
// TranscriptCX of the 5.5x layout: the 5.0x columns and BundleID; no key parameters.
struct CTranscriptRow55 : CTranscriptRow50 {
    uint32_t BundleID;
};

// AnnotationCX; key parameters.
struct CAnnotationRow {
    uint32_t CaseItemID, AnnotationItemID, UserID, TranscriptItemID, StartPoint, EndPoint, Chronology;
    std::string Comments; // 1025
};
// ExhibitCX; key parameters.
struct CExhibitRow {
    uint32_t CaseItemID, ExhibitItemID, ExhibitTypeID, ExhibitFlags;
    std::string ExhibitDescription; // 256
};
// TranscriptTOCEntryCX of the 5.0x layout: an entry placed by page and line; key parameters.
struct CTOCEntryRow50 {
    uint32_t CaseItemID, TOCEntryItemID, EntryTypeID, ParentItemID, PageIndex, LineNumber, TranscriptItemID;
    std::string EntryTitle; // 126
    std::string MetaData;   // 256
};
// TranscriptTOCEntryCX of the 5.5x layout: placed by its points; key parameters.
struct CTOCEntryRow55 {
    uint32_t CaseItemID, TOCEntryItemID, EntryTypeID, ParentItemID, TopPoint, BottomPoint, TranscriptItemID,
        PubExhibitID;
    uint8_t ActionID;
    std::string EntryTitle; // 126
    std::string MetaData;   // 256
};
// IssueCX; key parameters.
struct CIssueRow {
    uint32_t CaseItemID, IssueItemID, ColorIndex;
    std::string IssueName; // 256
};
// FolderCX; no key parameters.
struct CFolderRow {
    uint32_t CaseItemID, FolderItemID, ContentsTypeID, ParentFolderItemID;
    std::string FolderName; // 256
};
// SearchGroupCX; no key parameters.
struct CSearchGroupRow {
    uint32_t CaseItemID, SearchGroupItemID;
    uint8_t IsVisible;
    std::string Description; // 256
};
// UserCX; no key parameters.
struct CUserRow {
    uint32_t CaseItemID, UserID, Flags;
    std::string UserNameShort; // 17
    std::string PasswordHash;  // 64
    std::string UserName;      // 128
    std::string Comments;      // 256
};
// ReportCX: 24 columns (further columns of a source table are not read); no key parameters.
struct CReportRow {
    uint32_t CaseItemID, ReportItemID, UserID, TranscriptItemID, SearchGroupItemID, ReportTypeID;
    uint8_t IsAutoConflate, IsAutoSynonym, IsOnlyNonEmptyNotes;
    uint32_t AttachTypeID, IsGroupByIssues, SortTypeID;
    double CreationDate;
    std::string SearchTerm, CommentText, Description, UserList, ReportName; // 128 each
    uint32_t QAPairs, LineLimit;
    uint8_t IsEntireHighlight, IsLineLimit, IsQA;
    uint32_t PrintFlags;
};
// ResultCX; key parameters.
struct CResultRow {
    uint32_t CaseItemID, ResultItemID, ReportItemID;
    double CreationDate, ModifyDate;
    uint8_t IsReadOnly;
    std::string szGUID;        // 41
    std::string szDescription; // 256
    std::string szResultName;  // 256
    std::string szUser;        // 48
};
// OfflineDocCX; no key parameters.
struct COfflineDocRow {
    uint32_t CaseItemID, OfflineDocItemID, TranscriptItemID, IsInactive;
    std::string ComputerName; // 16
};
// PubExhibitCX (5.5x); key parameters.
struct CPubExhibitRow {
    uint32_t CaseItemID, PubExhibitItemID;
    std::string ExhibitNum, FullTitle, PubExhibitName, Type, Author, Recipient, BeginBatesStr, EndBatesStr; // 256
    uint8_t DateValid;
    uint32_t Date;
    std::string Prefix, GUID; // 256
    uint32_t BundleID;
};
// PubExhibitFileCX (5.5x): dwOrderNum is selected before bVisible and bPdf but held after them;
// key parameters.
struct CPubExhibitFileRow {
    uint32_t CaseItemID, dwPubExhibitFileID, dwPubExhibitID;
    std::string szOrigPath, szTitle, szGUID; // 256
    uint32_t dwType;
    uint8_t bVisible, bPdf;
    uint32_t dwOrderNum;
};
// OfflineExCX (5.5x); no key parameters.
struct COfflineExRow {
    uint32_t CaseItemID, OfflinePubExhibitItemID, PubExhibitID, IsInactive;
    std::string ComputerName; // 16
};
// BundleCX (5.5x); key parameters.
struct CBundleRow {
    uint32_t CaseItemID, BundleID;
    std::string GUID; // 256
    uint32_t DateCreated;
    uint8_t DateCreatedValid;
    uint32_t DateImported;
    uint8_t DateImportedValid;
    uint32_t DateUpdated;
    uint8_t DateUpdatedValid;
    std::string CaseTitle, CaseNumber, CaseType, Client, Reference, Version, CompanyName, Phone, Fax, Email,
        SchedulingPage; // 256
};

// What a record type is read with: its table's role in the database object, whether it declares
// key parameters, and its column map.
template <typename Row>
struct LegacyLayout;

#define KESTRIN_LEGACY_LAYOUT(RowType, Role, HasKey)                                                         \
    template <>                                                                                                \
    struct LegacyLayout<RowType> {                                                                             \
        static constexpr CKestrinDatabase::ETable kTable = CKestrinDatabase::Role;                             \
        static constexpr bool kKeyParameters = HasKey;                                                         \
        static const LegacyColumnMap<RowType>& Columns();                                                      \
    };
KESTRIN_LEGACY_LAYOUT(CExhibitListRow, eExhibitList, false)
KESTRIN_LEGACY_LAYOUT(CSearchGroupMemberRow, eSearchGroupMember, false)
KESTRIN_LEGACY_LAYOUT(CIssuesListRow, eIssuesList, true)
KESTRIN_LEGACY_LAYOUT(CSearchGroupSettingsRow, eSearchGroupSettings, true)
KESTRIN_LEGACY_LAYOUT(CIssueSettingsRow, eIssueSettings, true)
KESTRIN_LEGACY_LAYOUT(CUserListRow, eUserList, true)
KESTRIN_LEGACY_LAYOUT(CTranscriptRow50, eTranscript, false)
KESTRIN_LEGACY_LAYOUT(CTranscriptRow55, eTranscript, false)
KESTRIN_LEGACY_LAYOUT(CAnnotationRow, eAnnotation, true)
KESTRIN_LEGACY_LAYOUT(CExhibitRow, eExhibit, true)
KESTRIN_LEGACY_LAYOUT(CTOCEntryRow50, eTOCEntry, true)
KESTRIN_LEGACY_LAYOUT(CTOCEntryRow55, eTOCEntry, true)
KESTRIN_LEGACY_LAYOUT(CIssueRow, eIssue, true)
KESTRIN_LEGACY_LAYOUT(CFolderRow, eFolder, false)
KESTRIN_LEGACY_LAYOUT(CSearchGroupRow, eSearchGroup, false)
KESTRIN_LEGACY_LAYOUT(CUserRow, eUser, false)
KESTRIN_LEGACY_LAYOUT(CReportRow, eReport, false)
KESTRIN_LEGACY_LAYOUT(CResultRow, eResult, true)
KESTRIN_LEGACY_LAYOUT(COfflineDocRow, eOfflineDoc, false)
KESTRIN_LEGACY_LAYOUT(CPubExhibitRow, ePubExhibit, true)
KESTRIN_LEGACY_LAYOUT(CPubExhibitFileRow, ePubExhibitFile, true)
KESTRIN_LEGACY_LAYOUT(COfflineExRow, eOfflineEx, false)
KESTRIN_LEGACY_LAYOUT(CBundleRow, eBundle, true)
#undef KESTRIN_LEGACY_LAYOUT

// The parameters 1 and 2 (the first two fields) of a record type with key parameters, else none.
template <typename Row>
LegacyParameterMap<Row> LegacyKeyParameters()
{
    if constexpr (LegacyLayout<Row>::kKeyParameters) {
        const LegacyColumnMap<Row>& columns = LegacyLayout<Row>::Columns();
        return {{1, kDbTypeUI4, 4, std::get<uint32_t Row::*>(columns[0].field)},
                {2, kDbTypeUI4, 4, std::get<uint32_t Row::*>(columns[1].field)}};
    } else {
        return {};
    }
}

// "CaseItemID, UserID, ...": the column list of the record type's SELECT.
template <typename Row>
const std::string& LegacyColumnList()
{
    static const std::string list = [] {
        std::string text;
        for (const SLegacyColumn<Row>& column : LegacyLayout<Row>::Columns())
            text += (text.empty() ? "" : ", ") + std::string(column.name);
        return text;
    }();
    return list;
}

// "SELECT <column list> FROM <table>".
template <typename Row>
std::string LegacySelect(const std::string& tableName)
{
    return "SELECT " + LegacyColumnList<Row>() + " FROM " + tableName;
}

} // namespace Legacy
} // namespace KestrinConv
