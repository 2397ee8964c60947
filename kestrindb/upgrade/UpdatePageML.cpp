#include "kestrindb/upgrade/UpdatePageML.h"

#include "kestrindb/core/CKestrinDBShell.h"
#include "kestrindb/properties/CQVWordIndexDBDelegate.h"
#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/ResearchAdapter.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
namespace KS = KestrinSchema;

// Only the key, the GUID and the image flag: an older case may lack later columns of the
// tables, and the pass needs no more.
const int kDocumentColumns[] = {0, 1, 12};
const SQueryArgs kDocumentArgs{KS::DOCUMENT, kDocumentColumns, 3, 0, nullptr, 0};
const int kPleadingColumns[] = {0, 1, 10};
const SQueryArgs kPleadingArgs{KS::PLEADING, kPleadingColumns, 3, 0, nullptr, 0};
const int kResearchColumns[] = {0, 2, 21};
const SQueryArgs kResearchArgs{KS::RESEARCH, kResearchColumns, 3, 0, nullptr, 0};

// One step of the walk; false (logged with what was read of the row) for a row that cannot be
// read, which the pass then leaves out.
template <class Set, class Step>
bool Guarded(Set& set, Step step)
{
    const CCommonDocumentData* record = set.GetCurrentItem();
    auto name = [record] { return record ? record->GetGuid().str() : std::string(); };
    try {
        if (step())
            return true;
        if (!set.IsEOF())
            CXLOG_REPORT(CXLOG_ERROR, "Skipped an unreadable content row (" + name() + ")");
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Skipped an unreadable content row (" + name() + "): " + e.Description());
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Skipped an unreadable content row (" + name() + "): " + e.what());
    }
    return false;
}
} // namespace

template <class Set>
bool UpdatePageML::Pass(const char* logText, Set& set, int dataType)
{
    CXLOG_REPORT(CXLOG_INFO, logText);
    if (!set.Open(false)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to read the content rows for the page markup");
        return false;
    }
    bool found = false;
    bool loaded = Guarded(set, [&] { return set.MoveFirst(); });
    while (!set.IsEOF()) {
        found = true;
        const CCommonDocumentData* record = set.GetCurrentItem();
        // Image items have no text to mark up: their files are never opened.
        if (loaded && record && !record->IsImage())
            MarkUp(record->GetGuid().str(), dataType);
        loaded = Guarded(set, [&] { return set.MoveNext(); });
    }
    set.Close();
    if (m_pProgress)
        m_pProgress->StepProgress(1);
    return found;
}

void UpdatePageML::MarkUp(const std::string& name, int dataType)
{
    std::string path;
    // One file that cannot be regenerated never ends the pass, whatever it raises.
    try {
        path = m_pCase->GetContentPath(dataType, name);
        std::unique_ptr<KestrinCaseUpgrade::ICaseContentIndexer> indexer = m_context.NewContentIndexer();
        if (!path.empty() && indexer && indexer->Open(path, true, false))
            return;
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Page markup of " + name + " raised: " + e.Description());
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Page markup of " + name + " raised: " + std::string(e.what()));
    }
    CXLOG_REPORT(CXLOG_ERROR, "failed to fix pex file: " + path);
}

int UpdatePageML::DoUpdate()
{
    // One shell over the case for the whole pass.
    CKestrinDBShell shell(KestrinDBOf(&m_db));
    m_pCase = ContentFaceOf(shell.GetDB(IKestrinDBManager::eDefaultUsage));
    if (!m_pCase)
        m_pCase = &m_db;

    CPleadingQuerySet pleadings(m_pCase, kPleadingArgs);
    const CDataRestriction pleadingText(KS::PLEADING, 10, false);
    pleadings.AddModifier(&pleadingText);
    Pass("Regenerate PageML for Pleading VT PEX files.", pleadings, CKestrinDataTypes::ePleading);

    CDocumentQuerySet documents(m_pCase, kDocumentArgs);
    Pass("Regenerate PageML for Document VT PEX files.", documents, CKestrinDataTypes::eDocument);

    CResearchQuerySet research(m_pCase, kResearchArgs);
    const CDataRestriction researchText(KS::RESEARCH, 21, false);
    research.AddModifier(&researchText);
    const bool rebuild = Pass("Regenerate PageML for Research VT PEX files.", research, CKestrinDataTypes::eResearch);

    if (m_pProgress)
        m_pProgress->SetStatus("Marking Word Index to be Rebuilt");
    if (rebuild) {
        CXLOG_REPORT(CXLOG_INFO, "Mark the word Index to be rebuilt.");
        // Cases this old predate the word wheel's build id, which the active build is read and
        // written with; the later step that adds it finds it there.
        m_pCase->EnsureNumberColumn(KestrinSchema::WIBUILDINFO, 2, 0);
        CQVWordIndexDBDelegate delegate(m_pCase);
        uint32_t build = 0, wheel = 0, status = 0;
        if (delegate.GetActiveBuildID(build, wheel, status) != 0 || !delegate.ForceActiveBuildID(build, wheel, true, 6))
            CXLOG_REPORT(CXLOG_ERROR, "Failed to mark the word index to be rebuilt");
    }
    return 1;
}
