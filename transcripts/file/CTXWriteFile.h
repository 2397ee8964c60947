#pragma once
// The page writer of a converted transcript: writes the body file (its two header words, one
// coded page record per page and, when closed, the page table) that the raw transcript writer
// later turns into the final file. Line kinds are classified as the pages come, the running
// kind carrying over from one page to the next.
#include "foundation/transcript/CPageFileWriter.h"
#include "foundation/transcript/CTranscriptPage.h"

#include <cstdint>

class CTXWriteFile : public QVFC::CPageFileWriter {
public:
    CTXWriteFile() = default;
    // Closes an open file, page table included.
    ~CTXWriteFile() override;

    // Creates the body file anew with its two zero words; the running kind starts at 0.
    bool Open(const char* path);
    // Classifies the page's lines, then stores its body with the printed page number: the given
    // one, or the page's own when the given one is negative.
    bool WritePage(QVFC::CTranscriptPage& page, int pageNumber);
    // Each line's kind from its text and the kind before it.
    virtual void ClassifyLines(QVFC::CTranscriptPage& page);
    // Appends the page table (page count, record offsets, printed numbers) and writes its
    // offset at position 0; false when no file is open or a write fails.
    bool Close();

    bool IsOpen() const { return GetFile() != nullptr; }
    int32_t GetRunningKind() const { return m_runningKind; }

private:
    int32_t m_runningKind = 0;
};
