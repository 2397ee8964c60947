/*
 * Sets a page up once, at its first activation or earlier on demand, and has the sheet complete
 * its records before the base finish.
 */
#include "wizard/sheet/CWizardPageLogic.h"


CWizardPageLogic::CWizardPageLogic(unsigned templateId, unsigned helpTopic, std::string headerTitle,
                                   std::string headerSubtitle)
    : CQVWizardPageLogic(templateId, false), m_nHelpTopic(helpTopic), m_strHeaderTitle(std::move(headerTitle)),
      m_strHeaderSubtitle(std::move(headerSubtitle))
{
}

void CWizardPageLogic::SetHeader(const std::string& title, const std::string& subtitle)
{
    m_strHeaderTitle = title;
    m_strHeaderSubtitle = subtitle;
}

void CWizardPageLogic::EnsureInitialised()
{
    if (m_bInitialised)
        return;
    // Set before the call, so a setup that leads back here does not run twice.
    m_bInitialised = true;
    OnInitPage();
}

bool CWizardPageLogic::OnQueryActivate(CWizardModel& wizard)
{
    EnsureInitialised();
    const bool result = CQVWizardPageLogic::OnQueryActivate(wizard);
    // Called whether the base accepts or refuses.
    Changed();
    return result;
}

bool CWizardPageLogic::FinishBase()
{
    // With no site, or one of another kind, only the base finish runs.
    if (auto* sheet = dynamic_cast<IWizardRecordsSite*>(Site())) {
        sheet->SetGroups();
        sheet->SetDSXLibData();
    }
    return CQVWizardPageLogic::OnWizardFinish();
}

bool CWizardPageLogic::OnWizardFinish() { return FinishBase(); }
