/*
 * Collects exhibits and their text ranges in memory, then turns each range into one entry row.
 * Exhibits are added first, since ranges are attached by list index. OnTranscriptAdded has to come
 * before Write, which takes the transcript id and path from it for the rows and for the display
 * positions.
 */
#include "legacyimport/qvfiles/CQVExhibitCollection.h"

#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptLocationTranslator.h"

void CQVExhibitCollection::Add(const std::string& name, int32_t key)
{
    // Appends without looking for a duplicate; a caller that wants an exhibit once asks Contains
    // first. The position in the list is the index GetName and AddLocation take.
    m_exhibits.push_back({name, key, {}});
}

bool CQVExhibitCollection::Contains(const std::string& name, int32_t key) const
{
    // Key and name must both match, and the name with regard to case; the same name under another
    // key is another exhibit.
    for (const auto& exhibit : m_exhibits)
        if (exhibit.key == key && exhibit.name == name)
            return true;
    return false;
}

std::string CQVExhibitCollection::GetName(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_exhibits.size())
        return {};
    return m_exhibits[static_cast<size_t>(index)].name;
}

void CQVExhibitCollection::AddLocation(int index, const CTranscriptRange& range)
{
    // A range for an index outside the list is dropped silently.
    if (index < 0 || static_cast<size_t>(index) >= m_exhibits.size())
        return;
    m_exhibits[static_cast<size_t>(index)].locations.push_back(range);
}

void CQVExhibitCollection::OnTranscriptAdded(int transcriptId, const std::string& path)
{
    m_nTranscriptId = static_cast<uint32_t>(transcriptId);
    m_strTranscriptPath = path;
}

bool CQVExhibitCollection::Write(CKestrinDB* database)
{
    if (!database)
        return false;
    size_t total = 0;
    for (const auto& exhibit : m_exhibits)
        total += exhibit.locations.size();
    // With no ranges there is nothing to store, and that is a success: the entry table is not even
    // opened.
    if (total == 0)
        return true;
    CBasicEntryQuerySet entries(database);
    if (!entries.OpenForInsert())
        return false;
    // One translator for the transcript serves every location.
    CTranscriptLocationTranslator translator(m_nTranscriptId, m_strTranscriptPath.c_str(), CTXSessionMgr::GetInstance());
    // One entry object serves all rows. The fields set here are common to them; the loop replaces
    // the title, document and positions.
    CEntryData entry;
    entry.m_nType = CEntryDataSuper::kExhibitLinkType;
    entry.m_nTranscriptId = static_cast<int32_t>(m_nTranscriptId);
    entry.m_nAction = kLinkAction;
    entry.m_nParentId = 0;
    // All links or none, and one commit for them.
    CTransaction transaction(database);
    for (const auto& exhibit : m_exhibits) {
        for (const auto& location : exhibit.locations) {
            entry.m_strTitle = CString(exhibit.name.c_str());
            entry.m_nDocumentId = exhibit.key;
            entry.m_nTopPos = static_cast<int32_t>(location.GetStart().GetPacked());
            entry.m_nBottomPos = static_cast<int32_t>(location.GetEnd().GetPacked());
            // A start the transcript cannot place keeps the previous display location.
            CTranscriptPoint display;
            if (translator.Translate(m_nTranscriptId, location.GetStart(), display))
                entry.m_nDisplayPosition = static_cast<int32_t>(display.GetPacked());
            entries.SetEntryData(entry);
            if (!entries.AddNew()) {
                CXLogPPErrorF("Unable to write the exhibit link of '%s' for transcript %u.", exhibit.name.c_str(),
                              m_nTranscriptId);
                // Returning here skips the commit, so the links inserted earlier in this call are
                // given up too.
                return false;
            }
        }
    }
    return transaction.Commit();
}
