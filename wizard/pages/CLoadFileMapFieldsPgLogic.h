#pragma once
// The field-mapping page of a load-file import: each column of the file mapped to a property
// (or skipped), the column that starts new documents and its rule, optionally the columns
// mapped by the names in the first row; Finish checks the mapping and runs the content
// processor over every row into the sheet's records. Key-fact mode maps key-fact fields. The
// window is wizard/wx/pages/CLoadFileMapFieldsPg.h.
#include "wizard/loadfile/CLoadFileLSPData.h"
#include "wizard/loadfile/CLoadFileParser.h"
#include "wizard/sheet/CWizardPageLogic.h"
#include "wizard/sheet/WizardHostInterfaces.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CLoadFileMgr;
class ICustPropDefCollection;

class CLoadFileMapFieldsPgLogic : public CWizardPageLogic {
public:
    enum : unsigned { kTemplate = 4005, kFirstRow = 4046, kField = 4048, kName = 4049, kSkip = 4050, kNewDoc = 4051,
                      kRule = 4052, kList = 4053, kGroup = 4054, kNote = 4076 };
    static constexpr const char* kFirstRowText = "Map existing fields in first row to matching column headings";

    // One row of the preview: the parser's row number and its fields.
    struct SListItem {
        int rowNumber = 0;
        std::vector<std::string> fields;
    };
    // A name box entry: its text and the custom property identifier (0 for a built-in target).
    using NameEntry = std::pair<std::string, unsigned long>;

    CLoadFileMapFieldsPgLogic(ICharacterCache* cache, ICharacterCtlr* controller, bool characterOption,
                              ICustPropDefCollection* custPropDefs, bool keyFactMode);

    void OnInitPage() override;
    bool OnSetActiveForward() override { return Activate(); }
    bool OnSetActiveBackward() override { return Activate(); }
    bool OnKillActive() override;
    bool OnWizardFinish() override;

    // ---- what the person does ----
    // A field box entry or a column header (0-based column).
    void SelectColumn(int column);
    // The name box entry chosen for the current column.
    void OnNameChosen(size_t nameEntry);
    void OnSkip(bool skip);
    void OnNewDocCheck(bool checked);
    // The rule box entry (0 "Not empty", 1 "Value changes").
    void OnRuleChosen(size_t ruleEntry);
    void OnFirstRowCheck(bool checked);

    // Sets a column's target (and header), removing the target from columns that may not share
    // it; with a type check, prepares the data type warning of a Dossane column.
    void ResetColumnName(int column, const std::string& name, unsigned long custPropId, bool checkType,
                         const std::string& previousName);
    // Maps the unmapped columns whose first-row field names a target.
    void AutoMapping();
    void Refresh();
    void UpdateNote();

    // ---- state ----
    const std::vector<NameEntry>& NameEntries() const { return m_vecNames; }
    int SelectedName() const { return m_nSelectedName; }
    const std::vector<std::string>& FieldEntries() const { return m_vecFieldEntries; }
    int CurrentColumn() const { return m_nCurrentColumn; }
    const std::vector<std::string>& Headers() const { return m_vecHeaders; }
    const std::vector<SListItem>& Items() const { return m_vecItems; }
    bool IsSkipChecked() const { return m_bSkip; }
    bool IsNewDocChecked() const { return m_bNewDoc; }
    bool IsRuleEnabled() const { return m_bRuleEnabled; }
    int SelectedRule() const { return m_nSelectedRule; }
    static const std::vector<std::pair<std::string, int>>& RuleEntries();
    bool IsFirstRowChecked() const { return m_bFirstRow; }
    bool IsFirstRowShown() const { return m_bFirstRowShown; }
    bool IsNewDocShown() const { return !m_bKeyFactMode; }
    bool IsKeyFactMode() const { return m_bKeyFactMode; }
    const std::string& GroupText() const { return m_strGroupText; }
    const std::string& Note() const { return m_strNote; }
    const std::string& TypeWarning() const { return m_strTypeWarning; }
    // The column mappings being edited (the manager's current description).
    CLoadFileLSPData* Description() const;

private:
    CLoadFileMgr* Manager() const;
    bool Activate();
    // Checks the mapping and runs the processor; problem receives what stops it.
    void Import(std::string& problem);
    unsigned long CustPropIdOf(const std::string& target) const;
    int CustPropTypeOf(unsigned long id) const;
    void FillFieldEntries();
    void SetTarget(int column, const std::string& name);

    ICharacterCache* m_pCache;
    ICharacterCtlr* m_pController;
    bool m_bCharacterOption;
    ICustPropDefCollection* m_pCustPropDefs;
    bool m_bKeyFactMode;
    int m_nCurrentColumn = -1;
    CLoadFileParser m_parser;
    std::string m_strTypeWarning;
    std::string m_strChangedHeader, m_strChangedName, m_strPreviousName;
    int m_nChangedColumn = -1;
    bool m_bMappedFromNames = false;
    bool m_bPartialPath = false, m_bFullPath = false;

    std::vector<NameEntry> m_vecNames;
    int m_nSelectedName = -1;
    std::vector<std::string> m_vecFieldEntries;
    std::vector<std::string> m_vecHeaders;
    std::vector<SListItem> m_vecItems;
    bool m_bSkip = false, m_bNewDoc = false, m_bRuleEnabled = false;
    int m_nSelectedRule = 0;
    bool m_bFirstRow = false, m_bFirstRowShown = true;
    std::string m_strGroupText = "Field Mappings";
    std::string m_strNote;
};
