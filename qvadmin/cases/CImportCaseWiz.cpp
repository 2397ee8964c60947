/*
 * Holds the single and the batch variant of the three pages side by side and picks between them by
 * one flag in the shared state, set at construction. SetupPages passes the chosen three, in step
 * order, to the sheet's model or to a callback. The pages reach the state and the model through
 * this object, so their button changes have no effect until SetupPages has stored the model.
 */
#include "qvadmin/cases/CImportCaseWiz.h"

#include "qvadmin/base/AdminIds.h"
#include "wizard/sheet/CWizardModel.h"

const CImportCaseWiz::SPageInfo CImportCaseWiz::kSinglePages[3] = {
    {CImportCaseWizPage1Single::kTemplate, "Select the case to import", 40},
    {CImportCaseWizPage2Single::kTemplate, "Select an Owner", 1400},
    {CImportCaseWizPage3Single::kTemplate, "Select the destination location", 1500},
};

const CImportCaseWiz::SPageInfo CImportCaseWiz::kBatchPages[3] = {
    {CImportCaseWizPage1Batch::kTemplate, "List of cases to import", 40},
    {CImportCaseWizPage2Batch::kTemplate, "Select an Owner", 1400},
    {CImportCaseWizPage3Batch::kTemplate, "Select the destination location", 1500},
};

// m_state is declared before the pages, so it is already built when they receive *this, but
// document and batch are filled in only after the page constructors have run.
CImportCaseWiz::CImportCaseWiz(CAdminDoc* doc, const std::string& caption, int firstPage, bool batch)
    : m_strCaption(caption), m_nFirstPage(firstPage), m_page1Single(*this), m_page1Batch(*this), m_page2Single(*this),
      m_page2Batch(*this), m_page3Single(*this), m_page3Batch(*this)
{
    m_state.document = doc;
    m_state.batch = batch;
}

CImportCaseWiz::CImportCaseWiz(CAdminDoc* doc, unsigned captionId, int firstPage, bool batch)
    : CImportCaseWiz(doc, AdminString(captionId), firstPage, batch)
{
}

CImportCaseWizPage* CImportCaseWiz::Page(int step)
{
    // The cast gives both branches the base pointer type. A step outside 0 to 2, such as eRunPage,
    // gives null.
    switch (step) {
    case eSourcePage: return m_state.batch ? static_cast<CImportCaseWizPage*>(&m_page1Batch) : &m_page1Single;
    case eOwnerPage: return m_state.batch ? static_cast<CImportCaseWizPage*>(&m_page2Batch) : &m_page2Single;
    case eDestinationPage: return m_state.batch ? static_cast<CImportCaseWizPage*>(&m_page3Batch) : &m_page3Single;
    default: return nullptr;
    }
}

const CImportCaseWiz::SPageInfo& CImportCaseWiz::PageInfo(int step) const
{
    // An out-of-range step falls back to entry 0, so the reference is valid even where Page
    // returns null.
    return (m_state.batch ? kBatchPages : kSinglePages)[step < 0 || step > 2 ? 0 : step];
}

void CImportCaseWiz::SetupPages(CWizardModel& model, const PageAdder& addPage)
{
    m_pModel = &model;
    for (int step = eSourcePage; step <= eDestinationPage; ++step) {
        const SPageInfo& info = PageInfo(step);
        if (addPage)
            addPage(step, *Page(step), info);
        else
            model.AddPage(Page(step), info.caption, info.helpTopic, info.templateId);
    }
    // The source path, the case texts and the batch list are not reset here.
    m_state.caseRead = false;
    m_state.ownerMode = SImportCaseWizState::ePromptEachCase;
    m_state.finished = false;
}

void CImportCaseWiz::OfferFailedCases()
{
    CBatchImportStatus& list = m_state.batchStatus;
    if (list.CountUnsucceededInLog() <= 0)
        return;
    IUIServices* ui = GetUIServices();
    if (ui && ui->MessageBox(kFailedCasesQuestion, XMB_YESNO | XMB_ICONQUESTION, 0) == XID_YES)
        list.LoadUnsucceededFromLog();
}

