#include "wizard/pages/CDataImportWizardLogic.h"

#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"
#include "wizard/pages/CPubDataImportFileSelectWizPageLogic.h"
#include "wizard/pages/CTranscriptLinkPageLogic.h"

CDataImportWizardLogic::CDataImportWizardLogic(IContentPropertySettings* settings,
                                               std::shared_ptr<IItemDataGroupDlgFn> groupFn, ICharacterCache* cache,
                                               ICharacterCtlr* controller, bool characterOption, bool batch,
                                               std::shared_ptr<ICustPropDefCollection> custPropDefs)
    : CContentWizardLogic(settings, std::move(groupFn), std::move(custPropDefs)), m_bBatch(batch)
{
    m_pCache = cache;
    m_pController = controller;
    m_bCharacterOption = characterOption;
}

CDataImportWizardLogic::CDataImportWizardLogic(IContentPropertySettings* settings, const char* autoLoadFile,
                                               const char* configFile, std::shared_ptr<IItemDataGroupDlgFn> groupFn,
                                               ICharacterCache* cache, ICharacterCtlr* controller,
                                               bool characterOption, bool batch,
                                               std::shared_ptr<ICustPropDefCollection> custPropDefs)
    : CDataImportWizardLogic(settings, std::move(groupFn), cache, controller, characterOption, batch,
                             std::move(custPropDefs))
{
    SetAutoLoad(autoLoadFile, configFile);
}

CDataImportWizardLogic::CDataImportWizardLogic(IContentPropertySettings* settings, std::vector<std::string>& files,
                                               std::shared_ptr<IItemDataGroupDlgFn> groupFn, ICharacterCache* cache,
                                               ICharacterCtlr* controller, bool characterOption, bool batch,
                                               std::shared_ptr<ICustPropDefCollection> custPropDefs)
    : CDataImportWizardLogic(settings, std::move(groupFn), cache, controller, characterOption, batch,
                             std::move(custPropDefs))
{
    SetAutoAddFileList(&files);
}

void CDataImportWizardLogic::Init(const std::string& kind, bool hideDestination)
{
    if (!m_pFileSelectPage) {
        if (m_bBatch)
            m_pFileSelectPage = std::make_shared<CPubDataImportFileSelectWizPageLogic>(kind, hideDestination);
        else
            m_pFileSelectPage = std::make_shared<CDataImportFileSelectWizPageLogic>("Document", false);
    }
    if (!m_pPropertiesPage && !PropertyPageOption())
        m_pPropertiesPage = std::make_shared<CDataImportFilePropertiesWizPageLogic>(
            m_pCache, m_pController, m_bCharacterOption, GetDocPropertyOptions());
    CWizardSheetLogic::Init();
}

void CDataImportWizardLogic::OnInitDialog()
{
    CWizardSheetLogic::OnInitDialog();
    // A Vorbex import finishes from the first page.
    if (IsVorbexMode() && Model().End() == CWizardModel::EEnd::Running && Model().Current() == 0)
        if (auto* page = dynamic_cast<CWizardPageLogic*>(PageAt(0))) {
            page->EnableNext(false);
            page->EnableFinish(true);
        }
}

CDataImportFileSelectWizPageLogic* CDataImportWizardLogic::GetFileSelectPropsPage() const
{
    return dynamic_cast<CDataImportFileSelectWizPageLogic*>(m_pFileSelectPage.get());
}

CDataImportFilePropertiesWizPageLogic* CDataImportWizardLogic::GetPropsPage() const
{
    return dynamic_cast<CDataImportFilePropertiesWizPageLogic*>(m_pPropertiesPage.get());
}

void CDataImportWizardLogic::SetTypeList(std::vector<std::string> types)
{
    if (CDataImportFilePropertiesWizPageLogic* page = GetPropsPage())
        page->SetTypeList(types);
}

void CDataImportWizardLogic::SetCategorylist(std::vector<SCommonNavigationCateogry> categories)
{
    if (CDataImportFileSelectWizPageLogic* page = GetFileSelectPropsPage())
        page->SetCategoryList(categories);
}

void CDataImportWizardLogic::SetCategoryInCmb(const std::string& name)
{
    if (CDataImportFileSelectWizPageLogic* page = GetFileSelectPropsPage())
        page->SetCategoryInCmb(name);
}

CPubDataImportWizardLogic::CPubDataImportWizardLogic(IContentPropertySettings* settings, ICharacterCache* cache,
                                                     ICharacterCtlr* controller, bool characterOption,
                                                     bool transcriptLinks, int docPropertyOptions)
    : CDataImportWizardLogic(settings, std::make_shared<CNoItemDataGroupDlgFn>(), cache, controller, characterOption,
                             true, nullptr),
      m_bTranscriptLinks(transcriptLinks), m_nDocPropertyOptions(docPropertyOptions)
{
}

void CPubDataImportWizardLogic::Init(bool hideDestination)
{
    if (m_bTranscriptLinks && !m_pTranscriptPage)
        m_pTranscriptPage = std::make_shared<CTranscriptLinkPageLogic>();
    CDataImportWizardLogic::Init("Document", hideDestination);
}

CTranscriptLinkPageLogic* CPubDataImportWizardLogic::GetTransLinkPage() const
{
    return dynamic_cast<CTranscriptLinkPageLogic*>(m_pTranscriptPage.get());
}

void CPubDataImportWizardLogic::SetAuthorList(std::vector<std::string> authors)
{
    if (CDataImportFilePropertiesWizPageLogic* page = GetPropsPage())
        page->SetAuthorList(authors);
}

void CPubDataImportWizardLogic::SetRecipientList(std::vector<std::string> recipients)
{
    if (CDataImportFilePropertiesWizPageLogic* page = GetPropsPage())
        page->SetRecipientList(recipients);
}

void CPubDataImportWizardLogic::SetTranscriptList(std::vector<std::string> names)
{
    if (CTranscriptLinkPageLogic* page = GetTransLinkPage(); page && names.size() >= 2)
        page->SetTranscriptList(names);
}

void CPubDataImportWizardLogic::SetTranscriptIDList(std::vector<std::string> ids)
{
    if (CTranscriptLinkPageLogic* page = GetTransLinkPage(); page && ids.size() >= 2)
        page->SetTranscriptIDList(ids);
}
