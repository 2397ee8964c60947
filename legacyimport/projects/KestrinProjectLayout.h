/*
 * Turns bare identifiers into string constants: each struct stands for one table and holds only
 * static character arrays, so no object of it is needed. Two macros build the members, and because
 * each text is made from the identifier itself, name and text cannot drift apart. The compiler
 * guards spelling only. Whether a database really has a column shows when a row is read, and the
 * sequence of the declarations is kept by hand.
 */
#pragma once
// The Kestrin 7.0 project database: its tables, each with its columns in the table's order, by
// name. The converter library writes this layout (its table record sets take every table's and
// column's name from here) and the project conversion reads it back (its statements and column
// reads name them from here too), so a name spelt one way on one side and another on the other
// does not compile. Each name is its own identifier: kestrin70::TranscriptCX::szGUID is
// "szGUID"; a table's Name is its SQL name.
#include <cstdint>

namespace kestrin70 {

// The Version of a 7.0 project's CaseCX row.
inline constexpr uint32_t kVersion = 0x00100000;

// The # operator makes a string of the argument as written, so KESTRIN70_TABLE(CaseCX) declares
// Name as "CaseCX", an array of seven characters with its terminating zero. Static constexpr
// members are implicitly inline since C++17, so many source files can include the header without
// duplicate definitions. The place of use supplies the semicolon.
#define KESTRIN70_TABLE(table) static constexpr char Name[] = #table
// The argument serves twice, as the member's name and as its text. A struct can therefore hold no
// column spelt Name, which the table macro already declares, nor one spelt like the struct itself,
// which C++ forbids for a static member. A column repeated within one struct does not compile
// either.
#define KESTRIN70_COLUMN(column) static constexpr char column[] = #column

struct CaseCX {
    KESTRIN70_TABLE(CaseCX);
    // CaseItemID comes first in this table and in every other one here except NextIds, so a
    // table's own columns start at the second place.
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(Version);
    KESTRIN70_COLUMN(Flags);
    KESTRIN70_COLUMN(GUID);
};

// The one table here without a CaseItemID column; it starts with dwProjID instead. A statement
// that filters on CaseItemID cannot be reused for it.
struct NextIds {
    KESTRIN70_TABLE(NextIds);
    KESTRIN70_COLUMN(dwProjID);
    KESTRIN70_COLUMN(dwProject);
    KESTRIN70_COLUMN(dwIssue);
    KESTRIN70_COLUMN(dwAnnot);
    KESTRIN70_COLUMN(dwUser);
    KESTRIN70_COLUMN(dwFolder);
    KESTRIN70_COLUMN(dwTranscript);
    KESTRIN70_COLUMN(dwEntry);
    KESTRIN70_COLUMN(dwIssueListID);
    KESTRIN70_COLUMN(dwExhibit);
    KESTRIN70_COLUMN(dwExhibitList);
    KESTRIN70_COLUMN(dwGroup);
    KESTRIN70_COLUMN(dwDocRef);
    KESTRIN70_COLUMN(dwReport);
    KESTRIN70_COLUMN(dwGroupSettings);
    KESTRIN70_COLUMN(dwIssueSettings);
    KESTRIN70_COLUMN(dwOfflineDocRef);
    KESTRIN70_COLUMN(dwResult);
    KESTRIN70_COLUMN(dwPubExhibit);
    KESTRIN70_COLUMN(dwPubExhibitFile);
    KESTRIN70_COLUMN(dwBundle);
    KESTRIN70_COLUMN(dwOfflinePubExhibit);
    KESTRIN70_COLUMN(dwUserList);
    KESTRIN70_COLUMN(dwProperIssueList);
    KESTRIN70_COLUMN(dwExhibitAnnotation);
};

// Shares Comments, FollowUp, Importance, CitationComment, Weight, Flags and Attachment with
// ExhibitAnnotationCX, but Attachment comes last here and right after Comments there, so a
// column's place in one table says nothing of its place in the other.
struct AnnotationCX {
    KESTRIN70_TABLE(AnnotationCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(AnnotationItemID);
    KESTRIN70_COLUMN(UserID);
    KESTRIN70_COLUMN(TranscriptItemID);
    KESTRIN70_COLUMN(StartPoint);
    KESTRIN70_COLUMN(EndPoint);
    KESTRIN70_COLUMN(Chronology);
    KESTRIN70_COLUMN(Comments);
    KESTRIN70_COLUMN(FollowUp);
    KESTRIN70_COLUMN(Importance);
    KESTRIN70_COLUMN(CitationComment);
    KESTRIN70_COLUMN(Weight);
    KESTRIN70_COLUMN(Flags);
    KESTRIN70_COLUMN(Attachment);
    KESTRIN70_COLUMN(CachedLocationStr);
};

struct IssueCX {
    KESTRIN70_TABLE(IssueCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(IssueItemID);
    KESTRIN70_COLUMN(ColorIndex);
    KESTRIN70_COLUMN(IssueName);
};

// The table's name has the plural Issues while its columns are spelt IssueList. IssueListItemID
// and IssueListID are two separate columns, and swapping them still compiles because both are
// valid names.
struct IssuesListCX {
    KESTRIN70_TABLE(IssuesListCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(IssueListItemID);
    KESTRIN70_COLUMN(IssueItemID);
    KESTRIN70_COLUMN(IssueListID);
    KESTRIN70_COLUMN(ReportItemID);
};

struct IssueSettingsCX {
    KESTRIN70_TABLE(IssueSettingsCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(IssueSettingsItemID);
    KESTRIN70_COLUMN(UserID);
    KESTRIN70_COLUMN(IssueItemID);
    KESTRIN70_COLUMN(IsActive);
    KESTRIN70_COLUMN(IsQuickMark);
};

// PubExhibitID is spelt this way here and in OfflineExCX, whereas PubExhibitCX has
// PubExhibitItemID and PubExhibitFileCX has dwPubExhibitID. Take the spelling from the struct
// whose table is being read.
struct TranscriptTOCEntryCX {
    KESTRIN70_TABLE(TranscriptTOCEntryCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(TOCEntryItemID);
    KESTRIN70_COLUMN(EntryTypeID);
    KESTRIN70_COLUMN(ParentItemID);
    KESTRIN70_COLUMN(TopPoint);
    KESTRIN70_COLUMN(BottomPoint);
    KESTRIN70_COLUMN(TranscriptItemID);
    KESTRIN70_COLUMN(PubExhibitID);
    KESTRIN70_COLUMN(ActionID);
    KESTRIN70_COLUMN(EntryTitle);
    KESTRIN70_COLUMN(MetaData);
};

struct FolderCX {
    KESTRIN70_TABLE(FolderCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(FolderItemID);
    KESTRIN70_COLUMN(ContentsTypeID);
    KESTRIN70_COLUMN(ParentFolderItemID);
    KESTRIN70_COLUMN(FolderName);
};

// Prefixes differ from table to table: the column is szGUID here, in TranscriptCX and in
// PubExhibitFileCX, but GUID in CaseCX, PubExhibitCX and BundleCX.
struct ResultCX {
    KESTRIN70_TABLE(ResultCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(ResultItemID);
    KESTRIN70_COLUMN(ReportItemID);
    KESTRIN70_COLUMN(CreationDate);
    KESTRIN70_COLUMN(ModifyDate);
    KESTRIN70_COLUMN(IsReadOnly);
    KESTRIN70_COLUMN(szGUID);
    KESTRIN70_COLUMN(szDescription);
    KESTRIN70_COLUMN(szResultName);
    KESTRIN70_COLUMN(szUser);
};

struct SearchGroupCX {
    KESTRIN70_TABLE(SearchGroupCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(SearchGroupItemID);
    KESTRIN70_COLUMN(IsVisible);
    KESTRIN70_COLUMN(Description);
};

struct SearchGroupSettingsCX {
    KESTRIN70_TABLE(SearchGroupSettingsCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(SearchGroupSettingsItemID);
    KESTRIN70_COLUMN(UserID);
    KESTRIN70_COLUMN(SearchGroupItemID);
    KESTRIN70_COLUMN(IsInWordIndex);
    KESTRIN70_COLUMN(IsInSearch);
};

struct SearchGroupMemberCX {
    KESTRIN70_TABLE(SearchGroupMemberCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(SearchGroupMemberID);
    KESTRIN70_COLUMN(ItemID);
    KESTRIN70_COLUMN(SearchGroupItemID);
    KESTRIN70_COLUMN(RefType);
};

struct OfflineDocCX {
    KESTRIN70_TABLE(OfflineDocCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(OfflineDocItemID);
    KESTRIN70_COLUMN(TranscriptItemID);
    KESTRIN70_COLUMN(IsInactive);
    KESTRIN70_COLUMN(ComputerName);
};

struct TranscriptCX {
    KESTRIN70_TABLE(TranscriptCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(TranscriptItemID);
    KESTRIN70_COLUMN(dwFlags);
    KESTRIN70_COLUMN(dwFileFormat);
    KESTRIN70_COLUMN(dwDate);
    KESTRIN70_COLUMN(dwTime);
    KESTRIN70_COLUMN(dwDocType);
    KESTRIN70_COLUMN(szFileBaseName);
    KESTRIN70_COLUMN(szDescription);
    KESTRIN70_COLUMN(szNotes);
    KESTRIN70_COLUMN(szDeponent);
    KESTRIN70_COLUMN(szDepoAttorney);
    KESTRIN70_COLUMN(szDepoParty);
    KESTRIN70_COLUMN(szVolume);
    KESTRIN70_COLUMN(szDefendant);
    KESTRIN70_COLUMN(szPlaintiff);
    KESTRIN70_COLUMN(szCaseNumber);
    KESTRIN70_COLUMN(szGUID);
    KESTRIN70_COLUMN(FolderItemID);
    KESTRIN70_COLUMN(BundleID);
};

struct UserCX {
    KESTRIN70_TABLE(UserCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(UserID);
    KESTRIN70_COLUMN(Flags);
    KESTRIN70_COLUMN(UserNameShort);
    KESTRIN70_COLUMN(PasswordHash);
    KESTRIN70_COLUMN(UserName);
    KESTRIN70_COLUMN(Comments);
};

// ExhibitListItemID and ExhibitListID are distinct columns, a pairing like that of IssueListItemID
// and IssueListID in IssuesListCX.
struct ExhibitListCX {
    KESTRIN70_TABLE(ExhibitListCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(ExhibitListItemID);
    KESTRIN70_COLUMN(ExhibitItemID);
    KESTRIN70_COLUMN(ExhibitListID);
};

struct ExhibitCX {
    KESTRIN70_TABLE(ExhibitCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(ExhibitItemID);
    KESTRIN70_COLUMN(ExhibitTypeID);
    KESTRIN70_COLUMN(ExhibitFlags);
    KESTRIN70_COLUMN(ExhibitDescription);
};

// The widest table here, with 31 columns. LineLimit and IsLineLimit are separate columns, and
// OnlyFollowupFlags has a small u where AnnotationCX writes FollowUp; C++ tells such spellings
// apart even where a database ignores case.
struct ReportCX {
    KESTRIN70_TABLE(ReportCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(ReportItemID);
    KESTRIN70_COLUMN(UserID);
    KESTRIN70_COLUMN(TranscriptItemID);
    KESTRIN70_COLUMN(SearchGroupItemID);
    KESTRIN70_COLUMN(ReportTypeID);
    KESTRIN70_COLUMN(IsAutoConflate);
    KESTRIN70_COLUMN(IsAutoSynonym);
    KESTRIN70_COLUMN(IsOnlyNonEmptyNotes);
    KESTRIN70_COLUMN(AttachTypeID);
    KESTRIN70_COLUMN(IsGroupByIssues);
    KESTRIN70_COLUMN(SortTypeID);
    KESTRIN70_COLUMN(CreationDate);
    KESTRIN70_COLUMN(SearchTerm);
    KESTRIN70_COLUMN(CommentText);
    KESTRIN70_COLUMN(Description);
    KESTRIN70_COLUMN(UserList);
    KESTRIN70_COLUMN(ReportName);
    KESTRIN70_COLUMN(QAPairs);
    KESTRIN70_COLUMN(LineLimit);
    KESTRIN70_COLUMN(IsEntireHighlight);
    KESTRIN70_COLUMN(IsLineLimit);
    KESTRIN70_COLUMN(IsQA);
    KESTRIN70_COLUMN(PrintFlags);
    KESTRIN70_COLUMN(OnlyFollowupFlags);
    KESTRIN70_COLUMN(Flags);
    KESTRIN70_COLUMN(AddImagePixels);
    KESTRIN70_COLUMN(PixelsX);
    KESTRIN70_COLUMN(PixelsY);
    KESTRIN70_COLUMN(ImageEntirePage);
    KESTRIN70_COLUMN(IncludeImageAnnots);
};

// DateValid stands before Date here and in ExhibitAnnotationCX, while in BundleCX each date comes
// before its Valid column. Code that goes by place has to allow for both orders.
struct PubExhibitCX {
    KESTRIN70_TABLE(PubExhibitCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(PubExhibitItemID);
    KESTRIN70_COLUMN(ExhibitNum);
    KESTRIN70_COLUMN(FullTitle);
    KESTRIN70_COLUMN(PubExhibitName);
    KESTRIN70_COLUMN(Type);
    KESTRIN70_COLUMN(Author);
    KESTRIN70_COLUMN(Recipient);
    KESTRIN70_COLUMN(BeginBatesStr);
    KESTRIN70_COLUMN(EndBatesStr);
    KESTRIN70_COLUMN(DateValid);
    KESTRIN70_COLUMN(Date);
    KESTRIN70_COLUMN(Prefix);
    KESTRIN70_COLUMN(GUID);
    KESTRIN70_COLUMN(BundleID);
    KESTRIN70_COLUMN(Flags);
};

struct PubExhibitFileCX {
    KESTRIN70_TABLE(PubExhibitFileCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(dwPubExhibitFileID);
    KESTRIN70_COLUMN(dwPubExhibitID);
    KESTRIN70_COLUMN(szOrigPath);
    KESTRIN70_COLUMN(szTitle);
    KESTRIN70_COLUMN(szGUID);
    KESTRIN70_COLUMN(dwType);
    KESTRIN70_COLUMN(dwOrderNum);
    KESTRIN70_COLUMN(bVisible);
    KESTRIN70_COLUMN(bPdf);
    KESTRIN70_COLUMN(dwNumImages);
};

struct BundleCX {
    KESTRIN70_TABLE(BundleCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(BundleID);
    KESTRIN70_COLUMN(GUID);
    KESTRIN70_COLUMN(DateCreated);
    KESTRIN70_COLUMN(DateCreatedValid);
    KESTRIN70_COLUMN(DateImported);
    KESTRIN70_COLUMN(DateImportedValid);
    KESTRIN70_COLUMN(DateUpdated);
    KESTRIN70_COLUMN(DateUpdatedValid);
    KESTRIN70_COLUMN(CaseTitle);
    KESTRIN70_COLUMN(CaseNumber);
    KESTRIN70_COLUMN(CaseType);
    KESTRIN70_COLUMN(Client);
    KESTRIN70_COLUMN(Reference);
    KESTRIN70_COLUMN(Version);
    KESTRIN70_COLUMN(CompanyName);
    KESTRIN70_COLUMN(Phone);
    KESTRIN70_COLUMN(Fax);
    KESTRIN70_COLUMN(Email);
    KESTRIN70_COLUMN(SchedulingPage);
};

// Runs parallel to OfflineDocCX column by column, with PubExhibitID in the place of
// TranscriptItemID.
struct OfflineExCX {
    KESTRIN70_TABLE(OfflineExCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(OfflinePubExhibitItemID);
    KESTRIN70_COLUMN(PubExhibitID);
    KESTRIN70_COLUMN(IsInactive);
    KESTRIN70_COLUMN(ComputerName);
};

struct UserListCX {
    KESTRIN70_TABLE(UserListCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(UserListItemID);
    KESTRIN70_COLUMN(ItemType);
    KESTRIN70_COLUMN(ItemID);
    KESTRIN70_COLUMN(UserID);
    KESTRIN70_COLUMN(Flags);
};

// The second column is ProperIssuePKeyID, not a name ending in ListItemID as in UserListCX.
// ProperIssueListID also appears as a column of ExhibitAnnotationCX.
struct ProperIssueListCX {
    KESTRIN70_TABLE(ProperIssueListCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(ProperIssuePKeyID);
    KESTRIN70_COLUMN(ProperIssueListID);
    KESTRIN70_COLUMN(IssueID);
    KESTRIN70_COLUMN(UserID);
};

// Top, Right and Left are also keywords in some SQL dialects. The constants hold the bare words,
// and Statement in KestrinProjectReads.h joins its parts as they are, so quotes or brackets have
// to be passed as parts of their own where the engine wants them.
struct ExhibitAnnotationCX {
    KESTRIN70_TABLE(ExhibitAnnotationCX);
    KESTRIN70_COLUMN(CaseItemID);
    KESTRIN70_COLUMN(ID);
    KESTRIN70_COLUMN(UserID);
    KESTRIN70_COLUMN(PubExhibitFileID);
    // The sequence is Top, Bottom, Right, Left, not the common left, top, right, bottom of a
    // rectangle. Reading the four by place in the common order would mix up the edges.
    KESTRIN70_COLUMN(Top);
    KESTRIN70_COLUMN(Bottom);
    KESTRIN70_COLUMN(Right);
    KESTRIN70_COLUMN(Left);
    KESTRIN70_COLUMN(DateValid);
    KESTRIN70_COLUMN(Date);
    KESTRIN70_COLUMN(ProperIssueListID);
    KESTRIN70_COLUMN(Comments);
    KESTRIN70_COLUMN(Attachment);
    KESTRIN70_COLUMN(PageNum);
    KESTRIN70_COLUMN(FollowUp);
    KESTRIN70_COLUMN(Importance);
    KESTRIN70_COLUMN(CitationComment);
    KESTRIN70_COLUMN(Weight);
    KESTRIN70_COLUMN(Flags);
};

#undef KESTRIN70_COLUMN
#undef KESTRIN70_TABLE

} // namespace kestrin70
