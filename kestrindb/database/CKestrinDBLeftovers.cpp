// What killed content writes left in a case's folders (kestrindb/database/CaseLeftovers.h), and
// the case's sweep of them at its open.
#include "kestrindb/database/CaseLeftovers.h"

#include "fileutil/files/CIntentJournal.h"
#include "fileutil/files/TempFile.h"
#include "fileutil/text/GuidText.h"
#include "foundation/files/CStagedFile.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/PubExhibitQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool IsRegular(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Holds the journal at the path that a killed writer left: false when there is none or its
// writer still runs.
bool AdoptLeftJournal(CIntentJournal& journal, const std::string& path)
{
    return IsRegular(path) && journal.Adopt(path);
}

// Whether a row of the Document table names the GUID; true when it cannot be told.
bool RowNames(CKestrinDB& database, const std::string& guid)
{
    CString key(guid.c_str());
    key.MakeLower(); // rows keep their GUIDs in lower case
    CPubExhibitLookupByGUIDQuerySet set(ContentFaceOf(&database), key);
    if (!set.Open(false))
        return true;
    return set.MoveFirst();
}

// The GUID of an exhibit journal "<guid>.pex<suffix>" in the exhibits folder; empty for any
// other name.
std::string GuidOfJournal(const std::string& journal, const std::string& suffix)
{
    const std::string name = fs::path(journal).filename().string();
    const std::string tail = ".pex" + suffix;
    if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return {};
    const std::string guid = name.substr(0, name.size() - tail.size());
    return IsGuidText(guid) && guid.front() != '{' ? guid : std::string();
}

} // namespace

namespace CaseLeftovers {

void FinishExhibitReplacement(const std::string& pex, CKestrinDB* database)
{
    CIntentJournal journal;
    if (!AdoptLeftJournal(journal, ReplacingJournal(pex)))
        return;
    std::error_code ec;
    const std::string aside = AsidePath(pex);
    if (IsRegular(aside)) {
        // The factory renames a new PEX into place only when it is whole.
        if (IsRegular(pex))
            fs::remove(aside, ec);
        else
            fs::rename(aside, pex, ec);
    } else if (database && IsRegular(pex)) {
        const std::string guid = fs::path(pex).stem().string();
        if (!RowNames(*database, guid)) {
            CXLogPPInfoF("The exhibit %s of a killed import has no row: it is removed.", pex.c_str());
            fs::remove(pex, ec);
            CIntentJournal::RemoveRegularFile(database->GetContentPath(CKestrinDataTypes::eOCR, guid));
        }
    }
    journal.Finish();
}

void TakeBackExhibitImport(const std::string& content, const std::string& ocr)
{
    CIntentJournal journal;
    if (!AdoptLeftJournal(journal, ImportingJournal(content)))
        return;
    CIntentJournal::RemoveRegularFile(content);
    CIntentJournal::RemoveRegularFile(ocr);
    journal.Finish();
}

} // namespace CaseLeftovers

// Run by every open of the case: what killed content writes left goes before anything reads it.
void CKestrinDB::TakeBackLeftovers(bool caseFolders)
{
    if (!caseFolders) {
        CTempFolder::RemoveAbandoned();
        return;
    }
    const std::string exhibits = GetExhibitsFolder();
    std::error_code ec;
    if (!exhibits.empty() && fs::is_directory(exhibits, ec)) {
        for (const std::string& found : CIntentJournal::Find(exhibits, ".pex.replacing")) {
            const std::string guid = GuidOfJournal(found, ".replacing");
            if (!guid.empty())
                CaseLeftovers::FinishExhibitReplacement(GetContentPath(CKestrinDataTypes::eDocument, guid), this);
        }
        for (const std::string& found : CIntentJournal::Find(exhibits, ".pex.importing")) {
            const std::string guid = GuidOfJournal(found, ".importing");
            if (!guid.empty())
                CaseLeftovers::TakeBackExhibitImport(GetContentPath(CKestrinDataTypes::eDocument, guid),
                                                     GetContentPath(CKestrinDataTypes::eOCR, guid));
        }
    }
    for (const std::string& folder : {exhibits, GetOCRFolder(), GetTranscriptsFolder(), GetVideoFolder(),
                                      GetResearchFolder(), GetPleadingsFolder(), GetOutlinesFolder()})
        if (!folder.empty())
            CStagedFile::RemoveAbandoned(folder);
    CTempFolder::RemoveAbandoned();
}
