/*
 * Keeps the list of chosen files, filled from the file dialog or the sheet's auto-add list, and
 * turns it into import records. UpdateButtons derives the button states, the batch mode and the
 * sheet's page setup from the rows, so it has to run after every change to them. CanMoveNext and
 * OnWizardFinish then rely on the batch mode it left: batch mode makes one record per row,
 * otherwise the files are gathered through CollectFiles or, on Finish without the property page
 * option, also become one record each.
 */
#include "wizard/pages/CPubDataImportFileSelectWizPageLogic.h"

#include "wizard/sheet/CWizardSheetLogic.h"
#include "wizard/sheet/IWizardDialogs.h"
#include "wizard/controls/ImageFileKinds.h"
#include "wizard/sheet/WizardStrings.h"

#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace {

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last extension goes: /d/report.v2.pdf gives "report.v2". The folder is removed first,
// so a dot in a folder name cannot be mistaken for the extension.
std::string TitleOf(const std::string& path)
{
    std::string name = NameOf(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

CPubDataImportFileSelectWizPageLogic::CPubDataImportFileSelectWizPageLogic(std::string kind, bool hideDestination)
    : CDataImportFileSelectWizPageLogic(std::move(kind), hideDestination)
{
}

void CPubDataImportFileSelectWizPageLogic::OnInitPage()
{
    CDataImportFileSelectWizPageLogic::OnInitPage();
    if (CWizardSheetLogic* sheet = Sheet())
        if (sheet->GetAutoAddFileList())
            AutoAddFiles();
}

// A validation callback on the sheet decides alone, and the size test below is then skipped. It is
// handed a copy, so the caller's path stays unchanged.
bool CPubDataImportFileSelectWizPageLogic::AcceptFile(const std::string& path)
{
    CWizardSheetLogic* sheet = Sheet();
    if (IWizardFileValidate* validate = sheet ? sheet->GetFileValidateCallback() : nullptr) {
        std::string copy = path;
        return validate->ValidateFile(copy, nullptr);
    }
    if (XFileSys::GetFileSize(path.c_str()) == 0) {
        WizardStrings::Tell(WizardStrings::Fill(WizardStrings::Load(WizardStrings::kFileEmptyOrLocked), NameOf(path)));
        return false;
    }
    return true;
}

// The content flag is set before the dialog opens. If the dialog is cancelled while the list is
// empty, UpdateButtons clears it again.
void CPubDataImportFileSelectWizPageLogic::OnAddButtonClick()
{
    CWizardSheetLogic* sheet = Sheet();
    m_bContentFiles = true;
    if (sheet)
        sheet->GetAddImportData().GetFileNames().clear();
    std::vector<std::string> paths;
    IWizardDialogs* dialogs = sheet ? sheet->Dialogs() : nullptr;
    if (dialogs && dialogs->ChooseFiles(GetFilter(), true, nullptr, paths))
        AddSelectedFiles(paths);
    UpdateButtons();
}

void CPubDataImportFileSelectWizPageLogic::AddSelectedFiles(const std::vector<std::string>& paths)
{
    // The duplicate test comes first, so a path already listed is skipped without being validated
    // again or causing a message. Paths are compared as exact text.
    for (const std::string& path : paths)
        if (std::find(m_vecRows.begin(), m_vecRows.end(), path) == m_vecRows.end() && AcceptFile(path))
            m_vecRows.push_back(path);
}

void CPubDataImportFileSelectWizPageLogic::OnBatchCheck(bool checked)
{
    // While the box is disabled its value is dictated by UpdateButtons, so a click must not change
    // it.
    if (!m_bBatchEnabled)
        return;
    m_bBatch = checked;
    UpdateButtons();
}

// An empty list resets everything to the starting state; otherwise the content or load-file flag
// picks the branch, which is why callers set the flag beforehand.
void CPubDataImportFileSelectWizPageLogic::UpdateButtons()
{
    CWizardSheetLogic* sheet = Sheet();
    if (m_vecRows.empty()) {
        m_bContentFiles = m_bLoadFile = false;
        m_bAdd = m_bLoad = true;
        m_bBatch = false;
        m_bBatchEnabled = false;
    } else if (m_bContentFiles) {
        // One row that is not an image, is a PDF or is a multi-page TIFF is enough to switch the
        // batch box on and lock it. With a.tif and b.pdf, b.pdf forces it for both.
        const bool forced = std::any_of(m_vecRows.begin(), m_vecRows.end(), [](const std::string& row) {
            return !IsImageFile(row) || IsPdfFile(row) || CWizardSheetLogic::IsMpTIF(row);
        });
        if (forced)
            m_bBatch = true;
        m_bBatchEnabled = !forced;
        m_bAdd = true;
        m_bLoad = false;
    } else if (m_bLoadFile) {
        m_bAdd = m_bLoad = false;
    }
    UpdateSelectionButtons();
    // The checked box counts only from two rows up: a lone PDF has m_bBatch true but m_bBatchMode
    // false. A first row of the two types named here sets the mode even alone.
    m_bBatchMode = (m_bBatch && m_vecRows.size() > 1) || RowIs(0, ".pex") || RowIs(0, ".vbx");
    if (m_bBatchMode) {
        if (m_bContentFiles && sheet) {
            sheet->SetupContentAddPages(false);
            if (sheet->IsUsingTranscriptPage())
                ShowNextOnly();
            else
                ShowFinishOnly();
        }
    } else {
        if (m_bContentFiles && sheet)
            sheet->SetupContentAddPages(true);
        if (m_vecRows.empty())
            ShowNeither();
        else if (sheet && sheet->PropertyPageOption() && m_bContentFiles)
            ShowFinishOnly();
        else
            ShowNextOnly();
    }
    Changed();
}

// Needs a sheet, which both callers check beforehand. It appends, so they also clear the sheet's
// data first. Without withOcr the record keeps its default OCR setting.
void CPubDataImportFileSelectWizPageLogic::MakeRecordPerRow(bool withOcr, unsigned long category)
{
    CWizardSheetLogic* sheet = Sheet();
    for (const std::string& row : m_vecRows) {
        CDataImportData record;
        record.AddFileName(row);
        record.SetTitle(TitleOf(row));
        if (withOcr)
            record.SetOCR(m_bOCR);
        record.SetNavCatID(category);
        sheet->GetData().push_back(record);
    }
}

bool CPubDataImportFileSelectWizPageLogic::CanMoveNext()
{
    CWizardSheetLogic* sheet = Sheet();
    const unsigned long category = TakeDestination();
    if (m_bBatchMode && m_bContentFiles && sheet) {
        // Without this, pressing Next a second time after coming back would add every row again.
        sheet->GetData().clear();
        MakeRecordPerRow(false, category);
        return true;
    }
    return CollectFiles();
}

bool CPubDataImportFileSelectWizPageLogic::OnWizardFinish()
{
    CWizardSheetLogic* sheet = Sheet();
    if (!sheet)
        return false;
    sheet->GetData().clear();
    if (IContentPropertySettings* settings = sheet->GetContentPropertySettings())
        settings->SetDefaultOCR(m_bOCR);
    const unsigned long category = TakeDestination();
    // One record for the whole selection: it starts as a copy of the sheet's add-import data, and
    // is then given the OCR choice, the category and a title from the first item. In every other
    // case each row becomes its own record.
    if (sheet->PropertyPageOption() && !m_bBatchMode && m_bContentFiles) {
        CollectFiles();
        CDataImportData record = sheet->GetAddImportData();
        record.SetOCR(m_bOCR);
        record.SetNavCatID(category);
        if (!GetFirstItem().empty())
            record.SetTitle(TitleOf(GetFirstItem()));
        sheet->GetData().push_back(record);
    } else {
        MakeRecordPerRow(true, category);
    }
    return FinishBase();
}

void CPubDataImportFileSelectWizPageLogic::AutoAddFiles()
{
    CWizardSheetLogic* sheet = Sheet();
    std::vector<std::string>* files = sheet ? sheet->GetAutoAddFileList() : nullptr;
    if (!files || files->empty()) {
        CXLogPPDebug("No auto add files in list.");
        return;
    }
    // Set before UpdateButtons runs, since that picks the content branch by this flag.
    m_bContentFiles = true;
    sheet->GetAddImportData().GetFileNames().clear();
    sheet->SetupContentAddPages(true);
    for (const std::string& path : *files)
        m_vecRows.push_back(path);
    // Several files start in batch mode, but if all are single-page images the box stays enabled
    // and the batch can be switched off.
    if (files->size() > 1)
        m_bBatch = true;
    UpdateButtons();
    if (files->size() == 1) {
        CXLogPPDebug("Only one auto add file in list.");
        m_bMoveOn = true;
    }
}

// Descriptions and patterns alternate, separated by bars. The image filter is inserted with no bar
// added on either side, so it has to begin with one and end without one, or the later pairs would
// shift.
std::string CPubDataImportFileSelectWizPageLogic::GetFilter() const
{
    return "All Document Files (*.*)|*.*" + GetImageFileFilter() +
           "|Microsoft Word File(*.doc;*.docx)|*.doc;*.docx"
           "|WordPerfect File(*.wp;*.wpd)|*.wp;*.wpd"
           "|Microsoft Outlook File(*.msg)|*.msg"
           "|Web Page(*.htm;*.html)|*.htm;*.html"
           "|Vorbex Tavrel Document File(*.pex)|*.pex"
           "|Plain Text File(*.txt)|*.txt"
           "|Rich Text Format File(*.rtf)|*.rtf|";
}
