/*
 * Turns counts of documents, pages and merge rows into two positions out of 10000 and sends them,
 * with the status and detail lines, to the progress sink. Positions reach the sink through the
 * private Step alone, which also records its cancel answer. StartFiles, StartFile and StartMerge
 * set the counters that the step calls read, so each must come before its steps. Without a sink
 * the counters still run and nothing is ever cancelled.
 */
#include "wordindex/indexing/CBuildProgressWrap.h"

#include <charconv>
#include <cstdio>

namespace {

// A single-precision quotient times the factor, truncated towards zero. A count of 0 in all
// gives 0 rather than a quotient that is no number.
int Share(float factor, uint32_t done, uint32_t all)
{
    if (all == 0)
        return 0;
    // With a factor of 8000, 1 done of 3 gives 2666.
    return static_cast<int>(factor * (static_cast<float>(done) / static_cast<float>(all)));
}

} // namespace

CBuildProgressWrap::CBuildProgressWrap(CBuildProgress* sink, bool manage) : m_pSink(sink), m_bManage(manage)
{
    // Without manage the sink gets no Start, Complete or Stop from here, so its owner has to send
    // them.
    if (m_bManage && m_pSink) {
        m_pSink->Start(0, 10000);
        Status("Initializing files...");
        Detail("");
    }
}

CBuildProgressWrap::~CBuildProgressWrap()
{
    if (m_bManage && m_pSink) {
        if (!m_bCancelled)
            m_pSink->Complete();
        m_pSink->Stop(m_bCancelled);
    }
}

bool CBuildProgressWrap::Step(int filePosition, int overallPosition)
{
    if (m_pSink) {
        // Starts as false because a sink may leave it untouched, as the base class does, and that
        // means go on.
        bool cancelled = false;
        m_pSink->Step(filePosition, overallPosition, cancelled);
        m_bCancelled = cancelled;
    }
    return !m_bCancelled;
}

void CBuildProgressWrap::Status(const std::string& text)
{
    m_strStatus = text;
    if (m_pSink)
        m_pSink->SetStatus(m_strStatus);
}

void CBuildProgressWrap::Detail(const std::string& text)
{
    m_strDetail = text;
    if (m_pSink)
        m_pSink->SetDetail(m_strDetail);
}

bool CBuildProgressWrap::StartFiles(uint32_t documents)
{
    m_nDocumentsDone = 0;
    m_nDocuments = documents;
    Status("Indexing files...");
    Detail("");
    return Step(0, 1000);
}

bool CBuildProgressWrap::StartFile(uint32_t pages)
{
    m_nPages = pages;
    m_nPagesDone = 0;
    if (m_nDocuments > 1) {
        char text[64];
        std::snprintf(text, sizeof text, "Indexing file (%lu of %lu)", static_cast<unsigned long>(m_nDocumentsDone + 1),
                      static_cast<unsigned long>(m_nDocuments));
        Status(text);
    } else {
        Status("Indexing file");
    }
    Detail("Loading document into memory ...");
    // Documents share the 8000 between 1000 and 9000: with 1 of 4 done, the second starts at 3000.
    return Step(0, 1000 + Share(8000.0f, m_nDocumentsDone, m_nDocuments));
}

bool CBuildProgressWrap::StepPage()
{
    char text[40];
    std::snprintf(text, sizeof text, "Page Count: %d", static_cast<int>(m_nPagesDone + 1));
    Detail(text);
    // The count is tested before it grows, so pages 1, 11, 21 and so on reach the sink. The pages
    // between answer true without asking it.
    if (m_nPagesDone % 10 != 0) {
        ++m_nPagesDone;
        return true;
    }
    // The file's share f, then the document's share of the overall 8000 as f / documents.
    const float f = m_nPages ? static_cast<float>(m_nPagesDone) / static_cast<float>(m_nPages) : 0.0f;
    // With page 11 of 40 in the second of 4 documents, f is 0.25: the file stands at 2500, the
    // whole at 1000 + 500 + 2000 = 3500.
    const int filePosition = static_cast<int>(10000.0f * f);
    const int inDocument = m_nDocuments ? static_cast<int>(8000.0f * f / static_cast<float>(m_nDocuments)) : 0;
    const bool go = Step(filePosition, 1000 + inDocument + Share(8000.0f, m_nDocumentsDone, m_nDocuments));
    ++m_nPagesDone;
    return go;
}

bool CBuildProgressWrap::EndFile()
{
    // Sends no position; the next StartFile or FinishFiles shows the gain.
    ++m_nDocumentsDone;
    return !m_bCancelled;
}

bool CBuildProgressWrap::FinishFiles() { return Step(10000, 9000); }

void CBuildProgressWrap::ShowDetail(const std::string& text) { Detail(text); }

bool CBuildProgressWrap::StartMerge(uint32_t rows)
{
    m_nMergeRowsDone = 0;
    m_nMergeRows = rows;
    Status("Merging index files...");
    Detail("");
    return Step(0, 9000);
}

bool CBuildProgressWrap::StepMergeRow()
{
    // Once a word: formatted by hand, snprintf costs more than the rest of the step.
    char text[40] = "Row: ";
    *std::to_chars(text + 5, text + sizeof text - 1, static_cast<int>(m_nMergeRowsDone)).ptr = '\0';
    Detail(text);
    if (m_nMergeRowsDone % 250 != 0) {
        ++m_nMergeRowsDone;
        return true;
    }
    // The merge fills 9000 to 9900: row 250 of 1000 gives 2500 and 9225.
    const bool go = Step(Share(10000.0f, m_nMergeRowsDone, m_nMergeRows), 9000 + Share(900.0f, m_nMergeRowsDone, m_nMergeRows));
    ++m_nMergeRowsDone;
    return go;
}

bool CBuildProgressWrap::FinishMerge()
{
    const bool go = Step(10000, 9900);
    Status("Optimizing index...");
    Detail("");
    return go;
}
