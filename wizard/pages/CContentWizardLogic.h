#pragma once
// What the five content wizards share above the sheet: their content processor (made before the
// sheet that holds a reference to it), their custom property definitions, the load-file pages
// they make and the typed access to them.
#include "wizard/loadfile/CLoadFileContentProcessor.h"
#include "wizard/sheet/CWizardSheetLogic.h"

#include <memory>

class CLoadFileDelimFieldsPgLogic;
class CLoadFileMapFieldsPgLogic;

struct CContentProcessorHolder {
    CLoadFileContentProcessor m_contentProcessor;
};

class CContentWizardLogic : protected CContentProcessorHolder, public CWizardSheetLogic {
public:
    CContentWizardLogic(IContentPropertySettings* settings, std::shared_ptr<IItemDataGroupDlgFn> groupFn,
                        std::shared_ptr<ICustPropDefCollection> custPropDefs);

    CLoadFileDelimFieldsPgLogic* GetDelimiterPage() const;
    CLoadFileMapFieldsPgLogic* GetMappingPage() const;

protected:
    // The delimiter page, and the mapping page with the wizard's persons, when absent.
    void CreateLoadFilePages() override;

    std::shared_ptr<ICustPropDefCollection> m_pCustPropDefs;
    ICharacterCache* m_pCache = nullptr;
    ICharacterCtlr* m_pController = nullptr;
    bool m_bCharacterOption = false;
    bool m_bKeyFactMode = false;
};
