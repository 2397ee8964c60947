/*
 * Splits an absolute line number into page and line by division and remainder, and orders two such
 * points into a range.
 */
#include "legacyimport/alignment/CQVtoZELCoordinateTranslator.h"

CTranscriptPoint CQVtoZELCoordinateTranslator::ToPoint(int lineNumber, int column) const
{
    const int perPage = m_nLinesPerPage > 0 ? m_nLinesPerPage : 25;
    const int page = m_nFirstPage + lineNumber / perPage - 1;
    const int line = lineNumber % perPage + 1;
    return CTranscriptPoint(static_cast<unsigned>(page), static_cast<unsigned>(line), static_cast<unsigned>(column));
}

void CQVtoZELCoordinateTranslator::ToRange(int firstLine, int firstColumn, int secondLine, int secondColumn,
                                          CTranscriptRange& range) const
{
    range.SetOrdered(ToPoint(firstLine, firstColumn), ToPoint(secondLine, secondColumn));
}
