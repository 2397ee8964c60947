#pragma once
// The older files count transcript lines absolutely from 0; this system places them by page and
// line. 25 lines a page, the first page numbered 1.
#include "transcripts/file/CTranscriptPoint.h"

class CQVtoZELCoordinateTranslator {
public:
    virtual ~CQVtoZELCoordinateTranslator() = default;

    // page = first page + line / lines per page - 1, line = line % lines per page + 1.
    CTranscriptPoint ToPoint(int lineNumber, int column) const;
    // Both ends converted, the smaller packed point the start.
    void ToRange(int firstLine, int firstColumn, int secondLine, int secondColumn, CTranscriptRange& range) const;

    int m_nLinesPerPage = 25;
    int m_nFirstPage = 1;
};
