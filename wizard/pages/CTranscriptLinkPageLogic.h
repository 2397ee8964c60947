#pragma once
// The published wizard's last page: the transcripts of the case in a check-box list; each
// checked transcript's identifier is linked to every finished record.
#include "wizard/sheet/CWizardPageLogic.h"

#include <string>
#include <vector>

class CTranscriptLinkPageLogic : public CWizardPageLogic {
public:
    enum : unsigned { kTemplate = 10801, kList = 4062 };

    CTranscriptLinkPageLogic();
    void OnInitPage() override;
    void OnPageActivated() override;
    bool OnWizardFinish() override;

    void SetTranscriptList(const std::vector<std::string>& names) { m_vecNames = names; }
    void SetTranscriptIDList(const std::vector<std::string>& ids) { m_vecIds = ids; }
    const std::vector<std::string>& Names() const { return m_vecNames; }
    const std::vector<std::string>& Ids() const { return m_vecIds; }
    // The list's rows and their ticks.
    size_t RowCount() const { return m_vecChecked.size(); }
    void SetChecked(size_t row, bool checked);
    bool IsChecked(size_t row) const { return row < m_vecChecked.size() && m_vecChecked[row]; }

private:
    std::vector<std::string> m_vecNames, m_vecIds;
    std::vector<bool> m_vecChecked;
};
