#include "kestrinconverter/convert/LegacyRows.h"

namespace KestrinConv {
namespace Legacy {

#define KESTRIN_LEGACY_COLUMNS(RowType, ...)                                                                   \
    const LegacyColumnMap<RowType>& LegacyLayout<RowType>::Columns()                                          \
    {                                                                                                          \
        using R = RowType;                                                                                     \
        static const LegacyColumnMap<R> map = MakeLegacyColumns<R>({__VA_ARGS__});                            \
        return map;                                                                                            \
    }
#define U(name) {#name, &R::name}
#define T(name, bytes) {#name, &R::name, bytes}

KESTRIN_LEGACY_COLUMNS(CExhibitListRow, U(CaseItemID), U(ExhibitListItemID), U(ExhibitItemID), U(ExhibitListID))
KESTRIN_LEGACY_COLUMNS(CSearchGroupMemberRow, U(CaseItemID), U(SearchGroupMemberID), U(TranscriptItemID),
                       U(SearchGroupItemID))
KESTRIN_LEGACY_COLUMNS(CIssuesListRow, U(CaseItemID), U(IssueListItemID), U(IssueItemID), U(IssueListID),
                       U(ReportItemID))
KESTRIN_LEGACY_COLUMNS(CSearchGroupSettingsRow, U(CaseItemID), U(SearchGroupSettingsItemID), U(UserID),
                       U(SearchGroupItemID), U(IsInWordIndex), U(IsInSearch))
KESTRIN_LEGACY_COLUMNS(CIssueSettingsRow, U(CaseItemID), U(IssueSettingsItemID), U(UserID), U(IssueItemID),
                       U(IsActive), U(IsQuickMark))
KESTRIN_LEGACY_COLUMNS(CUserListRow, U(CaseItemID), U(UserListItemID), U(ItemType), U(ItemID), U(UserID), U(Flags))

#define TRANSCRIPT_COLUMNS                                                                                    \
    U(CaseItemID), U(TranscriptItemID), U(dwFlags), U(dwFileFormat), U(dwDate), U(dwTime), U(dwDocType),       \
        T(szFileBaseName, 256), T(szDescription, 128), T(szNotes, 256), T(szDeponent, 128),                    \
        T(szDepoAttorney, 128), T(szDepoParty, 128), T(szVolume, 128), T(szDefendant, 128),                    \
        T(szPlaintiff, 128), T(szCaseNumber, 128), T(szGUID, 41), U(FolderItemID)
KESTRIN_LEGACY_COLUMNS(CTranscriptRow50, TRANSCRIPT_COLUMNS)
KESTRIN_LEGACY_COLUMNS(CTranscriptRow55, TRANSCRIPT_COLUMNS, U(BundleID))
#undef TRANSCRIPT_COLUMNS

KESTRIN_LEGACY_COLUMNS(CAnnotationRow, U(CaseItemID), U(AnnotationItemID), U(UserID), U(TranscriptItemID),
                       U(StartPoint), U(EndPoint), U(Chronology), T(Comments, 1025))
KESTRIN_LEGACY_COLUMNS(CExhibitRow, U(CaseItemID), U(ExhibitItemID), U(ExhibitTypeID), U(ExhibitFlags),
                       T(ExhibitDescription, 256))
KESTRIN_LEGACY_COLUMNS(CTOCEntryRow50, U(CaseItemID), U(TOCEntryItemID), U(EntryTypeID), U(ParentItemID),
                       U(PageIndex), U(LineNumber), U(TranscriptItemID), T(EntryTitle, 126), T(MetaData, 256))
KESTRIN_LEGACY_COLUMNS(CTOCEntryRow55, U(CaseItemID), U(TOCEntryItemID), U(EntryTypeID), U(ParentItemID),
                       U(TopPoint), U(BottomPoint), U(TranscriptItemID), U(PubExhibitID), U(ActionID),
                       T(EntryTitle, 126), T(MetaData, 256))
KESTRIN_LEGACY_COLUMNS(CIssueRow, U(CaseItemID), U(IssueItemID), U(ColorIndex), T(IssueName, 256))
KESTRIN_LEGACY_COLUMNS(CFolderRow, U(CaseItemID), U(FolderItemID), U(ContentsTypeID), U(ParentFolderItemID),
                       T(FolderName, 256))
KESTRIN_LEGACY_COLUMNS(CSearchGroupRow, U(CaseItemID), U(SearchGroupItemID), U(IsVisible), T(Description, 256))
KESTRIN_LEGACY_COLUMNS(CUserRow, U(CaseItemID), U(UserID), U(Flags), T(UserNameShort, 17), T(PasswordHash, 64),
                       T(UserName, 128), T(Comments, 256))
KESTRIN_LEGACY_COLUMNS(CReportRow, U(CaseItemID), U(ReportItemID), U(UserID), U(TranscriptItemID),
                       U(SearchGroupItemID), U(ReportTypeID), U(IsAutoConflate), U(IsAutoSynonym),
                       U(IsOnlyNonEmptyNotes), U(AttachTypeID), U(IsGroupByIssues), U(SortTypeID), U(CreationDate),
                       T(SearchTerm, 128), T(CommentText, 128), T(Description, 128), T(UserList, 128),
                       T(ReportName, 128), U(QAPairs), U(LineLimit), U(IsEntireHighlight), U(IsLineLimit), U(IsQA),
                       U(PrintFlags))
KESTRIN_LEGACY_COLUMNS(CResultRow, U(CaseItemID), U(ResultItemID), U(ReportItemID), U(CreationDate), U(ModifyDate),
                       U(IsReadOnly), T(szGUID, 41), T(szDescription, 256), T(szResultName, 256), T(szUser, 48))
KESTRIN_LEGACY_COLUMNS(COfflineDocRow, U(CaseItemID), U(OfflineDocItemID), U(TranscriptItemID), U(IsInactive),
                       T(ComputerName, 16))
KESTRIN_LEGACY_COLUMNS(CPubExhibitRow, U(CaseItemID), U(PubExhibitItemID), T(ExhibitNum, 256), T(FullTitle, 256),
                       T(PubExhibitName, 256), T(Type, 256), T(Author, 256), T(Recipient, 256),
                       T(BeginBatesStr, 256), T(EndBatesStr, 256), U(DateValid), U(Date), T(Prefix, 256),
                       T(GUID, 256), U(BundleID))
// Selected in this order; the record holds dwOrderNum last.
KESTRIN_LEGACY_COLUMNS(CPubExhibitFileRow, U(CaseItemID), U(dwPubExhibitFileID), U(dwPubExhibitID),
                       T(szOrigPath, 256), T(szTitle, 256), T(szGUID, 256), U(dwType), U(dwOrderNum), U(bVisible),
                       U(bPdf))
KESTRIN_LEGACY_COLUMNS(COfflineExRow, U(CaseItemID), U(OfflinePubExhibitItemID), U(PubExhibitID), U(IsInactive),
                       T(ComputerName, 16))
KESTRIN_LEGACY_COLUMNS(CBundleRow, U(CaseItemID), U(BundleID), T(GUID, 256), U(DateCreated), U(DateCreatedValid),
                       U(DateImported), U(DateImportedValid), U(DateUpdated), U(DateUpdatedValid),
                       T(CaseTitle, 256), T(CaseNumber, 256), T(CaseType, 256), T(Client, 256), T(Reference, 256),
                       T(Version, 256), T(CompanyName, 256), T(Phone, 256), T(Fax, 256), T(Email, 256),
                       T(SchedulingPage, 256))

#undef U
#undef T
#undef KESTRIN_LEGACY_COLUMNS

} // namespace Legacy
} // namespace KestrinConv
