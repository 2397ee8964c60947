#pragma once
// Turns the phases of a word-index build into the sink's two positions (the current file and the
// whole build, each 0 to 10000), its status and detail lines and its cancel test. Each operation
// answers false once the sink has said the user cancelled. The overall position runs 1000 at the
// first document, 9000 after the documents, 9900 at "Optimizing index...".
#include "wordindex/indexing/CBuildProgress.h"

#include <cstdint>
#include <string>

class CBuildProgressWrap {
public:
    // With manage the wrapper starts the sink now and ends it when it goes.
    CBuildProgressWrap(CBuildProgress* sink, bool manage);
    virtual ~CBuildProgressWrap();
    CBuildProgressWrap(const CBuildProgressWrap&) = delete;
    CBuildProgressWrap& operator=(const CBuildProgressWrap&) = delete;

    bool StartFiles(uint32_t documents);
    bool StartFile(uint32_t pages);
    // Steps the sink at every tenth page; the detail line shows every page.
    bool StepPage();
    bool EndFile();
    bool FinishFiles();
    void ShowDetail(const std::string& text);
    bool StartMerge(uint32_t rows);
    // Steps the sink at every 250th row.
    bool StepMergeRow();
    bool FinishMerge();

    bool IsCancelled() const { return m_bCancelled; }

private:
    bool Step(int filePosition, int overallPosition);
    void Status(const std::string& text);
    void Detail(const std::string& text);

    CBuildProgress* m_pSink;
    uint32_t m_nMergeRowsDone = 0;
    uint32_t m_nMergeRows = 0;
    uint32_t m_nDocumentsDone = 0;
    uint32_t m_nDocuments = 0;
    uint32_t m_nPagesDone = 0;
    uint32_t m_nPages = 0;
    std::string m_strStatus;
    std::string m_strDetail;
    bool m_bCancelled = false;
    bool m_bManage;
};
