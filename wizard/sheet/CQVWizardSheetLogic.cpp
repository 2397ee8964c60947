/*
 * Keeps the wizard's pages in step with the navigation model. m_vecPages holds the pages and the
 * model gets plain pointers to them under the same indexes, so AddPage and RemoveAllPages must
 * change both together. Each page on the sheet points back to it through m_pSheet, which is
 * cleared when the page is removed or the sheet goes.
 */
#include "wizard/sheet/CQVWizardSheetLogic.h"

#include "platform/devkitcx/CCXLogger.h"

CQVWizardSheetLogic::CQVWizardSheetLogic(void* parentWindow, bool contextHelp)
    : m_pParent(parentWindow), m_bContextHelp(contextHelp)
{
    CXLogPPDebug("CQVWizardSheet::CQVWizardSheet");
}

CQVWizardSheetLogic::~CQVWizardSheetLogic()
{
    // Pages are shared and can outlive the sheet; with the pointer cleared, their button changes
    // are no longer posted to it.
    for (const auto& page : m_vecPages)
        page->m_pSheet = nullptr;
}

unsigned CQVWizardSheetLogic::SheetFlags() const
{
    // With context help the flags come to 0x1181080, without it to 0x1180280.
    return PSH_WIZARD97 | PSH_USEHBMHEADER | PSH_HEADER | PSH_NOAPPLYNOW |
           (m_bContextHelp ? PSH_WIZARDCONTEXTHELP : PSH_HASHELP);
}

void CQVWizardSheetLogic::ResetPages(int argument)
{
    RemoveAllPages(true);
    AddWizardPages(argument);
}

void CQVWizardSheetLogic::EndWizard() { m_model.EndWith(CWizardModel::EEnd::Cancelled); }

std::shared_ptr<CQVWizardPageLogic> CQVWizardSheetLogic::GetNavigationPage(unsigned, bool) { return {}; }

size_t CQVWizardSheetLogic::AddPage(const std::shared_ptr<CQVWizardPageLogic>& page, const std::string& caption,
                                    unsigned helpId)
{
    page->m_pSheet = this;
    m_vecPages.push_back(page);
    const size_t index = m_model.AddPage(page.get(), caption, helpId, int(page->TemplateId()));
    if (m_pView)
        m_pView->PageAdded(index);
    return index;
}

void CQVWizardSheetLogic::RemoveAllPages(bool includingFirst)
{
    const size_t last = includingFirst ? 0 : 1;
    // Going from the end keeps the lower indexes valid. With three pages and includingFirst false,
    // pages 2 and 1 go and page 0 stays; an empty sheet skips the loop.
    for (size_t index = m_vecPages.size(); index-- > last;) {
        m_vecPages[index]->ReleaseResize();
        // The model must drop its plain pointer before the erase below, which can destroy the
        // page.
        m_model.RemovePage(index);
        m_vecPages[index]->m_pSheet = nullptr;
        m_vecPages.erase(m_vecPages.begin() + long(index));
        if (m_pView)
            m_pView->PageRemoved(index);
    }
}

int CQVWizardSheetLogic::PageIndex(const CQVWizardPageLogic* page) const
{
    for (size_t i = 0; i < m_vecPages.size(); ++i)
        if (m_vecPages[i].get() == page)
            return int(i);
    return -1;
}

bool CQVWizardSheetLogic::SetActivePage(const CQVWizardPageLogic* page)
{
    const int index = PageIndex(page);
    return index >= 0 && m_model.GoTo(size_t(index));
}

void CQVWizardSheetLogic::SetWizardButtons(int bits) { m_model.SetButtons(unsigned(bits)); }

CQVWizardPageLogic* CQVWizardSheetLogic::PageAt(int index) const
{
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    return index >= 0 && size_t(index) < m_vecPages.size() ? m_vecPages[size_t(index)].get() : nullptr;
}

// Defined here because the cast needs the complete sheet class, which the page's header only
// declares.
CQVWizardSheetLogic* CQVWizardPageLogic::GetParentSheet() const { return dynamic_cast<CQVWizardSheetLogic*>(m_pSheet); }
