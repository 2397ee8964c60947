/*
 * Ties a wizard window to its sheet's logic: a page is added to the book and to the navigation
 * together, which keeps their indexes equal.
 */
#include "wizard/wx/sheet/CQVWizardSheet.h"

#include "wizard/wx/controls/WizardImages.h"

CQVWizardSheet::CQVWizardSheet(wxWindow* parent, const wxString& caption, CQVWizardSheetLogic& sheet,
                               const std::string& placementName, const wxSize& pageSize)
    : CWizardFrame(parent, caption, sheet.Model(), sheet.HasContextHelp(), placementName, pageSize), m_sheet(sheet)
{
    ShowHeader(WizardImages::LoadBitmap(WizardImages::kHeaderBitmap));
    m_sheet.SetView(this);
}

// The sheet outlives the window and must not keep calling it.
CQVWizardSheet::~CQVWizardSheet() { m_sheet.SetView(nullptr); }

size_t CQVWizardSheet::AddPage(CQVWizardPage* page, const std::string& caption, unsigned helpId)
{
    AddPanel(page, caption);
    return m_sheet.AddPage(page->LogicPointer(), caption, helpId);
}

void CQVWizardSheet::ClickHelp()
{
    const int current = Model().Current();
    // With no page current the index is negative, and just the base's help runs.
    if (current >= 0 && size_t(current) < m_sheet.PageCount())
        m_sheet.Page(size_t(current))->OnHelp();
    CWizardFrame::ClickHelp();
}
