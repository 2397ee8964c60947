#include "kestrindb/CQVWordIndexDBDelegate.h"

#include "CorvantisDB/CAutoNumberSuspender.h"
#include "kestrindb/IKestrinDB.h"
#include "kestrindb/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
constexpr long kQueued = 1, kIndexed = 2, kRemoved = 3;
} // namespace

bool CQVWordIndexDBDelegate::RequeueDocument(int32_t localId, int32_t type)
{
    if (!m_pDB || !m_pDB->IsOpen())
        return false;
    ado::ResultSet live;
    std::string error;
    if (!m_pDB->QueryRows("SELECT WIDocId, Name FROM WIDocuments WHERE LocalId = ? AND Type = ? AND (Status = ? OR "
                          "Status = ?)",
                          {_variant_t(static_cast<long>(localId)), _variant_t(static_cast<long>(type)),
                           _variant_t(kIndexed), _variant_t(kQueued)},
                          live, &error) ||
        live.rows.empty())
        return false;
    const _variant_t docId = live.rows[0][0];
    const _variant_t name = live.rows[0][1].IsNullOrEmpty() ? _variant_t("") : live.rows[0][1];
    try {
        CTransaction transaction(m_pDB);
        if (!m_pDB->ExecuteNoRecords("UPDATE WIDocuments SET Status = ? WHERE WIDocId = ?",
                                     {_variant_t(kRemoved), docId}, &error) ||
            !m_pDB->ExecuteNoRecords("INSERT INTO WIDocuments (LocalId, Type, Status, Name) VALUES (?, ?, ?, ?)",
                                     {_variant_t(static_cast<long>(localId)), _variant_t(static_cast<long>(type)),
                                      _variant_t(kQueued), name},
                                     &error)) {
            CXLogPPErrorF("CQVWordIndexDBDelegate::RequeueDocument: %s", error.c_str());
            return false;
        }
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CQVWordIndexDBDelegate::RequeueDocument: %s", e.Description().c_str());
        return false;
    }
}

int CQVWordIndexDBDelegate::GetActiveBuildID(uint32_t& build, uint32_t& wordWheel, uint32_t& status)
{
    ado::ResultSet rows;
    std::string error;
    if (!m_pDB || !m_pDB->QueryRows("SELECT BuildId, Status, WordWheelBuildId FROM WIBuildInfo WHERE Status = 1 OR "
                                    "Status = 4 OR Status = 5 OR Status = 6 ORDER BY BuildId DESC",
                                    {}, rows, &error)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open query @ CQVWordIndexDBDelegate::GetActiveBuildID");
        return 11;
    }
    if (rows.rows.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to acquire the active build id");
        return 21;
    }
    auto number = [](const _variant_t& v) { return v.IsNullOrEmpty() ? 0u : static_cast<uint32_t>(v.ToInt64()); };
    build = number(rows.rows[0][0]);
    status = number(rows.rows[0][1]);
    wordWheel = number(rows.rows[0][2]);
    return 0;
}

bool CQVWordIndexDBDelegate::ForceActiveBuildID(uint32_t build, uint32_t wordWheel, bool useStatus, uint32_t status)
{
    if (!m_pDB || !m_pDB->IsOpen())
        return false;
    const long stored = useStatus ? static_cast<long>(status) : 1L;
    const _variant_t id(static_cast<long>(build));
    std::string error;
    try {
        CTransaction transaction(m_pDB);
        {
            CAutoNumberSuspender explicitIds(true, m_pDB, KestrinSchema::WIBUILDINFO);
            if (!explicitIds.IsOk()) {
                CXLOG_REPORT(CXLOG_ERROR, "Failed to turn off auto number for WI Build info table.");
                return false;
            }
            _variant_t found;
            bool ok = m_pDB->ExecuteScalar("SELECT COUNT(*) FROM WIBuildInfo WHERE BuildId = ?", {id}, found);
            if (ok && found.ToInt64() > 0)
                ok = m_pDB->ExecuteNoRecords("UPDATE WIBuildInfo SET Status = ? WHERE BuildId = ?",
                                             {_variant_t(stored), id}, &error);
            else if (ok)
                ok = m_pDB->ExecuteNoRecords("INSERT INTO WIBuildInfo (BuildId, Status, WordWheelBuildId) VALUES (?, ?, ?)",
                                             {id, _variant_t(stored), _variant_t(static_cast<long>(wordWheel))}, &error);
            if (!ok) {
                CXLogPPErrorF("CQVWordIndexDBDelegate::ForceActiveBuildID: %s", error.c_str());
                return false;
            }
        }
        if (!m_pDB->ExecuteNoRecords("UPDATE WIBuildInfo SET Status = ? WHERE NOT (BuildId = ?)", {_variant_t(2L), id},
                                     &error)) {
            CXLogPPErrorF("CQVWordIndexDBDelegate::ForceActiveBuildID: %s", error.c_str());
            return false;
        }
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CQVWordIndexDBDelegate::ForceActiveBuildID: %s", e.Description().c_str());
        return false;
    }
}
