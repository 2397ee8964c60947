#include "wizard/pages/CDataImportFileSelectWizPageLogic.h"

#include "wizard/loadfile/CLoadFileMgr.h"
#include "wizard/pages/CLoadFileSelectDialogLogic.h"
#include "wizard/pages/CNewContentFileSelectDialogLogic.h"
#include "wizard/sheet/CWizardSheetLogic.h"
#include "wizard/sheet/IWizardDialogs.h"
#include "wizard/controls/ImageFileKinds.h"
#include "wizard/sheet/WizardStrings.h"

#include "fileutil/files/XFileSys.h"
#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"

#include <strings.h>

namespace {

std::string Singular(const std::string& kind)
{
    if (kind == "Documents")
        return "Document";
    if (kind == "Pleadings")
        return "Pleading";
    return kind;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

unsigned HelpFor(const std::string& title)
{
    if (title.find("Pleading") != std::string::npos)
        return 3002;
    return 3003;
}

} // namespace

CDataImportFileSelectWizPageLogic::CDataImportFileSelectWizPageLogic(std::string kind, bool hideDestination)
    : CWizardPageLogic(kTemplate, 0, Singular(kind) + " Files", "Select the " + Lower(Singular(kind)) + " files to import"),
      m_bHideDestination(hideDestination), m_strKind(Singular(kind))
{
    SetHelpTopic(HelpFor(HeaderTitle()));
}

void CDataImportFileSelectWizPageLogic::OnInitPage()
{
    CWizardSheetLogic* sheet = Sheet();
    if (sheet)
        for (const std::string& name : sheet->GetAddImportData().GetFileNames())
            m_vecRows.push_back(name);
    UpdateButtons();
    if (sheet && sheet->GetContentPropertySettings() && sheet->GetContentPropertySettings()->GetDefaultOCR())
        m_bOCR = true;
    if (sheet && sheet->GetAutoLoadfile()) {
        m_bLoadFile = true;
        m_vecRows.push_back(*sheet->GetAutoLoadfile());
    }
    if (strcasecmp(m_strKind.c_str(), "Research") == 0) {
        m_bDestinationShown = false;
        return;
    }
    if (m_bHideDestination)
        m_bDestinationShown = false;
    for (size_t i = 0; i < m_vecCategories.size(); ++i)
        if (m_vecCategories[i].name == m_strPreselected)
            m_nDestination = int(i);
}

bool CDataImportFileSelectWizPageLogic::RowIs(size_t row, const char* extension) const
{
    return row < m_vecRows.size() && CWizardSheetLogic::GetFileExtension(m_vecRows[row]) == extension;
}

bool CDataImportFileSelectWizPageLogic::IsEnabled(unsigned control) const
{
    switch (control) {
    case kAdd: return m_bAdd;
    case kLoadFile: return m_bLoad;
    case kView: return m_bView;
    case kRemove: return m_bRemove;
    case kUp: return m_bUp;
    case kDown: return m_bDown;
    default: return true;
    }
}

void CDataImportFileSelectWizPageLogic::UpdateSelectionButtons()
{
    if (m_setSelected.empty()) {
        m_bRemove = m_bView = m_bUp = m_bDown = false;
        return;
    }
    const int first = *m_setSelected.begin();
    const bool one = m_setSelected.size() == 1;
    m_bRemove = true;
    m_bView = !RowIs(size_t(first), ".vbx");
    m_bUp = first != 0 && one;
    m_bDown = first != GetItemCount() - 1 && one;
}

void CDataImportFileSelectWizPageLogic::UpdateButtons()
{
    if (m_vecRows.empty()) {
        m_bContentFiles = m_bLoadFile = false;
        m_bAdd = m_bLoad = true;
    } else if (m_bContentFiles) {
        // A PDF, a multi-page TIFF or a non-image file stays alone.
        const std::string& first = m_vecRows.front();
        m_bAdd = IsImageFile(first) && !IsPdfFile(first) && !CWizardSheetLogic::IsMpTIF(first);
        m_bLoad = false;
    } else if (m_bLoadFile) {
        m_bAdd = m_bLoad = false;
    }
    UpdateSelectionButtons();
    Changed();
}

void CDataImportFileSelectWizPageLogic::OnAddButtonClick()
{
    CWizardSheetLogic* sheet = Sheet();
    m_bContentFiles = true;
    if (sheet) {
        sheet->GetAddImportData().GetFileNames().clear();
        sheet->SetupContentAddPages(true);
    }
    std::vector<std::string> paths;
    IWizardDialogs* dialogs = sheet ? sheet->Dialogs() : nullptr;
    auto rule = [](const std::vector<std::string>& chosen, std::string& error) {
        CNewContentFileSelectDialogLogic check;
        return check.ValidatePaths(chosen, error);
    };
    if (!dialogs || !dialogs->ChooseFiles(GetFilter(), true, rule, paths)) {
        CXLogPPDebug("Return from CNewContentFileSelectDialog::DoModal() != IDOK");
        UpdateButtons();
        return;
    }
    AddSelectedFiles(paths);
    UpdateButtons();
    AfterFilesAdded();
    m_setSelected.clear();
    UpdateSelectionButtons();
    Changed();
}

void CDataImportFileSelectWizPageLogic::AddSelectedFiles(const std::vector<std::string>& paths)
{
    if (!paths.empty() && !IsImageFile(paths.front()))
        m_vecRows.clear();
    for (const std::string& path : paths) {
        if (XFileSys::GetFileSize(path.c_str()) > 0)
            m_vecRows.push_back(path);
        else
            WizardStrings::Tell("The file \"" + NameOf(path) + "\" is empty");
    }
}

void CDataImportFileSelectWizPageLogic::AfterFilesAdded()
{
    CWizardSheetLogic* sheet = Sheet();
    if (RowIs(0, ".pex"))
        ShowFinishOnly();
    else if (sheet && !sheet->PropertyPageOption())
        ShowNextOnly();
    else
        ShowFinishOnly();
}

void CDataImportFileSelectWizPageLogic::OnLoadFile()
{
    CWizardSheetLogic* sheet = Sheet();
    if (!sheet)
        return;
    m_bLoadFile = true;
    sheet->SetupLoadFilePages();
    CLoadFileMgr& manager = sheet->GetLoadFileMgr();
    std::string path;
    int filterIndex = 1;
    IWizardDialogs* dialogs = sheet->Dialogs();
    if (!dialogs || !dialogs->ChooseFile(manager.m_strFilter, std::string(), path, filterIndex) || path.empty()) {
        UpdateButtons();
        return;
    }
    const std::string format = CLoadFileSelectDialogLogic(manager.m_strFilter).GetCustomFilterDescription(" ", filterIndex, path);
    manager.m_strCurrentLSP = manager.m_mapSupportedLSP.count(format) ? format : "Custom";
    if (XFileSys::GetFileSize(path.c_str()) > 0) {
        m_vecRows.push_back(path);
        EnableNext(true);
    } else {
        WizardStrings::Tell(WizardStrings::Fill(WizardStrings::Load(WizardStrings::kFileEmptyOrLocked), NameOf(path)));
    }
    UpdateButtons();
}

void CDataImportFileSelectWizPageLogic::OnView()
{
    IUIServices* ui = GetUIServices();
    for (int row : m_setSelected)
        if (ui && size_t(row) < m_vecRows.size())
            ui->OpenWithDefaultApplication(m_vecRows[size_t(row)]);
    UpdateButtons();
}

void CDataImportFileSelectWizPageLogic::OnRemove()
{
    for (auto it = m_setSelected.rbegin(); it != m_setSelected.rend(); ++it)
        if (size_t(*it) < m_vecRows.size())
            m_vecRows.erase(m_vecRows.begin() + *it);
    m_setSelected.clear();
    UpdateButtons();
    CWizardSheetLogic* sheet = Sheet();
    if (!m_vecRows.empty()) {
        if (sheet && sheet->PropertyPageOption())
            ShowFinishOnly();
        else
            ShowNextOnly();
    } else {
        OnPageActivated();
        EnableNext(false);
    }
    Changed();
}

void CDataImportFileSelectWizPageLogic::OnListKeyDelete()
{
    if (m_setSelected.empty())
        return;
    int last = *m_setSelected.rbegin() - int(m_setSelected.size()) + 1;
    for (auto it = m_setSelected.rbegin(); it != m_setSelected.rend(); ++it)
        if (size_t(*it) < m_vecRows.size())
            m_vecRows.erase(m_vecRows.begin() + *it);
    m_setSelected.clear();
    if (!m_vecRows.empty()) {
        if (last >= GetItemCount())
            last = GetItemCount() - 1;
        m_setSelected.insert(last);
    }
    UpdateButtons();
    EnableNext(!m_vecRows.empty());
    Changed();
}

void CDataImportFileSelectWizPageLogic::OnUp()
{
    const int row = m_setSelected.size() == 1 ? *m_setSelected.begin() : -1;
    if (row < 1 || row >= GetItemCount()) {
        CXLogPPWarnF("Invalid Up Button Click - selected index = %d", row);
        return;
    }
    std::swap(m_vecRows[size_t(row)], m_vecRows[size_t(row - 1)]);
    m_setSelected = {row - 1};
    UpdateButtons();
}

void CDataImportFileSelectWizPageLogic::OnDown()
{
    const int row = m_setSelected.size() == 1 ? *m_setSelected.begin() : -1;
    if (row < 0 || row >= GetItemCount() - 1) {
        CXLogPPWarnF("Invalid Down Button Click - selected index = %d", row);
        return;
    }
    std::swap(m_vecRows[size_t(row)], m_vecRows[size_t(row + 1)]);
    m_setSelected = {row + 1};
    UpdateButtons();
}

void CDataImportFileSelectWizPageLogic::SetSelection(const std::set<int>& rows)
{
    m_setSelected.clear();
    for (int row : rows)
        if (row >= 0 && row < GetItemCount())
            m_setSelected.insert(row);
    UpdateButtons();
}

void CDataImportFileSelectWizPageLogic::OnPageActivated()
{
    SetWizardButtonBits(0);
    if (m_vecRows.empty()) {
        UpdateButtons();
        return;
    }
    CWizardSheetLogic* sheet = Sheet();
    const bool pex = m_bContentFiles && RowIs(0, ".pex");
    if (pex || (!RowIs(0, ".pex") && sheet && sheet->PropertyPageOption()))
        ShowFinishOnly();
    else
        ShowNextOnly();
}

bool CDataImportFileSelectWizPageLogic::DestinationInUse() const
{
    return m_bDestinationShown && strcasecmp(m_strKind.c_str(), "Research") != 0;
}

unsigned long CDataImportFileSelectWizPageLogic::TakeDestination()
{
    unsigned long id = 0;
    if (DestinationInUse() && m_nDestination >= 0 && size_t(m_nDestination) < m_vecCategories.size()) {
        m_strTitleForImport = m_vecCategories[size_t(m_nDestination)].name;
        id = m_vecCategories[size_t(m_nDestination)].id;
    }
    if (CWizardSheetLogic* sheet = Sheet())
        if (IContentPropertySettings* settings = sheet->GetContentPropertySettings())
            settings->SetNavCategoryID(id);
    return id;
}

bool CDataImportFileSelectWizPageLogic::CollectFiles()
{
    CWizardSheetLogic* sheet = Sheet();
    if (m_vecRows.empty() || !sheet)
        return true;
    if (m_bLoadFile)
        return sheet->GetLoadFileMgr().ValidLoadFile(m_vecRows.front());
    sheet->GetAddImportData().SetFileNames(m_vecRows);
    return true;
}

bool CDataImportFileSelectWizPageLogic::CanMoveNext()
{
    if (!CollectFiles())
        return false;
    TakeDestination();
    return true;
}

bool CDataImportFileSelectWizPageLogic::OnWizardFinish()
{
    CWizardSheetLogic* sheet = Sheet();
    if (!sheet || !(RowIs(0, ".vbx") || RowIs(0, ".pex")))
        return false;
    sheet->GetAddImportData().SetFileNames({m_vecRows.front()});
    sheet->ClearAndSetData(sheet->GetAddImportData());
    if (IContentPropertySettings* settings = sheet->GetContentPropertySettings())
        settings->SetDefaultOCR(HasOCRBox() ? m_bOCR : settings->GetDefaultOCR());
    return FinishBase();
}

bool CDataImportFileSelectWizPageLogic::TakePendingMoveOn()
{
    const bool moveOn = m_bMoveOn;
    m_bMoveOn = false;
    return moveOn;
}

std::string CDataImportFileSelectWizPageLogic::GetFilter() const
{
    return "All Document Files (*.*)|*.*" + GetImageFileFilter() +
           "|Microsoft Word File(*.doc;*.docx)|*.doc;*.docx"
           "|WordPerfect File(*.wp;*.wpd)|*.wp;*.wpd"
           "|Microsoft Outlook File(*.msg)|*.msg"
           "|Web Page(*.htm;*.html)|*.htm;*.html"
           "|Vorbex Tavrel Document File(*.pex)|*.pex"
           "|Plain Text File(*.txt)|*.txt"
           "|Rich Text Format File(*.rtf)|*.rtf"
           "|Vorbex File(*.vbx)|*.vbx|";
}

CResearchFileSelectWizPageLogic::CResearchFileSelectWizPageLogic() : CDataImportFileSelectWizPageLogic("Research", false)
{
    SetHelpTopic(3005);
}

void CResearchFileSelectWizPageLogic::AfterFilesAdded()
{
    CDataImportFileSelectWizPageLogic::AfterFilesAdded();
    if (RowIs(0, ".vbx"))
        ShowFinishOnly();
}

void CResearchFileSelectWizPageLogic::OnPageActivated()
{
    CDataImportFileSelectWizPageLogic::OnPageActivated();
    if (m_bContentFiles && RowIs(0, ".vbx"))
        ShowFinishOnly();
}
