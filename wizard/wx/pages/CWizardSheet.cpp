/*
 * Gives an import wizard its window: it makes a page window for each page of the logic, lends the
 * wizard its dialogs and adds the Groups button if the logic has one. The logic is held by
 * reference and must outlive the window, while the dialogs belong to the window and are withdrawn
 * in the destructor.
 */
#include "wizard/wx/pages/CWizardSheet.h"

#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"
#include "wizard/pages/CKeyFactOpenFilePageLogic.h"
#include "wizard/pages/CLoadFileDelimFieldsPgLogic.h"
#include "wizard/pages/CLoadFileMapFieldsPgLogic.h"
#include "wizard/pages/CTranscriptLinkPageLogic.h"
#include "wizard/controls/HtmlHelpWrapper.h"
#include "wizard/wx/pages/CDataImportFilePropertiesWizPage.h"
#include "wizard/wx/pages/CDataImportFileSelectWizPage.h"
#include "wizard/wx/pages/CDataImportResearchPropertiesPage.h"
#include "wizard/wx/pages/CKeyFactOpenFilePage.h"
#include "wizard/wx/pages/CLoadFileDelimFieldsPg.h"
#include "wizard/wx/pages/CLoadFileMapFieldsPg.h"
#include "wizard/wx/pages/CTranscriptLinkPage.h"

#include <wx/button.h>
#include <wx/simplebook.h>

CWizardSheet::CWizardSheet(wxWindow* parent, const wxString& caption, CWizardSheetLogic& sheet)
    : CQVWizardSheet(parent, caption, sheet, std::string(), wxSize(620, 400)), m_logic(sheet), m_dialogs(this)
{
    m_logic.SetDialogs(&m_dialogs);
    SetHelpHandler([](unsigned topic) { HtmlHelpWrapper::ShowTopic(topic); });
    // A virtual call made in the base constructor could not reach this class's PageAdded, so the
    // pages already present are added here.
    for (size_t i = 0; i < m_logic.PageCount(); ++i)
        PageAdded(i);
    if (m_logic.HasGroupsButton()) {
        m_groups = AddLeftButton(CWizardSheetLogic::kGroupsButton, "&Groups...");
        m_groups->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnBnClickedGroups(); });
    }
}

CWizardSheet::~CWizardSheet()
{
    // Withdraws the dialogs only if they are still this window's own, which leaves a set installed
    // by someone else in place.
    if (m_logic.Dialogs() == &m_dialogs)
        m_logic.SetDialogs(nullptr);
}

void CWizardSheet::Start()
{
    // The size is settled, and made the minimum, before the wizard starts.
    Fit();
    SetMinSize(GetSize());
    m_logic.OnInitDialog();
}

void CWizardSheet::PageAdded(size_t index)
{
    // With three pages in the book, index 2 is already there and index 3 is new.
    if (static_cast<wxSimplebook*>(Book())->GetPageCount() > index)
        return; // added through the window
    const auto& page = m_logic.Page(index);
    if (CWizardPanel* panel = MakePageWindow(Book(), page))
        AddPanel(panel, Model().Page(index).caption);
}

// Tries the known page types in turn and returns null for any other. The first match wins, so a
// page class derived from another in the chain would have to be tested before its base.
CWizardPanel* CWizardSheet::MakePageWindow(wxWindow* book, const std::shared_ptr<CQVWizardPageLogic>& page)
{
    // The argument is a null pointer that only carries the type and is never dereferenced. The
    // cast result shares ownership of the page.
    auto as = [&page](auto* type) { return std::dynamic_pointer_cast<std::remove_pointer_t<decltype(type)>>(page); };
    if (auto p = as((CDataImportFileSelectWizPageLogic*)nullptr))
        return new CDataImportFileSelectWizPage(book, p);
    if (auto p = as((CDataImportFilePropertiesWizPageLogic*)nullptr))
        return new CDataImportFilePropertiesWizPage(book, p);
    if (auto p = as((CDataImportResearchPropertiesPageLogic*)nullptr))
        return new CDataImportResearchPropertiesPage(book, p);
    if (auto p = as((CTranscriptLinkPageLogic*)nullptr))
        return new CTranscriptLinkPage(book, p);
    if (auto p = as((CLoadFileDelimFieldsPgLogic*)nullptr))
        return new CLoadFileDelimFieldsPg(book, p);
    if (auto p = as((CLoadFileMapFieldsPgLogic*)nullptr))
        return new CLoadFileMapFieldsPg(book, p);
    if (auto p = as((CKeyFactOpenFilePageLogic*)nullptr))
        return new CKeyFactOpenFilePage(book, p);
    return nullptr;
}
