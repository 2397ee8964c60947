/*
 * Keeps one tick per transcript name and, on Finish, adds the checked identifiers to the sheet's
 * records. Names and identifiers are matched by row, and OnInitPage sizes the ticks from the
 * names, so the names must be set before it runs.
 */
#include "wizard/pages/CTranscriptLinkPageLogic.h"

#include "wizard/sheet/CWizardSheetLogic.h"

CTranscriptLinkPageLogic::CTranscriptLinkPageLogic()
    : CWizardPageLogic(kTemplate, 3000, "Transcript Files", "Select Transcripts to Link")
{
}

void CTranscriptLinkPageLogic::OnInitPage() { m_vecChecked.assign(m_vecNames.size(), false); }

void CTranscriptLinkPageLogic::SetChecked(size_t row, bool checked)
{
    if (row < m_vecChecked.size())
        m_vecChecked[row] = checked;
}

void CTranscriptLinkPageLogic::OnPageActivated()
{
    SetWizardButtonBits(PSWIZB_BACK | PSWIZB_FINISH);
    Changed();
}

bool CTranscriptLinkPageLogic::OnWizardFinish()
{
    // Rows go from last to first: with rows 0 and 2 checked, row 2 is added first. A row without
    // an identifier is skipped.
    if (CWizardSheetLogic* sheet = Sheet())
        for (size_t row = m_vecChecked.size(); row-- > 0;)
            if (m_vecChecked[row] && row < m_vecIds.size())
                for (CDataImportData& record : sheet->GetData())
                    record.AddTranscriptLinkID(m_vecIds[row]);
    return FinishBase();
}
