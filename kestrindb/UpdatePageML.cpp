#include "kestrindb/UpdatePageML.h"

#include "kestrindb/CQVWordIndexDBDelegate.h"
#include "kestrindb/IKestrinDB.h"
#include "kestrindb/KestrinDataTypes.h"
#include "kestrindb/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
// The row's content name, and whether it is a text item whose file is to be opened; false
// (logged) for a row that cannot be read, which the pass then leaves out.
bool ReadRow(const ado::RowTable::Row& row, std::string& name, bool& text)
{
    try {
        name = row.at(0).IsNullOrEmpty() ? std::string() : row.at(0).ToString();
        // Image items have no text to mark up: their files are never opened.
        text = row.at(1).IsNullOrEmpty() || !row.at(1).ToBool();
        return true;
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Skipped an unreadable content row (" + name + "): " + e.Description());
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Skipped an unreadable content row (" + name + "): " + e.what());
    }
    return false;
}
} // namespace

bool UpdatePageML::Pass(const char* logText, const std::string& sql, int dataType)
{
    CXLOG_REPORT(CXLOG_INFO, logText);
    ado::ResultSet rows;
    std::string error;
    if (!m_db.QueryRows(sql, {}, rows, &error)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to read the content rows for the page markup: " + error);
        return false;
    }
    for (const auto& row : rows.rows) {
        std::string name;
        bool text = false;
        if (!ReadRow(row, name, text) || !text)
            continue;
        std::string path;
        // One file that cannot be regenerated never ends the pass, whatever it raises.
        try {
            path = m_db.GetContentPath(dataType, name);
            std::unique_ptr<KestrinCaseUpgrade::ICaseContentIndexer> indexer = m_context.NewContentIndexer();
            if (!path.empty() && indexer && indexer->Open(path, true, false))
                continue;
        } catch (const ado::ComError& e) {
            CXLOG_REPORT(CXLOG_ERROR, "Page markup of " + name + " raised: " + e.Description());
        } catch (const std::exception& e) {
            CXLOG_REPORT(CXLOG_ERROR, "Page markup of " + name + " raised: " + std::string(e.what()));
        }
        CXLOG_REPORT(CXLOG_ERROR, "failed to fix pex file: " + path);
    }
    if (m_pProgress)
        m_pProgress->StepProgress(1);
    return !rows.rows.empty();
}

int UpdatePageML::DoUpdate()
{
    const std::string notImage = " WHERE IsImage = " + m_db.GetDialect().BoolLiteral(false);
    Pass("Regenerate PageML for Pleading VT PEX files.", "SELECT GUID, IsImage FROM Pleading" + notImage,
         CKestrinDataTypes::ePleading);
    Pass("Regenerate PageML for Document VT PEX files.", "SELECT GUID, IsImage FROM Document",
         CKestrinDataTypes::eDocument);
    const bool rebuild = Pass("Regenerate PageML for Research VT PEX files.",
                              "SELECT GUID, IsImage FROM Research" + notImage, CKestrinDataTypes::eResearch);
    if (m_pProgress)
        m_pProgress->SetStatus("Marking Word Index to be Rebuilt");
    if (rebuild) {
        CXLOG_REPORT(CXLOG_INFO, "Mark the word Index to be rebuilt.");
        // Cases this old predate the word wheel's build id, which the active build is read and
        // written with; the later step that adds it finds it there.
        m_db.EnsureNumberColumn(KestrinSchema::WIBUILDINFO, 2, 0);
        CQVWordIndexDBDelegate delegate(&m_db);
        uint32_t build = 0, wheel = 0, status = 0;
        if (delegate.GetActiveBuildID(build, wheel, status) != 0 || !delegate.ForceActiveBuildID(build, wheel, true, 6))
            CXLOG_REPORT(CXLOG_ERROR, "Failed to mark the word index to be rebuilt");
    }
    return 1;
}
