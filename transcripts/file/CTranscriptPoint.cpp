/*
 * Moves transcript points and ranges by whole lines and formats points as text. A shift turns page
 * and line into one zero-based line count, adds to it and splits it again, so it crosses page ends
 * by itself. This holds only if the same linesPerPage is used both ways.
 */
#include "transcripts/file/CTranscriptPoint.h"

#include <cstdio>

void CTranscriptPoint::SetFromLinearLine(int linear, int linesPerPage, int column)
{
    if (linesPerPage <= 0 || linear < 0)
        return;
    const unsigned keep = column == -1 ? GetColumn() : static_cast<unsigned>(column);
    Set(static_cast<unsigned>(linear / linesPerPage), static_cast<unsigned>(linear % linesPerPage + 1), keep);
}

bool CTranscriptPoint::ShiftLines(int from, int by, int linesPerPage)
{
    const int linear = GetLinearLine(linesPerPage);
    if (linear < from)
        return false;
    SetFromLinearLine(linear + by, linesPerPage, -1);
    return true;
}

void CTranscriptPoint::Format(std::string& out) const
{
    char text[32];
    std::snprintf(text, sizeof text, "%u:%u:%u", GetPage(), GetLine(), static_cast<unsigned>(GetColumn()));
    out = text;
}

bool CTranscriptRange::ShiftLines(int from, int by, int linesPerPage)
{
    CTranscriptPoint a = m_start;
    CTranscriptPoint b = m_end;
    const bool movedA = a.ShiftLines(from, by, linesPerPage);
    const bool movedB = b.ShiftLines(from, by, linesPerPage);
    // The ends shift separately, so they may change places; SetOrdered puts the smaller first
    // again.
    if (movedA || movedB)
        SetOrdered(a, b);
    return movedA || movedB;
}

void CTranscriptRange::SplitFirstLine(CTranscriptPoint& first, CTranscriptPoint& second, CTranscriptPoint& third,
                                      CTranscriptPoint& fourth) const
{
    // The four points are the start of the first line, the range's start, the last place of the
    // range on that line, and the line's end.
    first = m_start;
    first.SetLineStart();
    second = m_start;
    if (m_end.GetLine() == m_start.GetLine()) {
        third = m_end;
        third.Set(m_end.GetPage(), m_end.GetLine(), static_cast<unsigned>(m_end.GetColumn() - 1));
    } else {
        third = m_start;
        third.SetLineEnd();
    }
    fourth = m_start;
    fourth.SetLineEnd();
}
