/*
 * Spreads the progress of builds over several cases across one bar. The case index moves with each
 * new name, Start stores a phase's range, and Step turns both into a position.
 */
#include "qvadmin/cases/CWordIndexProgress.h"

int CWordIndexProgress::BarPosition(int caseIndex, int cases, int position, int low, int high)
{
    // On Windows the share divided by the case count and the phase's range unguarded.
    if (cases <= 0)
        return 0;
    const int64_t share = kWholeRange / cases;
    int64_t pos = caseIndex * share;
    // With 3 cases the share is 3333, so case index 1 at position 50 of 0 to 100 gives 3333 + 1666
    // = 4999.
    if (high != low)
        pos += static_cast<int64_t>(position) * share / (static_cast<int64_t>(high) - low);
    if (pos < 0)
        return 0;
    return pos > kWholeRange ? kWholeRange : static_cast<int>(pos);
}

void CWordIndexProgress::SetCaseName(const std::string& name)
{
    // The first name leaves the index at 0; each later call advances it, even with the same name.
    if (m_bNamed)
        NextCase();
    m_bNamed = true;
    m_strCaseName = name;
}

void CWordIndexProgress::Start(int low, int high)
{
    m_nLow = low;
    m_nHigh = high;
    if (m_bWholeRange)
        m_bar.SetBarRange(0, kWholeRange);
}

void CWordIndexProgress::Step(int phasePosition, int, bool& cancelled)
{
    m_bar.SetBarPos(BarPosition(m_nCaseIndex, m_nCases, phasePosition, m_nLow, m_nHigh));
    m_bar.Pump();
    cancelled = m_bar.IsCancelled();
}

void CWordIndexProgress::SetStatus(const std::string& text)
{
    m_bar.SetStatusLine(m_strCaseName + ":\r\r" + text);
    m_bar.Pump();
}

void CWordIndexProgress::SetDetail(const std::string&)
{
    m_bar.Pump();
}
