#pragma once
// The window of the transcript link page (CTranscriptLinkPageLogic): the check-box list of the
// case's transcripts under the column "Transcripts".
#include "wizard/pages/CTranscriptLinkPageLogic.h"
#include "wizard/wx/sheet/CWizardPageWnd.h"

class CCheckboxSelectionListCtrlEx;

class CTranscriptLinkPage : public CWizardPageWnd {
public:
    CTranscriptLinkPage(wxWindow* book, const std::shared_ptr<CTranscriptLinkPageLogic>& logic);
    CCheckboxSelectionListCtrlEx* List() const { return m_list; }

protected:
    void Update() override;

private:
    CTranscriptLinkPageLogic& Page() const { return static_cast<CTranscriptLinkPageLogic&>(Logic()); }

    CCheckboxSelectionListCtrlEx* m_list;
    bool m_bFilled = false;
};
