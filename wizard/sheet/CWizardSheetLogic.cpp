/*
 * Assembles the pages of an import wizard, starts it and gives the finished records their groups.
 * Init lays out the full page set; SetupContentAddPages and SetupLoadFilePages later replace what
 * follows the first page with one of two routes. OnInitDialog starts the model and then applies
 * the command-line imports, which may jump to a later page. The sheet's own shared pointers keep a
 * page alive while it is out of the page list, so it can be added again.
 */
#include "wizard/sheet/CWizardSheetLogic.h"

#include "wizard/loadfile/CLoadFileContentProcessor.h"
#include "wizard/loadfile/CLoadFileDataStore.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"


namespace {

// The directory goes first, so a dot in a folder name is not taken for the extension. For
// in/v1.2/a.b.pdf this leaves a.b.pdf and then a.b; only the last extension is cut.
std::string BaseName(const std::string& path)
{
    std::string name = path;
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

CWizardSheetLogic::CWizardSheetLogic(CLoadFileContentProcessor& processor, IContentPropertySettings* settings,
                                     std::shared_ptr<IItemDataGroupDlgFn> groupFn)
    : CQVWizardSheetLogic(nullptr, false), m_processor(processor), m_pSettings(settings),
      m_pGroupFn(std::move(groupFn))
{
    GetColumnNames().clear();
    if (m_pSettings) {
        CXLogPPDebugF("Allow OCR Edit = %d, Default OCR value %d", int(m_pSettings->AllowOCREdit()),
                      int(m_pSettings->GetDefaultOCR()));
        GetLoadFileMgr().Initialize(m_pSettings->GetLoadFileDataStore(), &m_processor);
    } else {
        CLoadFileDataStore store;
        GetLoadFileMgr().Initialize(store, &m_processor);
    }
}

// The body runs before the members are destroyed, so the page pointers still hold their pages
// during the removal.
CWizardSheetLogic::~CWizardSheetLogic() { RemoveAllPages(true); }

void CWizardSheetLogic::AddSheetPage(const std::shared_ptr<CWizardPageLogic>& page)
{
    // The title serves as caption and as header. The model receives the texts as they are now; a
    // later SetHeader on the page changes only the page's own strings.
    const size_t index = AddPage(page, page->HeaderTitle(), page->HelpTopic());
    Model().SetHeader(index, page->HeaderTitle(), page->HeaderSubtitle());
}

void CWizardSheetLogic::Init()
{
    // Comes first so that the delimiter and mapping pages exist when the loop below collects them.
    // Pages that are null are left out, and the order of the list is the order of the wizard.
    CreateLoadFilePages();
    RemoveAllPages(true);
    for (const auto* page : {&m_pFileSelectPage, &m_pPropertiesPage, &m_pDelimPage, &m_pMapPage, &m_pTranscriptPage})
        if (*page)
            AddSheetPage(*page);
}

namespace {
// Whether the pages after the first are these, in this order.
bool PagesAre(const CQVWizardSheetLogic& sheet, const std::vector<std::shared_ptr<CWizardPageLogic>>& wanted)
{
    // The first page is counted too: two wanted pages need a count of 3, and an empty sheet does
    // not match. Pages are compared by identity, not by content.
    if (sheet.PageCount() != wanted.size() + 1)
        return false;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (sheet.Page(i + 1) != wanted[i])
            return false;
    return true;
}
} // namespace

void CWizardSheetLogic::SetupContentAddPages(bool withProperties)
{
    std::vector<std::shared_ptr<CWizardPageLogic>> wanted;
    if (withProperties && m_pPropertiesPage)
        wanted.push_back(m_pPropertiesPage);
    if (m_pTranscriptPage)
        wanted.push_back(m_pTranscriptPage);
    // Pages already in place stay (their windows with them).
    if (PageCount() > 0 && PagesAre(*this, wanted))
        return;
    // Reached only when the set differs. With both pages wanted, the sheet becomes first page,
    // property page, transcript page.
    RemoveAllPages(false);
    for (const auto& page : wanted)
        AddSheetPage(page);
}

void CWizardSheetLogic::SetupLoadFilePages()
{
    // The base part runs on every call, even when the pages below are already in place. The class
    // name is needed, since a plain call would come back to this override.
    CWizardSheetModel::SetupLoadFilePages();
    std::vector<std::shared_ptr<CWizardPageLogic>> wanted;
    for (const auto* page : {&m_pDelimPage, &m_pMapPage})
        if (*page)
            wanted.push_back(*page);
    if (PageCount() > 0 && PagesAre(*this, wanted))
        return;
    RemoveAllPages(false);
    for (const auto& page : wanted)
        AddSheetPage(page);
}

bool CWizardSheetLogic::HasGroupsButton() const { return m_pGroupFn && m_pGroupFn->IsAvailable(); }

void CWizardSheetLogic::OnBnClickedGroups()
{
    if (!HasGroupsButton())
        return;
    // A single selected file lends its name to the title: report.pdf gives report. Several files,
    // or a first page of another kind, keep the general text.
    std::string title = "imported content";
    if (m_pFileSelectPage && m_pFileSelectPage->IsFileSelectPage() && m_pFileSelectPage->GetItemCount() == 1)
        title = BaseName(m_pFileSelectPage->GetFirstItem());
    // Any result other than 1 leaves the flag as it was, so an earlier choice still counts.
    if (m_pGroupFn->ShowDialog(0, GetContentImportDataType(), title, m_listGroupIds, m_bGroupsChosen, this) == 1)
        m_bGroupsChosen = true;
}

void CWizardSheetLogic::OnInitDialog()
{
    // Must come first: activating the first page runs its OnInitPage, and the request to move on
    // is read after that.
    Model().Start();
    // A first page that took a single command-line file moves on at once.
    if (m_pFileSelectPage && PageCount() > 0 && Page(0) == m_pFileSelectPage && m_pFileSelectPage->TakePendingMoveOn())
        Model().Next();
    // Without UI services the wizard still ends, just without a message.
    auto Fail = [this](const char* text) {
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox(text, XMB_OK, 0);
        EndWizard();
    };
    // A null list means no such import was asked for, while an empty one is a failure. One file
    // jumps to the property page if there is one; several leave the wizard on the page it has
    // reached.
    if (m_pAutoAddFiles) {
        CXLogPPDebug("Auto add found active.");
        if (m_pAutoAddFiles->empty()) {
            CXLogPPDebug("No add auto add file content files detected.");
            Fail("Unable to process auto add file command line import.");
            return;
        }
        CXLogPPDebug("Auto add list contains files.");
        if (m_pAutoAddFiles->size() == 1) {
            CXLogPPDebug("Auto add of a single file.");
            if (m_pPropertiesPage)
                SetActivePage(m_pPropertiesPage.get());
        }
    }
    if (m_bAutoLoad) {
        CXLogPPDebug("Auto load file found active.");
        if (m_bConfigFile) {
            // This result decides only a log line; the test of the load file below decides whether
            // the import goes on.
            if (IsValidVdsxData(m_strConfigFile.c_str()) == 1)
                CXLogPPDebug("Valid VDSX data found.");
            if (IsValidAutoLoadFile(m_strAutoLoadFile.c_str(), m_strConfigFile.c_str()) == 1) {
                CXLogPPDebug("Valid auto load file found.");
                if (m_pMapPage) {
                    CXLogPPDebug("Setting active page to map fields.");
                    SetActivePage(m_pMapPage.get());
                }
                return;
            }
        }
        // Reached when no configuration file was given or the load file did not pass its test; the
        // return above keeps a valid import away from here.
        Fail("Unable to process load file command line import.");
    }
}

bool CWizardSheetLogic::NeedsPropPageDisplayed() const
{
    return CQVWizardSheetLogic::NeedsPropPageDisplayed() && m_pFileSelectPage && m_pFileSelectPage->HoldsContentFiles();
}

void CWizardSheetLogic::ClearAndSetData(const CDataImportData& record)
{
    // The record must not be an element of GetData() itself, because clear would destroy it before
    // it is copied.
    GetData().clear();
    GetData().push_back(record);
}

IWizardFileValidate* CWizardSheetLogic::GetFileValidateCallback() const
{
    // Null when there are no settings or when they do not implement the interface.
    return dynamic_cast<IWizardFileValidate*>(m_pSettings);
}

bool CWizardSheetLogic::GetOCRCheck() const
{
    if (m_pFileSelectPage && m_pFileSelectPage->IsFileSelectPage()) {
        if (m_pFileSelectPage->HasOCRBox())
            return m_pFileSelectPage->IsOCRChecked();
        // A file-select page without the box answers false when there are no settings, unlike the
        // last line, which answers true.
        return m_pSettings && m_pSettings->GetDefaultOCR();
    }
    return m_pSettings ? m_pSettings->GetDefaultOCR() : true;
}

unsigned long CWizardSheetLogic::GetNavCatID() const { return m_pSettings ? m_pSettings->GetNavCategoryID() : 1; }

std::string CWizardSheetLogic::GetTitleForImport() const
{
    // The key-fact wizard keeps its first page apart: there is no destination to give.
    if (m_pFileSelectPage && m_pFileSelectPage->IsFileSelectPage())
        return m_pFileSelectPage->GetTitleForImport();
    return std::string();
}

void CWizardSheetLogic::SetGroups()
{
    // Without a choice the records keep the ids they have. After a choice even an empty list is
    // written to them.
    if (!m_bGroupsChosen)
        return;
    for (CDataImportData& record : GetData())
        record.SetGroupIds(m_listGroupIds);
    m_addImportData.SetGroupIds(m_listGroupIds);
}

void CWizardSheetLogic::SetAutoLoad(const char* loadFile, const char* configFile)
{
    // The flags record whether a pointer was given, not whether its text is empty. A load file
    // with a null configuration sets m_bAutoLoad but not m_bConfigFile, and OnInitDialog then ends
    // the wizard with its failure message.
    m_bAutoLoad = loadFile != nullptr;
    m_strAutoLoadFile = loadFile ? loadFile : "";
    m_bConfigFile = configFile != nullptr;
    m_strConfigFile = configFile ? configFile : "";
}

