#include "kestrindb/database/CKestrinDB.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "kestrindb/core/CProjectIdManager.h"
#include "kestrindb/content/CaseLocationQuerySets.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/core/IOCROptionsManager.h"
#include "kestrindb/upgrade/KestrinDBUpgrader.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"

#include <cstring>
#include <filesystem>

namespace KS = KestrinSchema;

namespace {
constexpr const char* kNoCaseRow =
    "Tried to open project with no case table or an empty case table. Case database not opened.";
constexpr const char* kManyCaseRows =
    "Tried to open project with multiple records in the case table. Case database not opened.";
constexpr const char* kNoMatchingVersion =
    "Tried to open project with no matching version number. Case database not opened.";

void Report(const char* text, const char* signature)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPP(CXLOG_ERROR, (std::string(text) + CXLogLocation("KestrinDB", 0, signature)).c_str());
}

// The content kinds with a GUID looked up by id: table, GUID field, name column.
struct SContentTable {
    int kind;
    int32_t table;
    int32_t guidField;
    const char* nameColumn;
};
constexpr SContentTable kContentTables[] = {
    {CKestrinDataTypes::eTranscript, 0, 1, "Name"}, {CKestrinDataTypes::eDocument, 7, 1, "Name"},
    {CKestrinDataTypes::ePleading, 9, 1, "Name"},   {CKestrinDataTypes::eResearch, 8, 2, "Title"},
    {CKestrinDataTypes::eOutline, 25, 10, nullptr},
};

const SContentTable* ContentTable(int kind)
{
    for (const SContentTable& t : kContentTables)
        if (t.kind == kind)
            return &t;
    return nullptr;
}
} // namespace

CKestrinDB::CKestrinDB(const SKestrinDBParams& params)
    : m_pProjectIdManager(std::make_unique<CProjectIdManager>(params.strRegistryKey.c_str())),
      m_strRegistryKey(params.strRegistryKey), m_pColorProvider(params.pColorProvider),
      m_bRaiseEvents(params.bRaiseEvents)
{
    CXLogPPInfo("Instantiating CKestrinDB");
}

CKestrinDB::~CKestrinDB()
{
    ReleaseXSLCache();
    CXLogPPInfo("Destroying CKestrinDB");
}

// ---- schema answers ----

const DB_SCHEMA& CKestrinDB::GetSchema() const
{
    return GetKestrinSchema();
}

std::string CKestrinDB::GetTableAlias(unsigned long tableId)
{
    return GetSchema().GetTableAlias(static_cast<uint32_t>(tableId)).str();
}

std::string CKestrinDB::GetTableName(unsigned long tableId)
{
    return GetSchema().GetTableName(static_cast<uint32_t>(tableId)).str();
}

std::string CKestrinDB::GetFieldName(unsigned long tableId, unsigned long fieldId)
{
    return GetSchema().GetFieldName(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId)).str();
}

int CKestrinDB::GetFieldKind(unsigned long tableId, unsigned long fieldId)
{
    return GetSchema().GetFieldKind(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId));
}

int CKestrinDB::GetFieldSize(unsigned long tableId, unsigned long fieldId)
{
    return GetSchema().GetFieldSize(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId));
}

uint32_t CKestrinDB::GetFieldDefault(unsigned long tableId, unsigned long fieldId)
{
    return static_cast<uint32_t>(
        GetSchema().GetFieldDefault(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId)));
}

const DB_TABLE* CKestrinDB::GetTableDef(unsigned long tableId)
{
    return GetSchema().GetTableDef(static_cast<uint32_t>(tableId));
}

const DB_FIELD* CKestrinDB::GetFieldDef(unsigned long tableId, unsigned long fieldId)
{
    return GetSchema().GetFieldDef(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId));
}

int CKestrinDB::GetTableId(const std::string& tableName) const
{
    for (const auto& [id, table] : GetSchema().Tables())
        if (table && table->pszName && tableName == table->pszName)
            return static_cast<int>(id);
    return -1;
}

int CKestrinDB::GetFieldIndex(unsigned long tableId, const std::string& columnName) const
{
    const DB_TABLE* table = GetSchema().GetTableDef(static_cast<uint32_t>(tableId));
    if (!table)
        return -1;
    for (int32_t i = 0; i < table->nFieldCount; ++i)
        if (table->pFields[i].pszName && columnName == table->pFields[i].pszName)
            return i;
    return -1;
}

int CKestrinDB::GetFirstKeyField(unsigned long tableId) const
{
    const DB_TABLE* table = GetSchema().GetTableDef(static_cast<uint32_t>(tableId));
    if (!table)
        return -1;
    for (int32_t i = 0; i < table->nFieldCount; ++i) {
        const int32_t flags = table->pFields[i].nFlags;
        if ((flags & 1) != 0 && (flags & 0x8000000) == 0)
            return i;
    }
    return -1;
}

// ---- opening and closing ----

bool CKestrinDB::Close()
{
    // The connection layer closes before every open as well: only closing an open database is
    // the database's closed event.
    const bool wasOpen = CCorvantisDB::IsOpen();
    m_bCaseFolderMadeNow = false;
    m_strDatabasePath.clear();
    SetResourceVersion(0, 0);
    const bool closed = CCorvantisDB::Close();
    m_bOpen = false;
    if (m_bRaiseEvents && wasOpen) {
        CKestrinDBEvent event(eDatabaseClosed, -1, 0, kDatabaseEventClass);
        RaiseEvent(event);
    }
    return closed;
}

bool CKestrinDB::Open(const char* login, const char* password, const char* catalog, const char* server, bool attach,
                      const char* dataPath, const char* name, bool check, UpgradeCallbackPtr& callback)
{
    if (attach && !IsLocalSQLInstanceInstalled())
        return false;
    if (!CKestrinDBRaw::Open(login, password, catalog, server, attach, dataPath, name, check, callback))
        return false;
    return OpenedOnServer(dataPath, name, check, callback);
}

bool CKestrinDB::OpenedOnServer(const char* dataPath, const char* name, bool check, UpgradeCallbackPtr& callback,
                                EMadeNow made)
{
    m_strDatabasePath = dataPath ? dataPath : "";
    if (CCorvantisDB::IsOpen()) {
        if (made == EMadeNow::kNo)
            EnsureMinorVersion();
        if (check && !(made == EMadeNow::kNo ? VerifyAndUpgrade(callback) : SetCaseInfo()))
            return false;
        m_strDatabaseName = name ? name : "";
    }
    if (CCorvantisDB::IsOpen() && made != EMadeNow::kHandedOn)
        TakeBackLeftovers(made == EMadeNow::kNo || !m_bCaseFolderMadeNow);
    if (m_bRaiseEvents && (!callback || !callback->GetStateFlag())) {
        CKestrinDBEvent event(eDatabaseOpened, -1, 0, kDatabaseEventClass);
        RaiseEvent(event);
    }
    return CCorvantisDB::IsOpen();
}

bool CKestrinDB::Open(const char* login, const char* password, const char* catalog, const char* server, bool attach,
                      const char* dataPath, const char* name)
{
    UpgradeCallbackPtr none;
    return Open(login, password, catalog, server, attach, dataPath, name, true, none);
}

bool CKestrinDB::Open(const char* databasePath, bool check)
{
    const std::string path = databasePath ? databasePath : "";
    std::string error;
    CCorvantisDB::Open(path.c_str(), &error);
    m_strDatabasePath = path;
    if (CCorvantisDB::IsOpen()) {
        if (check) {
            UpgradeCallbackPtr none;
            // A database that fails its check is refused as the server open refuses one.
            if (!VerifyAndUpgrade(none))
                return false;
        }
        m_strDatabaseName = std::filesystem::path(path).stem().string();
        TakeBackLeftovers();
    }
    if (CCorvantisDB::IsOpen() && m_bRaiseEvents) {
        CKestrinDBEvent event(eDatabaseOpened, -1, 0, kDatabaseEventClass);
        RaiseEvent(event);
    }
    return CCorvantisDB::IsOpen();
}

// ---- verification and version ----

template <class Fn>
bool CKestrinDB::WithCaseRow(const char* signature, Fn&& fn)
{
    CCaseQuerySet set(this, false);
    if (!set.Open(false) || !set.MoveFirst()) {
        Report(kNoCaseRow, signature);
        return false;
    }
    if (set.GetSize() != 1) {
        Report(kManyCaseRows, signature);
        return false;
    }
    return fn(set);
}

bool CKestrinDB::CheckDatabaseVersion(UpgradeCallbackPtr& callback)
{
    unsigned major = 0, minor = 0;
    const bool read = WithCaseRow(__PRETTY_FUNCTION__, [&](CCaseQuerySet& set) {
        major = static_cast<unsigned>(set.GetVersion());
        minor = static_cast<unsigned>(set.GetMinorVersion());
        SetResourceVersion(major, minor);
        set.Close();
        return true;
    });
    return read && Upgrade(major, minor, callback);
}

bool CKestrinDB::Upgrade(unsigned major, unsigned minor, UpgradeCallbackPtr& callback)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (!callback)
        callback = std::make_shared<IDatabaseUpgradeCallBackDefault>(
            std::make_shared<CDBUpgradeRules>(_IVersionUpgrade::IVersionUpgradeRules::eBackupFirst));
    const std::string backup = callback->IsBackupRequired() ? GetDatabaseBackupPath(major, minor, true) : std::string();
    callback->SetOfflineCase(IsCaseOffline());
    if (callback->Process(this, major, minor, kCurrentVersion, kCurrentMinorVersion, backup.c_str(), kMaximumVersion,
                          kMinimumVersion)) {
        SetResourceVersion(kCurrentVersion, kCurrentMinorVersion);
        return true;
    }
    if (dynamic_cast<KestrinDBUpgradeCallBacks::CDBUpgradeRulesForDravonClients*>(callback->GetRules().get()))
        CXLogPPDebug("User declined to upgrade database");
    else
        CXLOG_REPORT(CXLOG_ERROR, "Failed to process upgrade.");
    return false;
}

bool CKestrinDB::VerifyAndUpgrade(UpgradeCallbackPtr& callback)
{
    const bool given = static_cast<bool>(callback);
    if (!CheckDatabaseVersion(callback))
        return false;
    if (given && callback->GetStateFlag())
        return true;
    if (!SetCaseInfo())
        return false;
    CKestrinDBUpgrader upgrader(this, callback.get(), nullptr, false);
    upgrader.SyncIssueRelationshipTable();
    // A case of the current version made before the index of the annotations' primary issue
    // gets it at its next open; a case the process cannot change opens without it.
    KestrinCaseUpgrade::EnsureTableIndexes(*this, KS::ANNOTATION);
    return true;
}

bool CKestrinDB::EnsureMinorVersion()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (EnsureNumberColumn(KS::CASEINFO, KS::CA_MINORVERSION, 0))
        return true;
    CXLogPPErrorF("Failed to ensure minor version column exists in db: %s", GetDatabasePath().c_str());
    return false;
}

bool CKestrinDB::SetCaseInfo()
{
    return WithCaseRow(__PRETTY_FUNCTION__, [&](CCaseQuerySet& set) {
        const int32_t version = set.GetVersion();
        if (version < static_cast<int32_t>(kMinimumVersion) || version > static_cast<int32_t>(kMaximumVersion)) {
            Report(kNoMatchingVersion, __PRETTY_FUNCTION__);
            return false;
        }
        m_strCaseGuid = set.GetGuid();
        m_nCaseId = set.GetCaseId();
        m_nAutoTagColor = set.GetAutoTagColor();
        SetResourceVersion(static_cast<unsigned>(version), static_cast<unsigned>(set.GetMinorVersion()));
        return true;
    });
}

bool CKestrinDB::HasFlag(uint32_t mask)
{
    return WithCaseRow(__PRETTY_FUNCTION__, [&](CCaseQuerySet& set) {
        return (static_cast<uint32_t>(set.GetFlags()) & mask) != 0;
    });
}

bool CKestrinDB::SetFlag(bool set, uint32_t mask)
{
    CCaseQuerySet caseSet(this, true);
    try {
        if (set)
            caseSet.AddFlags(mask, "CKestrinDB::SetFlag");
        else
            caseSet.RemoveFlags(mask, "CKestrinDB::SetFlag");
    } catch (const CCXException& e) {
        CXLogPPErrorF("Exception @ CKestrinDB::SetFlag: %s", e.Text().c_str());
        return false;
    }
    return true;
}

bool CKestrinDB::ExecuteSQL(const std::string& statement)
{
    return ExecuteNoRecords(statement, nullptr);
}

bool CKestrinDB::QueryRows(const std::string& sql, const std::vector<_variant_t>& params, ado::ResultSet& rows,
                           std::string* error)
{
    try {
        if (!m_pConnection || !m_pConnection->IsOpen())
            throw ado::ComError(E_POINTER, "The case database is not open.");
        m_pConnection->PutCommandTimeout(300);
        rows = m_pConnection->ExecuteWithParams(sql, params);
        return true;
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("Failed to execute the SQL command:\n %s\nError: %s", sql.c_str(), e.Description().c_str());
        if (m_pConnection)
            m_pConnection->ClearErrors();
        if (error)
            *error = e.Description();
        return false;
    }
}

bool CKestrinDB::RunUpgrader(_IVersionUpgrade::IVersionUpgradeCallback* callback, ICXCloneProgress* progress,
                             bool flag, unsigned major, unsigned minor, std::string* error)
{
    CKestrinDBUpgrader upgrader(this, callback, progress, flag);
    return upgrader.Upgrade(major, minor, error);
}

// ---- state ----

void CKestrinDB::SetName(const std::string& name)
{
    m_strDisplayName = name.empty() ? std::filesystem::path(GetDatabasePath()).stem().string() : name;
}

bool CKestrinDB::IsCaseOffline()
{
    return IsOfflineCase(this) == 1;
}

uint32_t CKestrinDB::GetDefaultColor1() const
{
    return m_pColorProvider ? m_pColorProvider->GetColor1() : 0xFFFF00;
}

uint32_t CKestrinDB::GetDefaultColor2() const
{
    return m_pColorProvider ? m_pColorProvider->GetColor2() : 0xFFFF;
}

uint32_t CKestrinDB::GetDefaultColor3() const
{
    return m_pColorProvider ? m_pColorProvider->GetColor3() : 0xC0C0C0;
}

// ---- events and reports ----

void CKestrinDB::RaiseEvent(CZelEvent& event)
{
    if (!m_bRaiseEvents)
        return;
    if (CKestrinDBEventSender* sender = GetKestrinDBEventSender())
        sender->SendEvent(event);
}

bool CKestrinDB::SendsEvents() const
{
    return m_bRaiseEvents && GetKestrinDBEventSender();
}

void CKestrinDB::SetReportCallback(ReportCallback callback, uint32_t userValue)
{
    m_pReportCallback = callback;
    m_nReportUserValue = userValue;
}

void CKestrinDB::CallReportCallback(int code, int32_t* value, const char* text1, const char* text2)
{
    if (m_pReportCallback)
        m_pReportCallback(m_nReportUserValue, code, value, text1, text2);
}

void CKestrinDB::UnimplementedWithList(const std::vector<int32_t>&)
{
    CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", "KestrinDB", __LINE__);
}

// ---- lookups by content ----

std::string CKestrinDB::GetGuidFromId(int contentKind, int32_t id)
{
    const SContentTable* t = ContentTable(contentKind);
    if (!t)
        return {};
    const std::string sql = "SELECT " + GetFieldName(t->table, t->guidField) + " FROM " + GetTableName(t->table) +
                            " WHERE " + GetFieldName(t->table, 0) + " = ?";
    _variant_t value;
    if (!ExecuteScalar(sql, {_variant_t(id)}, value) || value.IsNullOrEmpty())
        return {};
    return value.ToString();
}

std::string CKestrinDB::GetGuidAndIdFromName(int contentKind, const std::string& name, int32_t& id)
{
    const SContentTable* t = ContentTable(contentKind);
    if (!t || !t->nameColumn)
        return {};
    try {
        const std::string sql = "SELECT " + GetFieldName(t->table, t->guidField) + ", " + GetFieldName(t->table, 0) +
                                " FROM " + GetTableName(t->table) + " WHERE " + t->nameColumn + " = ?";
        ado::ResultSet rows;
        if (!QueryRows(sql, {_variant_t(name)}, rows, nullptr) || rows.rows.empty())
            return {};
        std::string guid;
        if (!rows.rows[0][0].IsNullOrEmpty())
            guid = rows.rows[0][0].ToString();
        if (!rows.rows[0][1].IsNullOrEmpty())
            id = static_cast<int32_t>(rows.rows[0][1].ToInt64());
        return guid;
    } catch (...) {
        LogCaughtException("KestrinDB", __LINE__);
    }
    return {};
}

bool CKestrinDB::TranscriptHasVideo(const std::string& transcriptGuid)
{
    _variant_t count;
    const std::string sql = "SELECT count(*) FROM " + GetTableName(0) + " WHERE " + GetFieldName(0, 1) +
                            " = ? AND HasVideo = " + GetDialect().BoolLiteral(true);
    // A count that cannot run says nothing about the transcript: no video.
    if (!ExecuteScalar(sql, {_variant_t(transcriptGuid)}, count) || count.IsNullOrEmpty())
        return false;
    return count.ToInt64() != 0;
}

bool CKestrinDB::GetCategoryFolder(const std::string& categoryId, std::string& folder)
{
    CCaseDirectory directory(this);
    CString location;
    const bool found = directory.GetCategoryLocation(location, CString(categoryId));
    folder = location.str();
    return found && !folder.empty();
}

std::string CKestrinDB::GetPathToCustomNavigationCateogryContent(const std::string& categoryId)
{
    CCaseDirectory directory(this);
    CString location;
    if (!directory.GetCategoryLocation(location, CString(categoryId)))
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get the content directory.");
    return location.str();
}

std::string CKestrinDB::GetCustomNavigationCategoryContentFile(const std::string& categoryId, const std::string& name)
{
    std::string folder = GetPathToCustomNavigationCateogryContent(categoryId);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string path = folder + name;
    if (path.size() > 512)
        path.resize(512);
    return path + ".pex";
}

bool CKestrinDB::UsesOCROptionTwo()
{
    std::shared_ptr<ObjReg::CObjectRegistry> registry = GetObjectRegistry();
    IOCROptionsManager* manager = registry ? registry->Find<IOCROptionsManager>() : nullptr;
    if (!manager)
        return true;
    return manager->GetCurrentOptions().nRecognitionOption == 2;
}

IKestrinDBManager* ManagerOf(CKestrinDB* database)
{
    return database;
}

IKestrinDB* ContentFaceOf(CKestrinDB* database)
{
    return database;
}

CKestrinDB* KestrinDBOf(IKestrinDB* database)
{
    return dynamic_cast<CKestrinDB*>(database);
}
