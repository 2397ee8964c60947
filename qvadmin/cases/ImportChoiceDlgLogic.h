#pragma once
// The decisions of the four small dialogs an import of older cases asks: which offered cases to
// import (dialog 224), into which folder (225), who owns annotations of unknown owners for the
// whole import (226), and, during a batch import, who owns the items of one case (251). Each
// collects the choice; the caller acts on it. The windows show this state and forward clicks;
// the first three also come modally through IAdminWindows::DoModal by their templates.
#include "foundation/text/LIdent.h"
#include "qvadmin/document/IAdminWindows.h"

#include <map>
#include <string>
#include <vector>

class IUIServices;

namespace ImportChoice {

// String table texts of the destination check.
constexpr unsigned kStrInvalidPath = 61552;    // "Please check that you have entered a valid path."
constexpr unsigned kStrCannotWriteDest = 61566; // "Cannot write to the destination you selected."
constexpr unsigned kStrNoAccess = 61600;

// Help context numbers of the dialogs.
constexpr unsigned kHelpSelectCases = 2600;
constexpr unsigned kHelpSelectDest = 2500;
constexpr unsigned kHelpSelectDestBatch = 2510;
constexpr unsigned kHelpSelectAnnoOwner = 2400;

// A case offered by an older repository.
struct SOfferedCase {
    std::string name;
    std::string path;
};
using OfferedCases = std::map<int, SOfferedCase>;

// A user the owner lists offer.
struct SOwnerChoice {
    QVFC::LIdent ident;
    std::string name;
};

} // namespace ImportChoice

// "Select Cases to Import": one checked row per offered case, shown by name.
class CSelectCasesDlgLogic : public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplate = 224;
    unsigned GetTemplateId() const override { return kTemplate; }
    struct SRow {
        int key;
        std::string name;
        std::string path;
        bool checked;
    };
    explicit CSelectCasesDlgLogic(ImportChoice::OfferedCases& offered);

    // Every offered case, all checked, in name order (equal names in key order).
    void Fill();
    const std::vector<SRow>& Rows() const { return m_rows; }
    void SetChecked(size_t row, bool checked);
    void SelectAll();
    void DeselectAll();
    // Leaves only the checked cases in the caller's map.
    void OnOK();
    unsigned HelpId() const { return ImportChoice::kHelpSelectCases; }

private:
    ImportChoice::OfferedCases& m_offered;
    std::vector<SRow> m_rows;
};

// "Select Case Import Destination": the destination folder with its history.
class CSelectCaseDestDlgLogic : public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplate = 225;
    unsigned GetTemplateId() const override { return kTemplate; }
    enum EOutcome { eEnd, eStay, eStayFocusCombo };
    explicit CSelectCaseDestDlgLogic(bool batch);

    // Reads the history "CaseDestPath0" to "CaseDestPath9" into the list (no entry twice, in
    // any letter case); the destination is the first value.
    void Init();
    const std::vector<std::string>& Entries() const { return m_entries; }
    const std::string& Prompt() const { return m_strPrompt; }
    const std::string& GetDestination() const { return m_strDestination; }
    void SetDestination(const std::string& text) { m_strDestination = text; }
    // Lets the person pick a folder starting at the typed one; a chosen one joins the list and
    // becomes the destination.
    void Browse();
    // Checks the destination (valid path, existing, writable), stores the history, and asks
    // about a folder that is no network share.
    EOutcome OnOK();
    unsigned HelpId() const { return m_bBatch ? ImportChoice::kHelpSelectDestBatch : ImportChoice::kHelpSelectDest; }

private:
    void AddEntry(const std::string& folder);
    void StoreHistory();

    bool m_bBatch;
    std::string m_strPrompt;
    std::string m_strDestination;
    std::vector<std::string> m_entries; // sorted without regard to case, as the sorted combo shows them
};

// An owner chosen from a list of users, sorted by name, the first selected at the start; an
// empty list gives an empty owner.
class COwnerChoiceLogic {
public:
    explicit COwnerChoiceLogic(std::vector<ImportChoice::SOwnerChoice> users);
    const std::vector<ImportChoice::SOwnerChoice>& Entries() const { return m_users; }
    int GetSelection() const { return m_nSelection; }
    void Select(int index);
    QVFC::LIdent SelectedOwner() const;

private:
    std::vector<ImportChoice::SOwnerChoice> m_users;
    int m_nSelection = -1;
};

// "Select an owner for the annotations", once for the whole import.
class CSelectAnnoOwnerDlgLogic : public COwnerChoiceLogic, public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplate = 226;
    unsigned GetTemplateId() const override { return kTemplate; }
    explicit CSelectAnnoOwnerDlgLogic(std::vector<ImportChoice::SOwnerChoice> users);
    void OnOK() { m_owner = SelectedOwner(); }
    const QVFC::LIdent& GetOwner() const { return m_owner; }
    unsigned HelpId() const { return ImportChoice::kHelpSelectAnnoOwner; }

private:
    QVFC::LIdent m_owner;
};

// The owner of one case's items during a batch import, with the offer to keep it for the rest.
class CBatchImport1ALogic : public COwnerChoiceLogic {
public:
    using UserMap = std::map<QVFC::LIdent, ImportChoice::SOwnerChoice, QVFC::LIdentCmp>;
    CBatchImport1ALogic(const UserMap& users, const std::string& caseName);
    const std::string& Caption() const { return m_strCaption; }
    void SetApplyToAll(bool apply) { m_nApplyToAll = apply ? 1 : 0; }
    void OnOK() { m_owner = SelectedOwner(); }
    const QVFC::LIdent& GetOwner() const { return m_owner; }
    bool IsApplyToAll() const { return m_nApplyToAll != 0; }

private:
    static std::vector<ImportChoice::SOwnerChoice> ListOf(const UserMap& users);
    std::string m_strCaption;
    int m_nApplyToAll = 0;
    QVFC::LIdent m_owner;
};
