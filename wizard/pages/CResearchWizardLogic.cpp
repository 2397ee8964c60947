/*
 * Sets up three import wizards by choosing their pages. Each Init makes pages that are not already
 * set; the research and pleading ones then leave the rest to the sheet's Init, while the key-fact
 * one builds its page list itself. Each OnInitDialog runs the base first and then VorbexStart,
 * which can turn the first page into the finishing one. The research type and author lists go
 * through GetPropsPage to the property page, so they need that page to exist.
 */
#include "wizard/pages/CResearchWizardLogic.h"

#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"
#include "wizard/pages/CKeyFactOpenFilePageLogic.h"
#include "wizard/pages/CLoadFileDelimFieldsPgLogic.h"
#include "wizard/pages/CLoadFileMapFieldsPgLogic.h"
#include "wizard/pages/CPubDataImportFileSelectWizPageLogic.h"

namespace {
// In Vorbex mode the first page finishes the import.
void VorbexStart(CWizardSheetLogic& sheet)
{
    // The base OnInitDialog has already run here, so a wizard that has ended or moved past its
    // first page keeps its buttons as they are.
    if (sheet.IsVorbexMode() && sheet.Model().End() == CWizardModel::EEnd::Running && sheet.Model().Current() == 0)
        if (auto* page = dynamic_cast<CWizardPageLogic*>(sheet.PageAt(0))) {
            // The order matters for the default button: both calls ask for one, and Finish must
            // ask last. Starting from Back and Next (3), the bits go to 1 and then to 5.
            page->EnableNext(false);
            page->EnableFinish(true);
        }
}
} // namespace

CResearchWizardLogic::CResearchWizardLogic(IContentPropertySettings* settings,
                                           std::shared_ptr<IItemDataGroupDlgFn> groupFn, bool batch,
                                           std::shared_ptr<ICustPropDefCollection> custPropDefs)
    : CContentWizardLogic(settings, std::move(groupFn), std::move(custPropDefs)), m_bBatch(batch)
{
}

CResearchWizardLogic::CResearchWizardLogic(IContentPropertySettings* settings, const std::vector<std::string>& files,
                                           std::shared_ptr<IItemDataGroupDlgFn> groupFn, bool batch,
                                           std::shared_ptr<ICustPropDefCollection> custPropDefs)
    : CResearchWizardLogic(settings, std::move(groupFn), batch, std::move(custPropDefs))
{
    if (m_bBatch) {
        // The paths are copied into the member and its address is handed on, so the list lives as
        // long as the wizard, not just as long as the caller's vector.
        m_vecAutoAdd = files;
        SetAutoAddFileList(&m_vecAutoAdd);
    } else {
        for (const std::string& file : files)
            GetAddImportData().AddFileName(file);
    }
}

CResearchWizardLogic::CResearchWizardLogic(IContentPropertySettings* settings, const char* autoLoadFile,
                                           const char* configFile, std::shared_ptr<IItemDataGroupDlgFn> groupFn,
                                           bool batch, std::shared_ptr<ICustPropDefCollection> custPropDefs)
    : CResearchWizardLogic(settings, std::move(groupFn), batch, std::move(custPropDefs))
{
    SetAutoLoad(autoLoadFile, configFile);
}

void CResearchWizardLogic::Init()
{
    if (!m_pFileSelectPage) {
        if (m_bBatch)
            m_pFileSelectPage = std::make_shared<CResearchBatchFileSelectWizPageLogic>();
        else
            m_pFileSelectPage = std::make_shared<CResearchFileSelectWizPageLogic>();
    }
    // With PropertyPageOption true no property page is made here, and GetPropsPage then answers
    // null unless a research page was set before.
    if (!m_pPropertiesPage && !PropertyPageOption())
        m_pPropertiesPage = std::make_shared<CDataImportResearchPropertiesPageLogic>();
    CWizardSheetLogic::Init();
}

void CResearchWizardLogic::OnInitDialog()
{
    CWizardSheetLogic::OnInitDialog();
    VorbexStart(*this);
}

CDataImportResearchPropertiesPageLogic* CResearchWizardLogic::GetPropsPage() const
{
    return dynamic_cast<CDataImportResearchPropertiesPageLogic*>(m_pPropertiesPage.get());
}

void CResearchWizardLogic::SetTypeList(std::vector<std::string> types)
{
    // Without a research property page the list is dropped, not kept for later, so call this once
    // Init has made the page.
    if (CDataImportResearchPropertiesPageLogic* page = GetPropsPage())
        page->SetTypeList(types);
}

void CResearchWizardLogic::SetAuthorList(std::vector<std::string> authors)
{
    if (CDataImportResearchPropertiesPageLogic* page = GetPropsPage())
        page->SetAuthorList(authors);
}

void CPleadingsImportWizardLogic::Init(const std::string& kind)
{
    if (!m_pFileSelectPage) {
        // The kind reaches only the batch page; the other first page takes none.
        if (m_bBatch)
            m_pFileSelectPage = std::make_shared<CPubDataImportFileSelectWizPageLogic>(kind, false);
        else
            m_pFileSelectPage = std::make_shared<CPleadingsFileSelectionPageLogic>();
    }
    if (!m_pPropertiesPage && !PropertyPageOption())
        m_pPropertiesPage = std::make_shared<CPleadingsPropsWizPageLogic>(m_pCache, m_pController, m_bCharacterOption);
    CWizardSheetLogic::Init();
}

void CPleadingsImportWizardLogic::OnInitDialog()
{
    CWizardSheetLogic::OnInitDialog();
    VorbexStart(*this);
}

CKeyFactImportWizardLogic::CKeyFactImportWizardLogic(IContentPropertySettings* settings,
                                                     std::shared_ptr<ICustPropDefCollection> custPropDefs)
    : CContentWizardLogic(settings, std::make_shared<CNoItemDataGroupDlgFn>(), std::move(custPropDefs))
{
    m_bKeyFactMode = true;
}

void CKeyFactImportWizardLogic::Init()
{
    GetLoadFileMgr().m_currentLSP.m_textQual.SetDisplayText("\"");
    // A file page that is already set takes the place of the open-file page: m_pOpenFilePage then
    // stays null and the wizard gets the mapping page alone.
    if (!m_pFileSelectPage && !m_pOpenFilePage)
        m_pOpenFilePage = std::make_shared<CKeyFactOpenFilePageLogic>();
    CreateLoadFilePages();
    // Empties the sheet first, so that a second Init does not add the same pages twice.
    RemoveAllPages(true);
    if (m_pOpenFilePage)
        AddSheetPage(m_pOpenFilePage);
    AddSheetPage(m_pMapPage);
}

void CKeyFactImportWizardLogic::OnInitDialog()
{
    CWizardSheetLogic::OnInitDialog();
    VorbexStart(*this);
}

CKeyFactOpenFilePageLogic* CKeyFactImportWizardLogic::GetOpenFilePage() const
{
    return dynamic_cast<CKeyFactOpenFilePageLogic*>(m_pOpenFilePage.get());
}
