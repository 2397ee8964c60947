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

namespace KestrinConv {
namespace {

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
    return std::make_unique<T>(connection, owner, name);
}
// The table's own CreateTable: some write their first rows with it.
template <typename T>
bool Create(CKestrinTable& table)
{
    return static_cast<T&>(table).CreateTable();
}
template <typename T>
bool Keys(CKestrinTable& table)
{
    return static_cast<T&>(table).AddForeignKeys();
}
template <typename T>
bool Placeholder(CKestrinTable& table, uint32_t caseId)
{
    return static_cast<T&>(table).InsertPlaceholder(caseId);
}

// The steps of a record set of a row table.
template <typename T>
SRecordSetKind Kind(const char* name, SRecordSetKind::Make make)
{
    return {name, make, &Create<T>, &Keys<T>, &Placeholder<T>};
}

} // namespace

const std::vector<SRecordSetKind>& RecordSetKinds()
{
    static const std::vector<SRecordSetKind> kinds = {
        {"CaseCX", &Make<CCaseTable>, &Create<CCaseTable>, nullptr, nullptr},
        {"NextIds", &Make<CNextIdsTable>, &Create<CNextIdsTable>, nullptr, nullptr},
        Kind<CAnnotationTable>("AnnotationCX", &MakeOwned<CAnnotationTable>),
        Kind<CIssueTable>("IssueCX", &MakeOwned<CIssueTable>),
        Kind<CIssuesListTable>("IssuesListCX", &MakeOwned<CIssuesListTable>),
        Kind<CIssueSettingsTable>("IssueSettingsCX", &Make<CIssueSettingsTable>),
        Kind<CTOCEntryTable>("TranscriptTOCEntryCX", &Make<CTOCEntryTable>),
        Kind<CFolderTable>("FolderCX", &Make<CFolderTable>),
        Kind<CResultTable>("ResultCX", &Make<CResultTable>),
        Kind<CSearchGroupTable>("SearchGroupCX", &MakeOwned<CSearchGroupTable>),
        Kind<CSearchGroupSettingsTable>("SearchGroupSettingsCX", &Make<CSearchGroupSettingsTable>),
        Kind<CSearchGroupMemberTable>("SearchGroupMemberCX", &MakeOwned<CSearchGroupMemberTable>),
        Kind<COfflineDocTable>("OfflineDocCX", &Make<COfflineDocTable>),
        Kind<CTranscriptTable>("TranscriptCX", &Make<CTranscriptTable>),
        Kind<CUserTable>("UserCX", &MakeOwned<CUserTable>),
        Kind<CExhibitListTable>("ExhibitListCX", &MakeOwned<CExhibitListTable>),
        Kind<CExhibitTable>("ExhibitCX", &Make<CExhibitTable>),
        Kind<CReportTable>("ReportCX", &MakeOwned<CReportTable>),
        Kind<CPubExhibitTable>("PubExhibitCX", &MakeOwned<CPubExhibitTable>),
        Kind<CPubExhibitFileTable>("PubExhibitFileCX", &MakeOwned<CPubExhibitFileTable>),
        Kind<CBundleTable>("BundleCX", &MakeOwned<CBundleTable>),
        Kind<COfflineExTable>("OfflineExCX", &Make<COfflineExTable>),
        Kind<CUserListTable>("UserListCX", &MakeOwned<CUserListTable>),
        Kind<CProperIssueListTable>("ProperIssueListCX", &MakeOwned<CProperIssueListTable>),
        Kind<CExhibitAnnotationTable>("ExhibitAnnotationCX", &MakeOwned<CExhibitAnnotationTable>),
    };
    return kinds;
}

} // namespace KestrinConv
