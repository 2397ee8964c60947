/*
 * Keeps the state of the document, pleading and research property pages and writes it into the
 * sheet's import record. Activating a page takes the title from the first file and sets the OCR
 * box. Leaving or finishing copies the sheet's record, fills in the page's fields and puts the
 * copy back through FinishRecord. The title also drives the wizard buttons, as finishing needs
 * one.
 */
#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"

#include "wizard/sheet/CWizardSheetLogic.h"

#include <ctime>
#include <map>

namespace {

// "C:\docs\a.b.pdf" gives "a.b". The folder is removed first, so that a dot in a folder's name
// cannot cut the title. A name such as ".txt" gives an empty title.
std::string TitleOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// The first file of the sheet's template record; empty without one.
std::string FirstFile(CWizardSheetLogic* sheet)
{
    if (!sheet || sheet->GetAddImportData().GetFileNames().empty())
        return std::string();
    return sheet->GetAddImportData().GetFileNames().front();
}

} // namespace

std::vector<CCharacterNameComboBoxLogic::NameItem> CharacterNameItems(ICharacterCache* cache)
{
    std::vector<CCharacterNameComboBoxLogic::NameItem> items;
    if (!cache)
        return items;
    // All four lists go into one map, so a name found in several of them has a single key.
    std::map<std::string, long> names;
    cache->GetPersonNames(names);
    cache->GetOrganizationNames(names);
    cache->GetAliasNames(names);
    cache->GetOtherNames(names);
    AppendNameMap(names, items);
    return items;
}

COleDateTime CurrentOleTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

// Without settings the box is cleared and disabled for every file. allow is tested first, which
// also keeps a null settings pointer from being used.
void ApplyOcrRule(IContentPropertySettings* settings, const std::string& firstFile, bool& checked, bool& enabled)
{
    const bool allow = settings && settings->AllowOCREdit();
    if (CWizardSheetLogic::IsImageContent(firstFile)) {
        checked = allow && settings->GetDefaultOCR();
        enabled = allow;
    } else {
        checked = allow;
        enabled = false;
    }
}

// What both property pages put in the record after their own fields: the note (dated now), the
// date when one is chosen and the OCR choice, kept as the default for image content; then the
// record replaces the sheet's.
static void FinishRecord(CWizardSheetLogic& sheet, CDataImportData& record, const std::string& notes,
                         const COleDateTime* date, bool ocr)
{
    if (!notes.empty()) {
        // One reading of the clock serves both times of the note.
        const COleDateTime now = CurrentOleTime();
        record.AddItemNoteData(notes, std::string(), now, now);
    }
    if (date)
        record.SetDate(*date);
    record.SetOCR(ocr);
    // Only an image's box holds a choice of the user. For other files it shows the editing
    // permission, and storing that would overwrite the default.
    if (CWizardSheetLogic::IsImageContent(FirstFile(&sheet)))
        if (IContentPropertySettings* settings = sheet.GetContentPropertySettings())
            settings->SetDefaultOCR(ocr);
    sheet.ClearAndSetData(record);
}

CDataImportFilePropertiesWizPageLogic::CDataImportFilePropertiesWizPageLogic(ICharacterCache* cache,
                                                                             ICharacterCtlr* controller,
                                                                             bool characterOption, int propertyOptions)
    : CWizardPageLogic(kTemplate, 3001, "Document Properties", "Add the document details"), m_pCache(cache),
      m_pController(controller), m_bCharacterOption(characterOption), m_bHideNotes((propertyOptions & 1) != 0)
{
}

void CDataImportFilePropertiesWizPageLogic::SetTitle(const std::string& title)
{
    m_strTitle = title.substr(0, kTextLimit);
    UpdateTitleButtons();
    Changed();
}

// A sheet with the transcript page continues from here, so it gets Next; otherwise this page ends
// the wizard. Without a title the first case leaves only Back and the second shows Finish
// disabled.
void CDataImportFilePropertiesWizPageLogic::UpdateTitleButtons()
{
    CWizardSheetLogic* sheet = Sheet();
    const bool titled = !m_strTitle.empty();
    if (sheet && sheet->IsUsingTranscriptPage())
        SetWizardButtonBits(PSWIZB_BACK | (titled ? PSWIZB_NEXT : 0));
    else
        SetWizardButtonBits(PSWIZB_BACK | (titled ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

void CDataImportFilePropertiesWizPageLogic::OnPageActivated()
{
    CWizardSheetLogic* sheet = Sheet();
    // The title is taken again from the first file on every visit.
    m_strTitle.clear();
    const std::string first = FirstFile(sheet);
    if (m_strTitle.empty() && sheet) {
        m_strTitle = TitleOf(first).substr(0, kTextLimit);
        m_vecFileNames = sheet->GetAddImportData().GetFileNames();
    }
    UpdateTitleButtons();
    // The OCR box is set anew on each visit, while the type, names, Bates range, date and notes
    // keep what was entered.
    ApplyOcrRule(sheet ? sheet->GetContentPropertySettings() : nullptr, first, m_bOCR, m_bOCREnabled);
    Changed();
}

void CDataImportFilePropertiesWizPageLogic::BuildRecord()
{
    CWizardSheetLogic* sheet = Sheet();
    if (!sheet)
        return;
    // Working on a copy of the sheet's record keeps what this page does not show, such as the file
    // names.
    CDataImportData record = sheet->GetAddImportData();
    record.SetTitle(m_strTitle);
    record.SetType(m_strType);
    record.SetAuthor(m_strAuthor);
    record.SetTo(m_strRecipient);
    record.SetBatesStart(m_strBatesStart);
    record.SetBatesEnd(m_strBatesEnd);
    FinishRecord(*sheet, record, m_strNotes, m_bDateChecked ? &m_date : nullptr, m_bOCR);
}

// Never refuses, even without a title; the call serves to store the page's fields. Moving back
// stores them too.
bool CDataImportFilePropertiesWizPageLogic::CanMoveNext()
{
    BuildRecord();
    return true;
}

bool CDataImportFilePropertiesWizPageLogic::CanMoveBack()
{
    BuildRecord();
    return true;
}

bool CDataImportFilePropertiesWizPageLogic::OnWizardFinish()
{
    // Refuses before anything is stored, so the sheet's record and the host's names stay as they
    // were.
    if (m_strTitle.empty())
        return false;
    BuildRecord();
    // Names are handed to the controller only on finishing, so moving between pages adds none. An
    // empty author or recipient is skipped.
    if (m_bCharacterOption && m_pCache && m_pController) {
        for (const std::string* name : {&m_strAuthor, &m_strRecipient})
            if (!name->empty())
                m_pController->AddName(*name, std::string(), true, true);
    }
    return FinishBase();
}

// The base constructor sets the document page's header and help topic, so they are replaced
// afterwards. The options value 0 leaves the notes visible.
CPleadingsPropsWizPageLogic::CPleadingsPropsWizPageLogic(ICharacterCache* cache, ICharacterCtlr* controller,
                                                         bool characterOption)
    : CDataImportFilePropertiesWizPageLogic(cache, controller, characterOption, 0)
{
    SetHeader("Pleading Properties", "Add the pleading details");
    SetHelpTopic(3006);
    SetHasBates(false);
}

CDataImportResearchPropertiesPageLogic::CDataImportResearchPropertiesPageLogic()
    : CWizardPageLogic(kTemplate, 3004, "Research Properties", "Add the research details")
{
}

// kTextLimit is this class's own 1,024, not the 255 of the document page.
void CDataImportResearchPropertiesPageLogic::SetTitle(const std::string& title)
{
    m_strTitle = title.substr(0, kTextLimit);
    UpdateTitleButtons();
    Changed();
}

// Next is not offered in any case, unlike on the document page.
void CDataImportResearchPropertiesPageLogic::UpdateTitleButtons()
{
    SetWizardButtonBits(PSWIZB_BACK | (m_strTitle.empty() ? PSWIZB_DISABLEDFINISH : PSWIZB_FINISH));
}

void CDataImportResearchPropertiesPageLogic::OnPageActivated()
{
    CWizardSheetLogic* sheet = Sheet();
    const std::string first = FirstFile(sheet);
    m_strTitle.clear();
    if (sheet)
        m_strTitle = TitleOf(first).substr(0, kTextLimit);
    UpdateTitleButtons();
    ApplyOcrRule(sheet ? sheet->GetContentPropertySettings() : nullptr, first, m_bOCR, m_bOCREnabled);
    Changed();
}

// The recipient and Bates range are not set here, so the record keeps the values it had in the
// sheet.
void CDataImportResearchPropertiesPageLogic::BuildRecord()
{
    CWizardSheetLogic* sheet = Sheet();
    if (!sheet)
        return;
    CDataImportData record = sheet->GetAddImportData();
    record.SetTitle(m_strTitle);
    record.SetType(m_strType);
    record.SetAuthor(m_strAuthor);
    FinishRecord(*sheet, record, m_strNotes, m_bDateChecked ? &m_date : nullptr, m_bOCR);
}

bool CDataImportResearchPropertiesPageLogic::CanMoveBack()
{
    BuildRecord();
    return true;
}

// Unlike the document page, this one does not hand the author to a character controller.
bool CDataImportResearchPropertiesPageLogic::OnWizardFinish()
{
    if (m_strTitle.empty())
        return false;
    BuildRecord();
    return FinishBase();
}
