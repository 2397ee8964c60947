// The word-wheel queries of a client: a document's word wheel, its rows written as a result set,
// and a word's text.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/client/SearchSteps.h"

#include "platform/win/Windows1252.h"

#include <memory>

using namespace SearchSteps;

namespace {

// Put into each result row made from a word wheel, so those rows cannot be told apart by their
// word id.
constexpr uint32_t kWheelWordId = 1000;

} // namespace

// Turns a type and local id into a document id. A document that is not found is no error: the
// result is ESCR_OK with found false and docId left as it was, so callers must test both.
ESCResult CSearchClient::ResolveDocId(uint32_t type, uint32_t localId, uint32_t& docId, bool& found)
{
    found = false;
    std::unique_ptr<IDocumentsTableSet> set(m_pDelegate->CreateDocumentsTableSet());
    if (!set)
        return ESCR_DB_QUERY_FAILED;
    const ESCResult result = m_pDelegate->OpenIndexedDocument(set.get(), type, localId);
    if (result != ESCR_OK)
        return result;
    if (set->GetCount() == 0 || !set->MoveFirst() || !set->IsValid())
        return ESCR_OK;
    docId = set->GetDocId();
    found = true;
    return ESCR_OK;
}

// Fills both tables or neither, and both must be empty on entry. A document that is not found
// gives ESCR_OK with both still null.
ESCResult CSearchClient::GetWordWheel(uint32_t type, uint32_t localId,
                                      std::shared_ptr<TLookupTable<SWordWheelRowEx>>& wheel,
                                      std::shared_ptr<TLookupTable<char>>& names, bool copyToHeap)
{
    if (wheel || names) {
        SEARCH_REPORT(CXLOG_ERROR, "pResultSet and pNameSet must be null in this implementation of CSearchCX.");
        return ESCR_INVALID_ARGUMENT;
    }
    CSearchMutexHold hold(m_mutex);
    if (!IsOpen())
        return ESCR_DB_NOT_OPEN;
    InitSearch();
    uint32_t docId = 0;
    bool found = false;
    if (ESCResult r = ResolveDocId(type, localId, docId, found); r != ESCR_OK || !found)
        return r;
    wheel = GetWordWheelResultSet(docId, copyToHeap);
    if (!wheel) {
        SEARCH_REPORT(CXLOG_ERROR, "Failed to get word wheel result set.");
        return ESCR_NO_RESULT_SET;
    }
    names = GetWordWheelNamesResultSet(docId, copyToHeap);
    if (!names) {
        // Taken back so that the caller never holds a wheel without its names.
        wheel.reset();
        SEARCH_REPORT(CXLOG_ERROR, "Failed to get word wheel name result set.");
        return ESCR_NO_RESULT_SET;
    }
    return ESCR_OK;
}

ESCResult CSearchClient::SearchFromWheel(TLookupTable<SWordWheelRowEx>* wheel, uint32_t first, uint32_t count,
                                         uint32_t type, CSearchResultSet* results)
{
    if (!results) {
        SEARCH_REPORT(CXLOG_ERROR, "CSearchClient::SearchFromWheel - NULL CSearchResultSet");
        return ESCR_NO_RESULT_SET;
    }
    if (!IsOpen()) {
        SEARCH_REPORT(CXLOG_ERROR, "CSearchClient::SearchFromWheel - ESCR_DB_NOT_OPEN");
        return ESCR_DB_NOT_OPEN;
    }
    InitSearch();
    const ESCResult result = WriteWheelResultSet(wheel, first, count, type, results);
    if (result != ESCR_OK)
        SEARCH_REPORT(CXLOG_ERROR,
                      Formatted("CSearchClient::SearchFromWheel - Error returned from call to WriteResultSet - %d", result));
    return result;
}

// Appends up to count wheel rows, starting at first, to the result file. A null wheel or a first
// row past the end gives ESCR_OK with nothing added.
ESCResult CSearchClient::WriteWheelResultSet(TLookupTable<SWordWheelRowEx>* wheel, uint32_t first, uint32_t count,
                                             uint32_t type, CSearchResultSet* results)
{
    if (!results->OpenAppendIn(m_fileCache.ResultFolder(), results->GetName()))
        return ESCR_NO_RESULT_SET;
    TRowPtr<SWordWheelRowEx> current = wheel ? wheel->GetAt(first) : TRowPtr<SWordWheelRowEx>();
    if (!current)
        return ESCR_OK;
    // An in-memory wheel tells each row's document; a document's own wheel is all one
    // document's, found by the caller's type and the row's LocalId.
    auto* telling = dynamic_cast<CMemWordWheelResultSet*>(wheel);
    uint32_t docId = 0;
    uint32_t docType = type;
    if (telling && telling->GetDocIdAt(first, docId)) {
        docType = WheelRowDocType(current.Get());
    } else {
        // Cleared so that the loop also stops asking for a document per row and keeps the one
        // found here.
        telling = nullptr;
        bool found = false;
        if (ResolveDocId(type, current.Get().localId, docId, found) != ESCR_OK || !found)
            return ESCR_DB_QUERY_FAILED;
    }
    SWordWheelRowEx previous = current.Get();
    for (uint32_t k = 0; k < count && current; ++k) {
        const SWordWheelRowEx wheelRow = current.Get();
        // The document is asked for again only where the local id or type changes from the row
        // before; the first row's was found above.
        if (telling && k > 0 &&
            (wheelRow.localId != previous.localId || WheelRowDocType(wheelRow) != WheelRowDocType(previous))) {
            docType = WheelRowDocType(wheelRow);
            // Ends the copying without an error; the rows already appended stay.
            if (!telling->GetDocIdAt(first + k, docId))
                break;
        }
        previous = wheelRow;
        SResultSetRow row;
        row.wordId = kWheelWordId;
        // Holds the document id only while HitRange works on the row; the wheel row's local id
        // replaces it afterwards, so the order of these steps matters.
        row.localId = docId;
        row.docType = static_cast<uint16_t>(docType);
        row.page = wheelRow.page;
        row.start = wheelRow.position;
        row.place = wheelRow.place;
        HitRange(row, row.rangeStart, row.rangeEnd);
        row.localId = wheelRow.localId;
        if (!results->Append(row))
            return ESCR_WRITE_FAILED;
        // Added up in 64 bits, as a 32-bit sum would wrap to 0 and carry on from the start of the
        // wheel.
        if (uint64_t(first) + k + 1 > UINT32_MAX)
            break;
        current = wheel->GetAt(first + k + 1);
    }
    results->ReopenReadWrite();
    return ESCR_OK;
}

// Looks through the text rows one by one, since they are not reached by word id, and returns the
// text as UTF-8. An unknown id or tables that are not loaded give an empty string.
std::string CSearchClient::GetWordText(uint32_t wordId)
{
    InitSearch();
    CSearchMutexHold hold(m_mutex);
    if (!m_textLookup || !m_textWords)
        return std::string();
    const uint32_t n = m_textLookup->GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        const SLookTextRow row = m_textLookup->GetAt(i).Get();
        if (row.wordId == wordId)
            return Windows1252ToUtf8(TextAt(*m_textWords, row.textOffset));
    }
    return std::string();
}
