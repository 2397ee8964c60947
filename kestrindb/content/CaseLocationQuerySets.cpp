#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/CaseLocationQuerySets.h"

#include "kestrindb/core/IKestrinDB.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"

#include <set>

namespace KS = KestrinSchema;

namespace {

void LogError(const std::string& text)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPP(CXLOG_ERROR, (text + CXLogLocation("CaseLocationQuerySets", __LINE__, "")).c_str());
}
} // namespace

CaseLocationQuerySet::CaseLocationQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    AddField(KS::CASELOCATIONS, KS::CLS_LOCATIONID);
    AddField(KS::CASELOCATIONS, KS::CLS_LOCATION);
}

bool CaseLocationQuerySet::LoadCurrentRecord()
{
    m_nLocationId = static_cast<unsigned long>(GetFieldLong(KS::CASELOCATIONS, KS::CLS_LOCATIONID));
    m_nObjectId = static_cast<uint32_t>(m_nLocationId);
    m_strLocation = IsFieldNull(KS::CASELOCATIONS, KS::CLS_LOCATION) ? CString() : GetFieldString(KS::CASELOCATIONS, KS::CLS_LOCATION);
    return true;
}

bool CaseLocationQuerySet::SetDataToRecordset()
{
    return SetFieldString(m_strLocation, KS::CASELOCATIONS, KS::CLS_LOCATION);
}

bool CaseLocationQuerySet::AddLocation(const CString& location, unsigned long& id)
{
    id = 0xFFFFFFFFul;
    try {
        if (IsOpen() || Open(true)) {
            m_strLocation = location;
            if (AddNew())
                id = m_nObjectId;
        }
    } catch (...) {
        LogCaughtException(__FILE__, __LINE__);
    }
    if (id == 0xFFFFFFFFul || id == 0) {
        LogError("Failed to insert record into CaseLocation table.");
        return false;
    }
    m_nLocationId = id;
    return true;
}

void CaseLocationQuerySet::SelectById(unsigned long id)
{
    ClearModifiers();
    CDataRestriction byId(KS::CASELOCATIONS, KS::CLS_LOCATIONID, static_cast<int32_t>(id));
    AddModifier(&byId);
}

bool CaseLocationQuerySet::GetLocation(unsigned long id, CString& location)
{
    if (IsOpen())
        Close();
    SelectById(id);
    if (Open(false) && MoveFirst()) {
        location = m_strLocation;
        return true;
    }
    LogError("Location not available");
    return false;
}

bool CaseLocationQuerySet::DeleteLocation(unsigned long id)
{
    if (IsOpen())
        Close();
    SelectById(id);
    CString error;
    if (RunQueryAsDelete(error))
        return true;
    LogError("Failed to delete location: " + error.str());
    return false;
}

// ---- CCaseDirectory ----

CString CCaseDirectory::FixedLocation(const CString& categoryId)
{
    if (m_pDB) {
        if (categoryId == "{FAC77BDB-BAFC-43AA-867A-1BEBB9BC2166}")
            return CString(m_pDB->GetTranscriptsFolder());
        if (categoryId == "{D5633862-93B5-4D93-BBD4-1F77E042C420}")
            return CString(m_pDB->GetExhibitsFolder());
        if (categoryId == "{3140ED9B-A066-422F-8A95-AB3C37E8CCA4}")
            return CString(m_pDB->GetResearchFolder());
        if (categoryId == "{1A230BCE-4B1D-43DD-922A-60EFFF510B9A}")
            return CString(m_pDB->GetPleadingsFolder());
    }
    LogError("Can't locate case directory " + categoryId.str());
    return CString();
}

void CCaseDirectory::GetContentLocation(CString& location, const CString& categoryId, CString& parentId)
{
    parentId.Empty();
    if (!m_pDB || !m_pDB->IsOpen())
        ThrowCXExceptionFn(3, "The case database is not open.", __FILE__, __LINE__, nullptr);
    const std::string locations = m_pDB->GetTableName(KS::CASELOCATIONS);
    const std::string categories = m_pDB->GetTableName(KS::NAVIGATIONCATEGORY);
    // The category id reaches the statement bound, never in its text.
    const std::string sql = "SELECT " + locations + ".Location, " + categories + ".NC_ParentId FROM " + categories +
                            " LEFT OUTER JOIN " + locations + " ON " + locations + ".LocationId = " + categories +
                            ".LocId WHERE " + categories + ".NC_Id = ?";
    ado::ResultSet rows;
    std::string error;
    if (!m_pDB->QueryRows(sql, {_variant_t(categoryId.str())}, rows, &error)) {
        LogError(error);
        ThrowCXExceptionFn(3, error.c_str(), __FILE__, __LINE__, nullptr);
    }
    if (rows.rows.empty())
        return;
    const _variant_t& loc = rows.rows[0][0];
    const _variant_t& parent = rows.rows[0][1];
    location = loc.IsNullOrEmpty() ? CString() : CString(loc.ToString());
    parentId = parent.IsNullOrEmpty() ? CString() : CString(parent.ToString());
}

bool CCaseDirectory::GetCategoryLocation(CString& location, const CString& categoryId)
{
    CString current = categoryId, parent;
    std::set<std::string> seen{current.str()};
    try {
        for (;;) {
            GetContentLocation(location, current, parent);
            if (!location.IsEmpty() || parent.IsEmpty())
                break;
            if (!seen.insert(parent.str()).second) {
                LogError("The navigation categories above " + categoryId.str() + " come back to " + parent.str() + ".");
                break;
            }
            current = parent;
        }
    } catch (...) {
        LogCaughtException(__FILE__, __LINE__);
    }
    if (!location.IsEmpty())
        return true;
    location = FixedLocation(current);
    return !location.IsEmpty();
}
