/*
 * Connects a content wizard's property definitions to its sheet and content processor, and creates
 * the two load-file pages on demand.
 */
#include "wizard/pages/CContentWizardLogic.h"

#include "wizard/pages/CLoadFileDelimFieldsPgLogic.h"
#include "wizard/pages/CLoadFileMapFieldsPgLogic.h"

CContentWizardLogic::CContentWizardLogic(IContentPropertySettings* settings,
                                         std::shared_ptr<IItemDataGroupDlgFn> groupFn,
                                         std::shared_ptr<ICustPropDefCollection> custPropDefs)
    : CWizardSheetLogic(m_contentProcessor, settings, std::move(groupFn)), m_pCustPropDefs(std::move(custPropDefs))
{
    SetCustPropDefs(m_pCustPropDefs);
    // The processor gets a plain pointer, while m_pCustPropDefs holds shared ownership of the
    // collection.
    m_contentProcessor.SetCustPropDefs(m_pCustPropDefs.get());
}

void CContentWizardLogic::CreateLoadFilePages()
{
    // Existing pages are kept, so a repeated call does not lose their state.
    if (!m_pDelimPage)
        m_pDelimPage = std::make_shared<CLoadFileDelimFieldsPgLogic>();
    if (!m_pMapPage)
        m_pMapPage = std::make_shared<CLoadFileMapFieldsPgLogic>(m_pCache, m_pController, m_bCharacterOption,
                                                                 m_pCustPropDefs.get(), m_bKeyFactMode);
}

CLoadFileDelimFieldsPgLogic* CContentWizardLogic::GetDelimiterPage() const
{
    // Null when the page has not been created or is of another type.
    return dynamic_cast<CLoadFileDelimFieldsPgLogic*>(m_pDelimPage.get());
}

CLoadFileMapFieldsPgLogic* CContentWizardLogic::GetMappingPage() const
{
    return dynamic_cast<CLoadFileMapFieldsPgLogic*>(m_pMapPage.get());
}
