/*
 * Turns the difference between two sorted id lists into removals and additions. UpdateSearchFiles
 * takes the kinds of kKinds in turn through SyncContentKind, which reads both lists before it
 * changes anything, removes during the walk and writes the additions after it. Annotation comments
 * and key facts are removed through RemoveContent, which also sends an event; other kinds go
 * straight to the delegate. Both lists must ascend by id, or the walk would remove and add the
 * wrong rows.
 */
#include "wordindex/tables/CSyncWIDocumentsTable.h"

#include "CorvantisDB/connection/CZelEvent.h"
#include "kestrindb/events/CaseEventPayloads.h"
#include "platform/devkitcx/CCXLogger.h"

using namespace NDocumentsTbl;

// The order matters on failure, as the kinds after a failed one are not reached. The size is fixed
// in the header too, so a new kind changes both places.
const CSyncWIDocumentsTable::SKind CSyncWIDocumentsTable::kKinds[9] = {
    {eTranscript, ".ptx", "transcripts"},
    {eDocumentImages, ".xml", "document images"},
    {eDocument, ".pex", "document content"},
    {eResearch, ".pex", "research content"},
    {eResearchImages, ".xml", "research images"},
    {ePleadingImages, ".xml", "pleading images"},
    {ePleading, ".pex", "pleading content"},
    {eAnnotation, "", "annotation comment"},
    {eKeyFact, "", "key fact"},
};

bool CSyncWIDocumentsTable::SyncContentKind(uint32_t kind, const char* extension, const char* label)
{
    std::vector<std::pair<uint32_t, std::string>> content;
    // A kind that cannot be read must leave here: going on with an empty list would remove all its
    // listed rows.
    if (!m_pContent || !m_pContent->ListContent(kind, content))
        return true;
    TLookupTable<SLookDocIdRow> listed;
    if (!m_pDelegate || !m_pDelegate->GetLocalIds(kind, listed)) {
        CXLOG_REPORT(CXLOG_ERROR, std::string("CQVWordIndexManager::UpdateSearchFiles could not get ") + label +
                                      " from search client.");
        return false;
    }
    const bool announced = kind == eAnnotation || kind == eKeyFact;
    // The additions of the kind are written together after the walk. The walk adds only ids
    // that have no live row, so the announced kinds need no look-up of their own: of an id
    // listed twice only the first is added.
    std::vector<std::pair<uint32_t, std::string>> additions;
    auto add = [&](const std::pair<uint32_t, std::string>& row) {
        if (!announced) {
            additions.emplace_back(row.first, row.second + extension);
            return;
        }
        // Equal ids are neighbours in ascending content, so comparing with the last addition is
        // enough: 4, 4, 7 with none of them listed adds 4 and 7.
        if (!additions.empty() && additions.back().first == row.first)
            return;
        CXLOG_REPORT(CXLOG_DEBUG, "Adding content to word index. WIType: " + std::to_string(kind) +
                                      " DBId: " + std::to_string(row.first));
        additions.emplace_back(row.first, std::string());
    };
    auto remove = [&](uint32_t id) {
        if (announced)
            RemoveContent(id, kind);
        else
            m_pDelegate->RemoveDocument(id, kind);
    };
    // Ends the kind on every way out, exceptions included. It runs after AddDocuments, so the
    // additions fall within the same BeginKind and EndKind as the removals.
    struct SKindChanges {
        IWIContentSource* source;
        ~SKindChanges() { source->EndKind(); }
    } changes{m_pContent};
    m_pContent->BeginKind();
    const uint32_t n = listed.GetCount();
    uint32_t index = 0;
    size_t next = 0;
    // With content 2, 5, 9 and listed 2, 3, 9, 12: 2 matches, 3 is below 5 and is removed, 5 is
    // below 9 and is added, 9 matches. The 12 is left for the loop below.
    while (next < content.size()) {
        const auto& row = content[next];
        if (index >= n) {
            add(row);
            ++next;
            continue;
        }
        const uint32_t id = listed.GetAt(index).Get().localId;
        if (id == row.first) {
            ++index;
            ++next;
        } else if (id < row.first) {
            remove(id);
            ++index;
        } else {
            add(row);
            ++next;
        }
    }
    // The content is used up, so what is still listed has none. With no content at all this
    // removes the whole kind.
    for (; index < n; ++index)
        remove(listed.GetAt(index).Get().localId);
    if (!additions.empty())
        m_pDelegate->AddDocuments(kind, additions);
    return true;
}

void CSyncWIDocumentsTable::AddContent(uint32_t id, uint32_t kind)
{
    // The look-up keeps an item with a live row from getting a second one.
    if (!m_pDelegate || m_pDelegate->IsDocumentIndexed(id, kind))
        return;
    CXLOG_REPORT(CXLOG_DEBUG, "Adding content to word index. WIType: " + std::to_string(kind) +
                                  " DBId: " + std::to_string(id));
    m_pDelegate->AddDocument(id, kind, "");
}

void CSyncWIDocumentsTable::RemoveContent(uint32_t id, uint32_t kind)
{
    CXLOG_REPORT(CXLOG_DEBUG, "Removing content from word index. WIType: " + std::to_string(kind) +
                                  " DBId: " + std::to_string(id));
    if (m_pDelegate)
        m_pDelegate->RemoveDocument(id, kind);
    // Sent once per call, whatever the delegate answered. During a kind's walk it goes out before
    // EndKind.
    CWordIndexEvent event(CWordIndexEvent::kClass, 9);
    SendEvent(event);
}

bool CSyncWIDocumentsTable::UpdateSearchFiles()
{
    for (const SKind& k : kKinds)
        if (!SyncContentKind(k.kind, k.extension, k.label))
            return false;
    // Item notes get no rows here; those whose note is gone are marked removed. The outcome
    // does not stop the synchronisation.
    if (m_pContent)
        m_pContent->MarkGoneItemNotes();
    return true;
}
