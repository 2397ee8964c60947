/*
 * Keeps three delimiter boxes and a format list in step with the sheet's load-file manager and
 * splits the file by them for a preview. Each change to a box or format ends in Refresh, which
 * validates the texts, copies them into the manager's current description and reads the file
 * again. The parser is opened when the page becomes active and closed when it is left, so Refresh
 * depends on that activation. The description is shared through the manager, so edits here,
 * including added column mappings, outlast the page.
 */
#include "wizard/pages/CLoadFileDelimFieldsPgLogic.h"

#include "wizard/loadfile/CLoadFileMgr.h"
#include "wizard/pages/CLoadFileSaveMappingDlgLogic.h"
#include "wizard/sheet/CWizardSheetLogic.h"
#include "wizard/sheet/IWizardDialogs.h"
#include "wizard/sheet/WizardStrings.h"

#include "fileutil/progress/IUIServices.h"

#include <algorithm>
#include <strings.h>

// The first spelling wins: adding "comma" after "Comma" changes nothing.
void SComboState::AddUnique(const std::string& entry)
{
    if (IndexOf(entry) < 0)
        entries.push_back(entry);
}

int SComboState::IndexOf(const std::string& entry) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (strcasecmp(entries[i].c_str(), entry.c_str()) == 0)
            return int(i);
    return -1;
}

namespace {
// The wait cursor for the length of a scope.
struct WaitCursor {
    WaitCursor()
    {
        if (IUIServices* ui = GetUIServices())
            ui->SetCursor(UICursor::Wait);
    }
    // Runs on every way out of the scope and sets the arrow, not whichever cursor was showing
    // before.
    ~WaitCursor()
    {
        if (IUIServices* ui = GetUIServices())
            ui->SetCursor(UICursor::Arrow);
    }
};
} // namespace

CLoadFileDelimFieldsPgLogic::CLoadFileDelimFieldsPgLogic()
    : CWizardPageLogic(kTemplate, 3007, "Load Files", "Select the load file field delimiter")
{
}

unsigned CLoadFileDelimFieldsPgLogic::BoxControl(EBox box)
{
    return box == kField ? kFieldDelim : box == kQualifier ? kTextQual : kRowDelim;
}

CLoadFileMgr* CLoadFileDelimFieldsPgLogic::Manager() const
{
    CWizardSheetLogic* sheet = Sheet();
    return sheet ? &sheet->GetLoadFileMgr() : nullptr;
}

void CLoadFileDelimFieldsPgLogic::OnInitPage()
{
    CLoadFileMgr* manager = Manager();
    if (!manager)
        return;
    CLoadFileLSPData shown;
    const auto format = manager->m_mapSupportedLSP.find(manager->m_strCurrentLSP);
    // A format name the manager does not know leaves the default-constructed description in place.
    if (format != manager->m_mapSupportedLSP.end())
        shown = format->second;
    // With an automatic load file, the manager's current description takes precedence over the
    // stored format of the same name.
    if (Sheet()->GetAutoLoadfile())
        shown = manager->m_currentLSP;
    // The display texts are copied out here because the boxes are reset and refilled below.
    const std::string texts[3] = {shown.m_fieldDelim.GetDisplayText(), shown.m_textQual.GetDisplayText(),
                                  shown.m_rowDelim.GetDisplayText()};

    m_fileTypes = SComboState();
    std::vector<std::string> names;
    manager->GetLSPNames(names);
    for (const std::string& name : names)
        m_fileTypes.AddUnique(name);
    // The current name may be absent from the manager's list, so it is added to make the box's
    // text one of its entries.
    m_fileTypes.AddUnique(manager->m_strCurrentLSP);
    m_fileTypes.text = manager->m_strCurrentLSP;

    for (int box = 0; box < 3; ++box) {
        std::vector<std::string> markers;
        if (box == kField)
            manager->GetFieldDelimNames(markers);
        else if (box == kQualifier)
            manager->GetTextQualNames(markers);
        else
            manager->GetRowDelimNames(markers);
        m_boxes[box] = SComboState();
        for (const std::string& marker : markers)
            m_boxes[box].AddUnique(marker);
        // A marker outside the standard names still needs an entry of its own to be shown as
        // chosen.
        m_boxes[box].AddUnique(texts[box]);
        m_boxes[box].text = texts[box];
    }
    // Brings the current description in line with the boxes. Only the three markers are written;
    // its mappings stay untouched.
    SetMarkersFromBoxes();
}

void CLoadFileDelimFieldsPgLogic::SetMarkersFromBoxes()
{
    if (CLoadFileMgr* manager = Manager()) {
        manager->m_currentLSP.m_fieldDelim.SetDisplayText(m_boxes[kField].text);
        manager->m_currentLSP.m_textQual.SetDisplayText(m_boxes[kQualifier].text);
        manager->m_currentLSP.m_rowDelim.SetDisplayText(m_boxes[kRow].text);
    }
}

bool CLoadFileDelimFieldsPgLogic::Validate()
{
    bool valid = true;
    for (int box = 0; box < 3; ++box) {
        // Each star is set before the results are combined, so all three are brought up to date
        // even after the first invalid text.
        m_stars[box] = !IsValidMarker(m_boxes[box].text);
        valid = valid && !m_stars[box];
    }
    return valid;
}

void CLoadFileDelimFieldsPgLogic::Refresh()
{
    CLoadFileMgr* manager = Manager();
    const bool valid = Validate();
    // With an invalid text the old preview and the manager's markers stay as they are; Changed is
    // still called so that the stars are redrawn.
    if (!valid || !manager) {
        Changed();
        return;
    }
    WaitCursor wait;
    SetMarkersFromBoxes();
    CLoadFileLSPData& description = manager->m_currentLSP;
    m_parser.Start(description.m_fieldDelim.GetValue(), description.m_subfieldDelim.GetValue(),
                   description.m_textQual.GetValue(), description.m_rowDelim.GetValue(), manager->m_strCurrentLSP);
    m_preview.clear();
    std::vector<std::string> fields;
    const int first = m_parser.ReadRow(fields);
    // The wider of the two decides: 4 mappings and a first row of 6 fields give 6 columns, and the
    // loop below adds 2 default mappings.
    m_nColumns = std::max(description.m_vecMappings.size(), first < 0 ? size_t(0) : fields.size());
    while (description.m_vecMappings.size() < m_nColumns)
        description.m_vecMappings.push_back(CLoadFileFieldMapping());
    // Starts with the row already read for the column count, so that row appears in the preview
    // too. A negative row number ends the loop.
    for (int row = first; row >= 0; row = m_parser.ReadRow(fields)) {
        if (fields.empty())
            continue;
        // Longer rows are cut to the column count; shorter ones keep their own length, so a reader
        // of the preview must check each row's size.
        if (fields.size() > m_nColumns)
            fields.resize(m_nColumns);
        m_preview.push_back(fields);
    }
    Changed();
}

bool CLoadFileDelimFieldsPgLogic::Activate()
{
    CLoadFileMgr* manager = Manager();
    if (!manager || !m_parser.Open(manager->m_strLoadFile))
        return false;
    Refresh();
    SetWizardButtonBits(PSWIZB_BACK | PSWIZB_NEXT);
    return true;
}

bool CLoadFileDelimFieldsPgLogic::OnKillActive()
{
    // Activate opens the file again when the page is next shown.
    m_parser.Close();
    return true;
}

bool CLoadFileDelimFieldsPgLogic::CanMoveNext()
{
    if (Validate())
        return true;
    WizardStrings::Tell(kInvalidTip, XMB_ICONEXCLAMATION);
    // The focus goes to the first starred box in the order field, qualifier, row.
    for (EBox box : {kField, kQualifier, kRow})
        if (m_stars[box]) {
            m_nFocus = BoxControl(box);
            break;
        }
    Changed();
    return false;
}

unsigned CLoadFileDelimFieldsPgLogic::TakeFocusRequest()
{
    // Read and cleared in one step, so one failed Next moves the focus once.
    const unsigned focus = m_nFocus;
    m_nFocus = 0;
    return focus;
}

void CLoadFileDelimFieldsPgLogic::OnFileTypeChange(const std::string& name)
{
    CLoadFileMgr* manager = Manager();
    if (!manager)
        return;
    const auto format = manager->m_mapSupportedLSP.find(name);
    // An unknown name makes the format "Custom", while the box below keeps the name that was
    // given.
    manager->m_strCurrentLSP = format != manager->m_mapSupportedLSP.end() ? name : "Custom";
    m_fileTypes.text = name;
    // A name missing from the map has become "Custom" by now, so the iterator is dereferenced only
    // when it points to an entry. For "Custom" the boxes and markers stay as they were.
    if (manager->m_strCurrentLSP != "Custom") {
        const CLoadFileLSPData& chosen = format->second;
        const std::string texts[3] = {chosen.m_fieldDelim.GetDisplayText(), chosen.m_textQual.GetDisplayText(),
                                      chosen.m_rowDelim.GetDisplayText()};
        for (int box = 0; box < 3; ++box) {
            m_boxes[box].AddUnique(texts[box]);
            m_boxes[box].text = texts[box];
        }
        SetMarkersFromBoxes();
        // SetMarkersFromBoxes copies the markers alone, so the first-row flag and the mappings are
        // taken over separately, before Refresh sizes the columns by them.
        manager->m_currentLSP.m_bFirstRowNames = chosen.m_bFirstRowNames;
        manager->m_currentLSP.m_vecMappings = chosen.m_vecMappings;
    }
    Refresh();
}

void CLoadFileDelimFieldsPgLogic::OnMarkerChosen(EBox box, const std::string& text)
{
    m_boxes[box].text = text;
    // The chosen marker is written at once, because Refresh returns before copying any box while
    // another box holds an invalid text.
    if (CLoadFileMgr* manager = Manager()) {
        CLoadFileMarker& marker = box == kField       ? manager->m_currentLSP.m_fieldDelim
                                  : box == kQualifier ? manager->m_currentLSP.m_textQual
                                                      : manager->m_currentLSP.m_rowDelim;
        marker.SetDisplayText(text);
    }
    Refresh();
}

void CLoadFileDelimFieldsPgLogic::OnMarkerEdited(EBox box, const std::string& text)
{
    // Typed text may be no marker, so it reaches the manager only through Refresh, once all three
    // texts are valid.
    m_boxes[box].text = text;
    Refresh();
}

void CLoadFileDelimFieldsPgLogic::OnSaveFileType()
{
    CWizardSheetLogic* sheet = Sheet();
    IWizardDialogs* dialogs = sheet ? sheet->Dialogs() : nullptr;
    std::string name;
    // Nothing is saved or changed when there is no dialog provider or the person gives no name.
    if (!dialogs || !dialogs->AskFormatName(name))
        return;
    CLSPDataStore row(name, m_boxes[kField].text, m_boxes[kQualifier].text, m_boxes[kRow].text,
                      CLSPDataStore::kAllFilesFilter, 0, std::string());
    CLoadFileMgr& manager = sheet->GetLoadFileMgr();
    if (manager.SaveLSP(row))
        m_fileTypes.AddUnique(name);
    m_fileTypes.text = name;
    Changed();
}
