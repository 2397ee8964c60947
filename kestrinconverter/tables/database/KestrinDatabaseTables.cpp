/*
 * Builds the list that tells how to make and set up the record set of each table. The templates
 * turn a concrete table class into plain function pointers, so code holding just a CKestrinTable
 * can run steps that are not virtual. RecordSetKinds fills one SRecordSetKind per table from them
 * and hands out the same list on every call. The typed steps cast the table back to its class, so
 * a table must be passed to the steps of the entry that made it.
 */
#include "kestrinconverter/tables/database/KestrinDatabaseTables.h"

#include "kestrinconverter/tables/CAnnotationTable.h"
#include "kestrinconverter/tables/CBundleTable.h"
#include "kestrinconverter/tables/CCaseTable.h"
#include "kestrinconverter/tables/CExhibitAnnotationTable.h"
#include "kestrinconverter/tables/CExhibitListTable.h"
#include "kestrinconverter/tables/CExhibitTable.h"
#include "kestrinconverter/tables/CFolderTable.h"
#include "kestrinconverter/tables/CIssueSettingsTable.h"
#include "kestrinconverter/tables/CIssueTable.h"
#include "kestrinconverter/tables/CIssuesListTable.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tables/CProperIssueListTable.h"
#include "kestrinconverter/tables/CPubExhibitFileTable.h"
#include "kestrinconverter/tables/CPubExhibitTable.h"
#include "kestrinconverter/tables/CReportTable.h"
#include "kestrinconverter/tables/CResultTable.h"
#include "kestrinconverter/tables/CSearchGroupMemberTable.h"
#include "kestrinconverter/tables/CSearchGroupSettingsTable.h"
#include "kestrinconverter/tables/CSearchGroupTable.h"
#include "kestrinconverter/tables/CTOCEntryTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tables/CUserListTable.h"
#include "kestrinconverter/tables/CUserTable.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {
namespace {

// The owner parameter is ignored but has to stay, because Make and MakeOwned must both fit the one
// pointer type SRecordSetKind::Make.
template <typename T>
std::unique_ptr<CKestrinTable> Make(CKestrinConnection& connection, const std::string& name, IKestrinTableOwner*)
{
    return std::make_unique<T>(connection, name);
}
// A record set that reaches its siblings through the database.
template <typename T>
std::unique_ptr<CKestrinTable> MakeOwned(CKestrinConnection& connection, const std::string& name,
                                         IKestrinTableOwner* owner)
{
    // The owner goes before the name here, unlike in Make, so a table class fits one of the two
    // templates according to its constructor.
    return std::make_unique<T>(connection, owner, name);
}
// The table's own CreateTable: some write their first rows with it.
template <typename T>
bool Create(CKestrinTable& table)
{
    // The static_cast checks nothing at run time: a table of a class other than T would be
    // undefined behaviour.
    return static_cast<T&>(table).CreateTable();
}
// Keys are a step apart from creation, so a table can refer to one that stands further down the
// list once both exist.
template <typename T>
bool Keys(CKestrinTable& table)
{
    return static_cast<T&>(table).AddForeignKeys();
}
// Takes the case id because the placeholder row is written for a given case, unlike the two steps
// above, which concern the table as a whole.
template <typename T>
bool Placeholder(CKestrinTable& table, uint32_t caseId)
{
    return static_cast<T&>(table).InsertPlaceholder(caseId);
}

// The steps of a record set of a row table.
template <typename T>
SRecordSetKind Kind(const char* name, SRecordSetKind::Make make)
{
    // T fixes the three typed steps, but make comes in separately and has the same type for all
    // classes. The compiler therefore accepts a make of another class, and an entry must name the
    // same class in both places.
    return {name, make, &Create<T>, &Keys<T>, &Placeholder<T>};
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference and pointers to its entries.
const std::vector<SRecordSetKind>& RecordSetKinds()
{
    // CaseCX and NextIds are written out by hand because they have no foreign-key or placeholder
    // step. Their last two pointers are null, so a caller must test those before calling through
    // them.
    static const std::vector<SRecordSetKind> kinds = {
        {kestrin70::CaseCX::Name, &Make<CCaseTable>, &Create<CCaseTable>, nullptr, nullptr},
        {kestrin70::NextIds::Name, &Make<CNextIdsTable>, &Create<CNextIdsTable>, nullptr, nullptr},
        Kind<CAnnotationTable>(kestrin70::AnnotationCX::Name, &MakeOwned<CAnnotationTable>),
        Kind<CIssueTable>(kestrin70::IssueCX::Name, &MakeOwned<CIssueTable>),
        Kind<CIssuesListTable>(kestrin70::IssuesListCX::Name, &MakeOwned<CIssuesListTable>),
        Kind<CIssueSettingsTable>(kestrin70::IssueSettingsCX::Name, &Make<CIssueSettingsTable>),
        Kind<CTOCEntryTable>(kestrin70::TranscriptTOCEntryCX::Name, &Make<CTOCEntryTable>),
        Kind<CFolderTable>(kestrin70::FolderCX::Name, &Make<CFolderTable>),
        Kind<CResultTable>(kestrin70::ResultCX::Name, &Make<CResultTable>),
        Kind<CSearchGroupTable>(kestrin70::SearchGroupCX::Name, &MakeOwned<CSearchGroupTable>),
        Kind<CSearchGroupSettingsTable>(kestrin70::SearchGroupSettingsCX::Name, &Make<CSearchGroupSettingsTable>),
        Kind<CSearchGroupMemberTable>(kestrin70::SearchGroupMemberCX::Name, &MakeOwned<CSearchGroupMemberTable>),
        Kind<COfflineDocTable>(kestrin70::OfflineDocCX::Name, &Make<COfflineDocTable>),
        Kind<CTranscriptTable>(kestrin70::TranscriptCX::Name, &Make<CTranscriptTable>),
        Kind<CUserTable>(kestrin70::UserCX::Name, &MakeOwned<CUserTable>),
        Kind<CExhibitListTable>(kestrin70::ExhibitListCX::Name, &MakeOwned<CExhibitListTable>),
        Kind<CExhibitTable>(kestrin70::ExhibitCX::Name, &Make<CExhibitTable>),
        Kind<CReportTable>(kestrin70::ReportCX::Name, &MakeOwned<CReportTable>),
        Kind<CPubExhibitTable>(kestrin70::PubExhibitCX::Name, &MakeOwned<CPubExhibitTable>),
        Kind<CPubExhibitFileTable>(kestrin70::PubExhibitFileCX::Name, &MakeOwned<CPubExhibitFileTable>),
        Kind<CBundleTable>(kestrin70::BundleCX::Name, &MakeOwned<CBundleTable>),
        Kind<COfflineExTable>(kestrin70::OfflineExCX::Name, &Make<COfflineExTable>),
        Kind<CUserListTable>(kestrin70::UserListCX::Name, &MakeOwned<CUserListTable>),
        Kind<CProperIssueListTable>(kestrin70::ProperIssueListCX::Name, &MakeOwned<CProperIssueListTable>),
        Kind<CExhibitAnnotationTable>(kestrin70::ExhibitAnnotationCX::Name, &MakeOwned<CExhibitAnnotationTable>),
    };
    return kinds;
}

} // namespace KestrinConv
