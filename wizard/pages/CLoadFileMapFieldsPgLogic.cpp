/*
 * Maps the columns of a load file to property names and, on Finish, runs the rows through the
 * sheet's content processor. The mappings live in the load-file manager's current description; the
 * headers, field entries and note held here are display copies that are refreshed after changes.
 * Refresh reads the whole file into m_vecItems, and Import later works from those rows, not from
 * the file. Target changes made by the person or by Refresh go through ResetColumnName, which
 * keeps single-use targets on one column and settles conflicts between path targets. Activation
 * must open the parser before Refresh or AutoMapping can read.
 */
#include "wizard/pages/CLoadFileMapFieldsPgLogic.h"

#include "wizard/pages/CDataValidationDlgLogic.h"
#include "wizard/loadfile/CKeyfactImportData.h"
#include "wizard/loadfile/CLoadFileConstants.h"
#include "wizard/loadfile/CLoadFileContentProcessor.h"
#include "wizard/loadfile/CLoadFileDataStore.h"
#include "wizard/loadfile/CLoadFileMgr.h"
#include "wizard/sheet/CWizardSheetLogic.h"
#include "wizard/sheet/IWizardDialogs.h"
#include "wizard/sheet/WizardStrings.h"

#include "foundation/text/CStopWatch.h"
#include "fileutil/progress/IUIServices.h"
#include "kestrindb/services/CustPropDefInfo.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <strings.h>

namespace P = LoadFileProps;

namespace {

// "R&D" becomes "R&&D"; text without an ampersand comes back unchanged.
std::string DoubleAmpersands(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

// These targets may be given to several columns at once; ResetColumnName takes any other target
// away from the column that had it.
bool IsMultiTarget(const std::string& name)
{
    return name == P::kDocLevelIssues || name == P::kDocLevelNotes || name == P::kDocLevelNotesAuthorsShown ||
           name == P::kDataGroups;
}

// The type check treats these built-in targets as DateTime, code 2.
bool IsDateTarget(const std::string& name)
{
    for (const char* date : {P::kDate, P::kDateAccessed, P::kDateCreated, P::kDateModified, P::kDatePrinted,
                             P::kDateReceived, P::kDateSent})
        if (name == date)
            return true;
    return false;
}

// The data type names of the type warning, by data type code.
const char* TypeName(int type)
{
    // Codes not listed, such as 3 and 8, share the name "String". Two different codes can
    // therefore have the same name, which is why the type warning compares names as well as codes.
    switch (type) {
    case 1: return "Date";
    case 2: return "DateTime";
    case 4: return "List";
    case 5: return "Currency";
    case 6: return "Decimal";
    case 7: return "Number";
    default: return "String";
    }
}

// Started with the library's first mapping page; kept for the process (its destructor would
// log after the logger is gone).
QVFC::CStopWatch& LibraryStopWatch()
{
    static QVFC::CStopWatch* watch = new QVFC::CStopWatch("Wizard", true);
    return *watch;
}

} // namespace

const std::vector<std::pair<std::string, int>>& CLoadFileMapFieldsPgLogic::RuleEntries()
{
    // The position in this list is the selection index, and the second value is the rule code
    // stored in a mapping: index 0 stores 1 and index 1 stores 2. SelectColumn converts back by
    // hand, so a new entry has to be handled there too.
    static const std::vector<std::pair<std::string, int>> entries = {{"Not empty", 1}, {"Value changes", 2}};
    return entries;
}

CLoadFileMapFieldsPgLogic::CLoadFileMapFieldsPgLogic(ICharacterCache* cache, ICharacterCtlr* controller,
                                                     bool characterOption, ICustPropDefCollection* custPropDefs,
                                                     bool keyFactMode)
    : CWizardPageLogic(kTemplate, keyFactMode ? 166 : 3008, "Load Files",
                       "Map the load file Fields to Tavrel Property Names"),
      m_pCache(cache), m_pController(controller), m_bCharacterOption(characterOption), m_pCustPropDefs(custPropDefs),
      m_bKeyFactMode(keyFactMode)
{
    // The base class was built with the load-file title; only the title is replaced, and the
    // subtitle is passed back in unchanged.
    if (keyFactMode)
        SetHeader("Key Facts Import", HeaderSubtitle());
}

CLoadFileMgr* CLoadFileMapFieldsPgLogic::Manager() const
{
    // Gives null while the page has no sheet, so callers test the result before using it.
    CWizardSheetLogic* sheet = Sheet();
    return sheet ? &sheet->GetLoadFileMgr() : nullptr;
}

CLoadFileLSPData* CLoadFileMapFieldsPgLogic::Description() const
{
    CLoadFileMgr* manager = Manager();
    return manager ? &manager->m_currentLSP : nullptr;
}

void CLoadFileMapFieldsPgLogic::OnInitPage()
{
    m_bFirstRow = false;
    m_vecNames.clear();
    if (m_bKeyFactMode) {
        // The "none" entry goes in first, and the loop below skips any property name already in
        // the list, compared with case.
        m_vecNames.emplace_back(P::kNone, 0);
        std::vector<std::shared_ptr<CKeyfactImportData::PropertyName>> names;
        CKeyfactImportData::LoadKeyfactPropertyNames(names);
        for (const auto& name : names)
            if (std::none_of(m_vecNames.begin(), m_vecNames.end(),
                             [&](const NameEntry& entry) { return entry.first == name->second; }))
                m_vecNames.emplace_back(name->second, 0);
    } else if (CLoadFileMgr* manager = Manager()) {
        for (const std::string& target : manager->m_vecMappingTargets)
            m_vecNames.emplace_back(target, 0);
        // Custom properties carry their definition id, while built-in targets carry 0. Later code
        // uses a nonzero id to recognise a custom property and look up its type.
        std::map<long, std::pair<CCustPropType, CString>> definitions;
        if (m_pCustPropDefs && m_pCustPropDefs->GetDefinitionsForItemType(definitions))
            for (const auto& [id, definition] : definitions)
                m_vecNames.emplace_back(definition.second.GetString(), static_cast<unsigned long>(id));
    }
    // The name box is sorted.
    std::stable_sort(m_vecNames.begin(), m_vecNames.end(),
                     [](const NameEntry& a, const NameEntry& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
    // The index is worked out after the sort, since sorting moves the entries. It stays -1 when
    // the preselected name is not in the list.
    m_nSelectedName = -1;
    const std::string preselect = m_bKeyFactMode ? "Title" : (Manager() && !Manager()->m_vecMappingTargets.empty()
                                                                  ? Manager()->m_vecMappingTargets.front()
                                                                  : std::string());
    for (size_t i = 0; i < m_vecNames.size(); ++i)
        if (m_vecNames[i].first == preselect)
            m_nSelectedName = int(i);
    m_nSelectedRule = 0;
    UpdateNote();
    // For DSX data the first-row option is not shown.
    if (CWizardSheetLogic* sheet = Sheet())
        m_bFirstRowShown = !sheet->IsDsxDataFound();
    if (m_bKeyFactMode)
        m_strGroupText = "Key Fact Mappings";
    std::string elapsed;
    LibraryStopWatch().FormatElapsed(elapsed, false, "### CLoadFileMapFieldsPg activated to map load file.");
}

bool CLoadFileMapFieldsPgLogic::Activate()
{
    CLoadFileMgr* manager = Manager();
    // The file must be open before Refresh below, which starts the parser and reads every row.
    if (!manager || !m_parser.Open(manager->m_strLoadFile))
        return false;
    CXLogPPInfoF("Load file being processed %s. ", manager->m_strLoadFile.c_str());
    Refresh();
    SetWizardButtonBits(PSWIZB_BACK | PSWIZB_FINISH);
    UpdateNote();
    Changed();
    return true;
}

bool CLoadFileMapFieldsPgLogic::OnKillActive()
{
    // The rows stay in m_vecItems after the file is closed; Activate opens it again when the page
    // returns.
    m_parser.Close();
    return true;
}

void CLoadFileMapFieldsPgLogic::Refresh()
{
    CLoadFileMgr* manager = Manager();
    CWizardSheetLogic* sheet = Sheet();
    if (!manager || !sheet)
        return;
    CLoadFileLSPData& description = manager->m_currentLSP;
    m_parser.Start(description.m_fieldDelim.GetValue(), description.m_subfieldDelim.GetValue(),
                   description.m_textQual.GetValue(), description.m_rowDelim.GetValue(), manager->m_strCurrentLSP);
    std::vector<std::string> first;
    const int firstRow = m_parser.ReadRow(first);
    // A negative row number means nothing was read, so any leftover content is dropped before the
    // columns are counted.
    if (firstRow < 0)
        first.clear();
    m_vecItems.clear();
    // Covers both the stored mappings and the fields found: 5 mappings and a first row of 3 fields
    // still give 5 columns.
    const size_t columns = std::max(description.m_vecMappings.size(), first.size());
    m_vecHeaders.assign(columns, P::kNone);
    for (size_t c = 0; c < description.m_vecMappings.size(); ++c)
        m_vecHeaders[c] = description.m_vecMappings[c].target;
    // Runs the stored targets through the same rules as a choice by hand, but without the type
    // check. When two columns hold the same single-use target, the first keeps it: its pass clears
    // the second, whose own pass then finds "none". The pass must start at column 0, which resets
    // the path flags.
    for (size_t c = 0; c < description.m_vecMappings.size(); ++c)
        ResetColumnName(int(c), description.m_vecMappings[c].target, 0, false, std::string());
    // Columns beyond the stored mappings are added after that pass and start with default
    // mappings.
    while (description.m_vecMappings.size() < columns)
        description.m_vecMappings.push_back(CLoadFileFieldMapping());
    // The sheet's column names come from the first row when it holds names and are otherwise
    // blank, always one per column. For DSX data the names already in the sheet are left alone.
    if (!sheet->IsDsxDataFound()) {
        std::vector<std::string>& names = sheet->GetColumnNames();
        if (m_bFirstRow)
            names = first;
        else
            names.clear();
        names.resize(columns);
    }
    // A first row that holds column names is not data, so it is kept out of the rows that Import
    // processes.
    if (firstRow >= 0 && !description.m_bFirstRowNames && !first.empty())
        m_vecItems.push_back({firstRow, first});
    std::vector<std::string> fields;
    // Starts at -1 when the first read failed, so no further read is tried. Empty rows are
    // dropped, but the others keep their own row numbers.
    for (int row = firstRow < 0 ? -1 : m_parser.ReadRow(fields); row >= 0; row = m_parser.ReadRow(fields))
        if (!fields.empty())
            m_vecItems.push_back({row, fields});
    // Built once the mappings are settled, because each entry shows its column's target.
    FillFieldEntries();
    if (!description.m_vecMappings.empty())
        SelectColumn(0);
    Changed();
}

void CLoadFileMapFieldsPgLogic::FillFieldEntries()
{
    m_vecFieldEntries.clear();
    const CLoadFileLSPData* description = Description();
    if (!description)
        return;
    for (size_t c = 0; c < m_vecHeaders.size(); ++c) {
        const std::string target = c < description->m_vecMappings.size() ? description->m_vecMappings[c].target : "";
        // OnNameChosen reads the column number and name back out of this text, for example "3
        // (Title)", so both places must change together.
        m_vecFieldEntries.push_back(std::to_string(c + 1) + "   (" + (target.empty() ? P::kNone : target) + ")");
    }
}

void CLoadFileMapFieldsPgLogic::SelectColumn(int column)
{
    CLoadFileLSPData* description = Description();
    // Out-of-range columns are ignored, leaving the current selection in place.
    if (!description || column < 0 || size_t(column) >= description->m_vecMappings.size())
        return;
    m_nCurrentColumn = column;
    const CLoadFileFieldMapping& mapping = description->m_vecMappings[size_t(column)];
    // Stays -1 when the column's target is not among the offered names.
    m_nSelectedName = -1;
    for (size_t i = 0; i < m_vecNames.size(); ++i)
        if (m_vecNames[i].first == mapping.target)
            m_nSelectedName = int(i);
    m_bSkip = mapping.doNotImport;
    m_bNewDoc = mapping.newDocRule != 0;
    m_bRuleEnabled = m_bNewDoc;
    // A column without a rule leaves the rule selection alone, so OnNewDocCheck later applies the
    // rule that was selected last.
    if (m_bNewDoc)
        m_nSelectedRule = mapping.newDocRule == NEWDOC_VALUE_CHANGES ? 1 : 0;
    Changed();
}

void CLoadFileMapFieldsPgLogic::SetTarget(int column, const std::string& name)
{
    // Neither the description nor the column is checked here; callers must have made sure that
    // both are valid. The header is updated in the same step so the list matches the mapping.
    CLoadFileLSPData* description = Description();
    description->m_vecMappings[size_t(column)].target = name;
    if (size_t(column) < m_vecHeaders.size())
        m_vecHeaders[size_t(column)] = name;
}

// Gives a column its target after taking that target from any other column, unless several may
// share it. Also applies the path rules and, on request, compares data types. A caller's
// custPropId of 0 means a built-in target.
void CLoadFileMapFieldsPgLogic::ResetColumnName(int column, const std::string& givenName, unsigned long custPropId,
                                                bool checkType, const std::string& previousName)
{
    // A copy: the caller may pass a column's own target, which the pass below rewrites.
    const std::string name = givenName;
    CLoadFileLSPData* description = Description();
    CWizardSheetLogic* sheet = Sheet();
    if (!description || column < 0)
        return;
    // Mappings and headers are both grown to reach the column, so the indexing further down stays
    // in range.
    while (description->m_vecMappings.size() <= size_t(column))
        description->m_vecMappings.push_back(CLoadFileFieldMapping());
    if (m_vecHeaders.size() <= size_t(column))
        m_vecHeaders.resize(size_t(column) + 1, P::kNone);
    // Which of a partial and a full path came first counts for one pass over the columns.
    if (column == 0)
        m_bPartialPath = m_bFullPath = false;
    if (name != P::kNone) {
        // A path can be given whole or in parts, and whichever comes first in a pass wins. With a
        // partial path in column 0 and the full path in column 2, m_bPartialPath is set and column
        // 2 is cleared.
        const bool partial = name == P::kFilePath || name == P::kFileName;
        if (partial) {
            if (!m_bFullPath)
                m_bPartialPath = true;
        } else if (name == P::kFilePathAndName && !m_bPartialPath) {
            // Set only while no partial path came first, so within one pass at most one of the two
            // flags is true.
            m_bFullPath = true;
        }
        for (size_t c = 0; c < description->m_vecMappings.size(); ++c) {
            std::string& target = description->m_vecMappings[c].target;
            if (target != name) {
                // The stored notes-with-authors target is changed to its shown form in passing, so
                // it matches the name the list offers.
                if (target == P::kDocLevelNotesAuthors) {
                    SetTarget(int(c), P::kDocLevelNotesAuthorsShown);
                } else if (target == P::kFilePathAndName && m_bPartialPath) {
                    CXLogPPDebug("Removed Full Path column - Partial Path specified first");
                    SetTarget(int(c), P::kNone);
                } else if ((target == P::kFilePath || target == P::kFileName) && m_bFullPath) {
                    CXLogPPDebug("Removed Partial Path column - Full Path specified first");
                    SetTarget(int(c), P::kNone);
                }
            } else if (!IsMultiTarget(name)) {
                // This can clear the column being set as well; the SetTarget call at the end gives
                // it the name again.
                SetTarget(int(c), P::kNone);
            }
        }
    }
    // Only a choice made by hand on DSX data is checked, since Refresh and the Modify answer pass
    // checkType as false.
    if (checkType && sheet && sheet->IsDsxDataFound()) {
        const CLoadFileFieldMapping& mapping = description->m_vecMappings[size_t(column)];
        // Code 8, which TypeName calls "String", stands unless the column's header matches its
        // present target. On a match the mapping's own type is used, and the header and column are
        // remembered for a later Modify.
        int source = 8;
        if (strcasecmp(m_vecHeaders[size_t(column)].c_str(), mapping.target.c_str()) == 0) {
            source = mapping.dataType;
            m_strChangedHeader = m_vecHeaders[size_t(column)];
            m_nChangedColumn = column;
        }
        // A custom property brings its own type, a built-in date counts as 2 and everything else
        // as 8.
        const int target = custPropId ? CustPropTypeOf(custPropId) : IsDateTarget(name) ? 2 : 8;
        if (source == target) {
            m_strTypeWarning.clear();
        } else if (std::string(TypeName(source)) != TypeName(target)) {
            // Codes that share a type name raise no warning: 3 and 8 are both "String". Code 1
            // against 2 does, as "Date" and "DateTime" differ.
            char text[2048];
            std::snprintf(text, sizeof text,
                          "The Dossane field '%s' is '%s' datatype and does not match the mapped to Tavrel property "
                          "name '%s', which is '%s' datatype.\n If you click Finish, some information may be "
                          "lost.Click Modify to change to a different Tavrel property Name.",
                          m_strChangedHeader.c_str(), TypeName(source), name.c_str(), TypeName(target));
            // The text and previous name are kept until Finish, where the person chooses between
            // going on and modifying.
            m_strTypeWarning = text;
            m_strPreviousName = previousName;
        }
    }
    // Comes last because the loop above may have cleared this column, and the type check needs the
    // target it had before.
    SetTarget(column, name);
    m_strChangedName = name;
}

int CLoadFileMapFieldsPgLogic::CustPropTypeOf(unsigned long id) const
{
    std::map<long, std::pair<CCustPropType, CString>> definitions;
    if (m_pCustPropDefs && m_pCustPropDefs->GetDefinitionsForItemType(definitions)) {
        const auto found = definitions.find(long(id));
        if (found != definitions.end())
            return int(found->second.first);
    }
    // Without definitions, or for an unknown id, the type is the same code 8 used for plain
    // built-in targets.
    return 8;
}

unsigned long CLoadFileMapFieldsPgLogic::CustPropIdOf(const std::string& target) const
{
    for (const NameEntry& entry : m_vecNames)
        if (entry.first == target)
            return entry.second;
    // Built-in and unknown targets both give 0, meaning no custom property.
    return 0;
}

void CLoadFileMapFieldsPgLogic::OnNameChosen(size_t nameEntry)
{
    // The current column indexes the field entries below, so both the chosen name and the column
    // are checked first.
    if (nameEntry >= m_vecNames.size() || m_nCurrentColumn < 0 || size_t(m_nCurrentColumn) >= m_vecFieldEntries.size())
        return;
    m_nSelectedName = int(nameEntry);
    // The column and its previous name as the field box shows them: "n   (name)".
    const std::string& field = m_vecFieldEntries[size_t(m_nCurrentColumn)];
    // atoi stops at the first character that is no digit: "3   (Title)" gives 3, hence column
    // index 2.
    const int column = std::atoi(field.c_str()) - 1;
    // Taking the first opening and the last closing parenthesis keeps names that contain their
    // own: "2   (Notes (old))" gives "Notes (old)".
    const size_t open = field.find('('), close = field.rfind(')');
    const std::string previous =
        open != std::string::npos && close != std::string::npos && close > open ? field.substr(open + 1, close - open - 1) : "";
    std::string name = m_vecNames[nameEntry].first;
    const unsigned long id = m_vecNames[nameEntry].second;
    if (id != 0)
        name = DoubleAmpersands(name);
    if (name == P::kDocLevelNotesAuthors)
        name = P::kDocLevelNotesAuthorsShown;
    ResetColumnName(column, name, id, true, previous);
    // Every entry is rebuilt, because the choice may have taken a target away from another column.
    FillFieldEntries();
    UpdateNote();
    Changed();
}

void CLoadFileMapFieldsPgLogic::OnSkip(bool skip)
{
    CLoadFileLSPData* description = Description();
    m_bSkip = skip;
    // The flag is stored in the mapping only for a valid current column; the target itself is
    // kept, so clearing the box brings the column back into the import.
    if (description && m_nCurrentColumn >= 0 && size_t(m_nCurrentColumn) < description->m_vecMappings.size())
        description->m_vecMappings[size_t(m_nCurrentColumn)].doNotImport = skip;
    Changed();
}

void CLoadFileMapFieldsPgLogic::OnNewDocCheck(bool checked)
{
    CLoadFileLSPData* description = Description();
    if (!description || m_nCurrentColumn < 0 || size_t(m_nCurrentColumn) >= description->m_vecMappings.size())
        return;
    m_bNewDoc = checked;
    m_bRuleEnabled = checked;
    if (checked) {
        // One column starts the documents.
        for (CLoadFileFieldMapping& mapping : description->m_vecMappings)
            mapping.newDocRule = NEWDOC_NONE;
        // Applies the rule currently selected in the list, after the loop above has removed any
        // rule from the other columns.
        description->m_vecMappings[size_t(m_nCurrentColumn)].newDocRule = RuleEntries()[size_t(m_nSelectedRule)].second;
    } else {
        description->m_vecMappings[size_t(m_nCurrentColumn)].newDocRule = NEWDOC_NONE;
    }
    Changed();
}

void CLoadFileMapFieldsPgLogic::OnRuleChosen(size_t ruleEntry)
{
    CLoadFileLSPData* description = Description();
    if (ruleEntry >= RuleEntries().size())
        return;
    // Remembered even without a valid column, so a later OnNewDocCheck uses it.
    m_nSelectedRule = int(ruleEntry);
    if (description && m_nCurrentColumn >= 0 && size_t(m_nCurrentColumn) < description->m_vecMappings.size())
        description->m_vecMappings[size_t(m_nCurrentColumn)].newDocRule = RuleEntries()[ruleEntry].second;
    Changed();
}

void CLoadFileMapFieldsPgLogic::OnFirstRowCheck(bool checked)
{
    // The flag must be set before Refresh, which decides by it whether the first row counts as
    // data.
    if (CLoadFileLSPData* description = Description())
        description->m_bFirstRowNames = checked;
    m_bFirstRow = checked;
    m_bMappedFromNames = checked;
    // Runs before Refresh so that the headers and entries show the new targets. Clearing the box
    // does not undo the targets that were mapped by name.
    if (checked)
        AutoMapping();
    Refresh();
    UpdateNote();
}

void CLoadFileMapFieldsPgLogic::AutoMapping()
{
    CLoadFileMgr* manager = Manager();
    if (!manager)
        return;
    CLoadFileLSPData& description = manager->m_currentLSP;
    // Starts the parser again so that the next read gives the first row; the Refresh that follows
    // in OnFirstRowCheck starts it once more.
    m_parser.Start(description.m_fieldDelim.GetValue(), description.m_subfieldDelim.GetValue(),
                   description.m_textQual.GetValue(), description.m_rowDelim.GetValue(), manager->m_strCurrentLSP);
    std::vector<std::string> first;
    // Row numbers count from 1 here; any other result means there is no first row to take names
    // from.
    if (m_parser.ReadRow(first) != 1)
        return;
    for (size_t c = 0; c < description.m_vecMappings.size(); ++c) {
        // Only unmapped columns are filled in, so choices already made are kept.
        if (description.m_vecMappings[c].target != P::kNone)
            continue;
        if (c >= first.size()) {
            CXLogPPError("The load file field cannot be mapped to a destination field.");
            continue;
        }
        // The comparison is exact, case included: a heading "title" is not mapped to the target
        // "Title".
        for (const NameEntry& entry : m_vecNames) {
            if (DoubleAmpersands(entry.first) != first[c])
                continue;
            // A target already in use is not given out again, so the first of two columns with the
            // same heading gets it and the second stays unmapped.
            const bool taken = std::any_of(description.m_vecMappings.begin(), description.m_vecMappings.end(),
                                           [&](const CLoadFileFieldMapping& m) { return m.target == entry.first; });
            if (!taken)
                description.m_vecMappings[c].target = entry.first;
            break;
        }
    }
    UpdateNote();
}

void CLoadFileMapFieldsPgLogic::UpdateNote()
{
    const CLoadFileLSPData* description = Description();
    size_t mapped = 0, columns = 0;
    if (description) {
        columns = description->m_vecMappings.size();
        for (const CLoadFileFieldMapping& mapping : description->m_vecMappings)
            if (mapping.target != P::kNone)
                ++mapped;
    }
    char text[200];
    // The second number is the count of columns, not of target names: 3 mapped out of 5 columns
    // reads "3 column(s) have been mapped to 5 available fields".
    std::snprintf(text, sizeof text, "NOTE: %zu column(s) have been mapped to %zu available fields", mapped, columns);
    m_strNote = text;
}

bool CLoadFileMapFieldsPgLogic::OnWizardFinish()
{
    CLoadFileLSPData* description = Description();
    CWizardSheetLogic* sheet = Sheet();
    if (!description || !sheet)
        return false;
    // Import changes the mappings while it prepares, marking unmapped columns as skipped and
    // renaming a skipped key column. This copy restores the person's choices when the import is
    // refused.
    const std::vector<CLoadFileFieldMapping> kept = description->m_vecMappings;
    if (!m_strTypeWarning.empty()) {
        IWizardDialogs* dialogs = sheet->Dialogs();
        // Without a dialog provider the answer counts as Finish, so the import goes ahead.
        const int answer = dialogs ? dialogs->AskDataValidation(m_strTypeWarning) : CDataValidationDlgLogic::kFinish;
        if (answer == CDataValidationDlgLogic::kModify) {
            if (m_nChangedColumn >= 0) {
                // Puts the name the column had before the mismatched choice back, or "none" if
                // there was none, without repeating the type check.
                ResetColumnName(m_nChangedColumn, m_strPreviousName.empty() ? P::kNone : m_strPreviousName,
                                CustPropIdOf(m_strPreviousName), false, std::string());
                // Has to follow ResetColumnName, which overwrites the header with the restored
                // target.
                if (size_t(m_nChangedColumn) < m_vecHeaders.size() && !m_strChangedHeader.empty())
                    m_vecHeaders[size_t(m_nChangedColumn)] = m_strChangedHeader;
                SelectColumn(m_nChangedColumn);
            }
            // With the warning cleared, the next Finish goes straight to the import unless another
            // mismatch is chosen first.
            m_strTypeWarning.clear();
            FillFieldEntries();
            UpdateNote();
            Changed();
            return false;
        }
    }
    std::string problem;
    Import(problem);
    // Import sets a problem only before it hands anything to the processor, so no row has been
    // processed when the wizard stays open here.
    if (!problem.empty()) {
        WizardStrings::Tell(problem, XMB_ICONEXCLAMATION);
        description->m_vecMappings = kept;
        Changed();
        return false;
    }
    return CQVWizardPageLogic::OnWizardFinish();
}

// Requires a sheet and manager, which OnWizardFinish has checked. On return an empty problem means
// the import ran.
void CLoadFileMapFieldsPgLogic::Import(std::string& problem)
{
    CLoadFileMgr* manager = Manager();
    CWizardSheetLogic* sheet = Sheet();
    CLoadFileLSPData& description = manager->m_currentLSP;
    bool hasFile = false;
    std::string keyName;
    int keyRule = 0;
    int keyColumn = -1;
    for (size_t c = 0; c < description.m_vecMappings.size(); ++c) {
        CLoadFileFieldMapping& mapping = description.m_vecMappings[c];
        // Any target whose name contains "File", with that capitalisation, counts as one that
        // identifies files.
        if (mapping.target.find("File") != std::string::npos)
            hasFile = true;
        // Must precede the key-column test below, so that an unmapped key column also counts as
        // skipped and is given the new-document target.
        if (mapping.target == P::kNone)
            mapping.doNotImport = true;
        if (mapping.newDocRule != NEWDOC_NONE) {
            // If several columns carry a rule, the last one supplies the key.
            keyName = mapping.target;
            keyRule = mapping.newDocRule;
            keyColumn = int(c);
            if (mapping.doNotImport) {
                // A skipped key column still marks where documents start.
                mapping.target = P::kNewDoc;
                keyName = P::kNewDoc;
                // The column has to stay in the rows built below, because the processor is given
                // its target as the key name.
                mapping.doNotImport = false;
            }
        }
    }
    // Key facts need neither a file column nor a first document, so both checks are left out for
    // them.
    if (!m_bKeyFactMode) {
        if (!hasFile) {
            problem = "A field identifying files to import must be specified.";
            return;
        }
        if (keyRule == NEWDOC_NOT_EMPTY && keyColumn >= 0) {
            // A first row too short to reach the key column counts as empty, as does a file
            // without data rows.
            const bool empty = m_vecItems.empty() || size_t(keyColumn) >= m_vecItems.front().fields.size() ||
                               m_vecItems.front().fields[size_t(keyColumn)].empty();
            if (empty) {
                char text[200];
                // Fields are numbered from 1 for the person: column index 2 is reported as "Field
                // 3".
                std::snprintf(text, sizeof text,
                              "Field %d indicates start of new document and must not be empty in first row.",
                              keyColumn + 1);
                problem = text;
                return;
            }
        }
    }
    CLoadFileContentProcessor& processor = sheet->GetProcessor();
    // The processor receives pointers to the sheet's data and error lists, so both must stay in
    // place while the rows are processed.
    processor.Begin(manager->m_strLoadFile, keyName, keyRule, &sheet->GetData(), &sheet->GetErrorList(),
                    m_bKeyFactMode);
    // A row makes at most one record: room for them all at once, so the list never moves them.
    sheet->GetData().reserve(m_vecItems.size());
    IContentPropertySettings* settings = sheet->GetContentPropertySettings();
    for (const SListItem& item : m_vecItems) {
        LoadFileRow row;
        for (size_t c = 0; c < description.m_vecMappings.size(); ++c) {
            const CLoadFileFieldMapping& mapping = description.m_vecMappings[c];
            if (mapping.doNotImport)
                continue;
            // A row shorter than the mappings supplies empty text for the missing fields: with 5
            // imported columns and 3 fields, the last 2 values are empty.
            row.push_back({mapping.target, c < item.fields.size() ? item.fields[c] : std::string(),
                           CustPropIdOf(mapping.target)});
        }
        const bool ocr = sheet->GetOCRCheck();
        unsigned long category = sheet->GetNavCatID();
        if (settings) {
            settings->SetDefaultOCR(ocr);
            // When the host supplies settings, their category is used instead of the sheet's.
            category = settings->GetNavCategoryID();
            settings->SetNavCategoryID(category);
        }
        processor.ProcessRow(item.rowNumber, row, sheet->GetGroupIds(), description.m_textQual.GetDisplayText(),
                             description.m_subfieldDelim.GetDisplayText(), ocr, category);
    }
    // Called once after the last row, and only when importing documents.
    if (!m_bKeyFactMode)
        processor.EndDocument();
    if (settings) {
        // The delimiters are handed to the host's store as display text, the same form the boxes
        // of the delimiter page use.
        CLoadFileDataStore& store = settings->GetLoadFileDataStore();
        store.AddCustomFieldDelim(description.m_fieldDelim.GetDisplayText());
        store.AddCustomTextQual(description.m_textQual.GetDisplayText());
        store.AddCustomRowDelim(description.m_rowDelim.GetDisplayText());
    }
    // Reads the finished records, so it must follow the row loop. Each non-empty name is passed
    // whole as the first argument with an empty second one, not split into first and last name.
    if (m_pCache && m_pController && m_bCharacterOption)
        for (const CDataImportData& record : sheet->GetData())
            for (const std::string* name : {&record.GetAuthor(), &record.GetTo(), &record.GetCC(), &record.GetBCC(),
                                            &record.GetCustodian()})
                if (!name->empty())
                    m_pController->AddName(*name, std::string(), true, true);
    // These come last, once the sheet holds all the records.
    sheet->SetGroups();
    sheet->SetDSXLibData();
}
