#include "kestrindb/database/KestrinDBVersionCheck.h"

#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
bool Valid(CKestrinDB* db, const char* signature)
{
    if (db)
        return true;
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPP(CXLOG_ERROR, (std::string("db not valid") + CXLogLocation("KestrinDBVersionCheck", 0, signature)).c_str());
    return false;
}
} // namespace

bool CKestrinDBVersionCheck::IsVersionAtLeast3_5(CKestrinDB* db)
{
    return Valid(db, __PRETTY_FUNCTION__) && db->IsVersionAtLeast(18, 22);
}

bool CKestrinDBVersionCheck::IsVersionAtLeastCurrent(CKestrinDB* db)
{
    return Valid(db, __PRETTY_FUNCTION__) &&
           db->IsVersionAtLeast(CKestrinDB::GetCurrentVersion(), CKestrinDB::GetCurrentMinorVersion());
}

bool CKestrinDBVersionCheck::IsVersionCurrent(CKestrinDB* db)
{
    return Valid(db, __PRETTY_FUNCTION__) && db->GetMajorVersion() == CKestrinDB::GetCurrentVersion() &&
           db->GetMinorVersion() == CKestrinDB::GetCurrentMinorVersion();
}

bool ReadCaseVersion(CKestrinDB* db, int& version, int& minorVersion)
{
    version = 0;
    minorVersion = 0;
    bool result = false;
    if (!db)
        return false;
    try {
        CSimpleQuerySet set(db);
        CString error;
        if (set.Open("select Version as DbVersion from CaseInfo", error) && !set.IsEOF()) {
            version = set.GetFieldInt("DbVersion");
            result = true;
        }
        set.Close();
        if (version > 21) {
            CSimpleQuerySet minor(db);
            if (minor.Open("select MinorVersion as minVer from CaseInfo", error) && !minor.IsEOF()) {
                minorVersion = minor.GetFieldInt("minVer");
                result = true;
            }
        }
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("KestrinDBVersionCheck: %s", e.Description().c_str());
    } catch (const CCXException& e) {
        LogCXException(e, "KestrinDBVersionCheck", __LINE__);
    } catch (...) {
        LogUnknownException("KestrinDBVersionCheck", __LINE__);
    }
    return result;
}
