#pragma once
// What the user dialog and the default-user page share: the user-type box with whether each
// type's role carries TM-AOM, the state box and the two password check boxes, and the check list
// of the offered permissions with its per-item enabling. Window-free: the windows copy this
// state into their controls and forward the person's actions here.
#include "foundation/text/LString.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <vector>

class CAdminDoc;

// One item of the permission check list.
struct SPermissionItem {
    QVDB::SPermissionEntry entry; // the offered permission as the repository lists it
    bool checked = false;
    bool enabled = true;
};

// One entry of the user-type box: a role of the document's list.
struct SUserTypeItem {
    QVFC::LString name;
    int roleId = -1;
    bool hasAom = false; // the role carries TM-AOM
};

class CUserRightsLogic {
public:
    // The state box's texts, in its order.
    static constexpr const char* kStateActive = "User is active";
    static constexpr const char* kStateInactive = "User is not active";
    static constexpr const char* kExternalUser = "External User";

    // Fills the type box from the document's role list (its order) and the check list from the
    // repository's permissions (those with state bit 0, sorted by display name). Repository
    // exceptions reach the caller.
    void Load(CAdminDoc& doc);

    // ---- user type ----
    const std::vector<SUserTypeItem>& Types() const { return m_types; }
    int TypeIndex() const { return m_nType; }
    // The type box's text: the chosen type's name, or what was set with SetTypeText.
    const QVFC::LString& TypeText() const { return m_strType; }
    // Chooses the type by exact name; false (nothing chosen) when none has it.
    bool SelectTypeByName(const QVFC::LString& name);
    // The person chose the entry at that index (-1: none): the type-change rules run.
    void OnSelchangeUserType(int index);
    // Only for tests and callers that set a text no entry has: the role number then is -1.
    void SetTypeText(const QVFC::LString& text);
    // The number of the document's role whose name equals the type's text exactly; -1 when none.
    int GetRoleId() const;

    // ---- state ----
    int StateIndex() const { return m_nState; }
    bool IsStateEnabled() const { return m_bStateEnabled; }
    void SetStateEnabled(bool enabled) { m_bStateEnabled = enabled; }
    // Shows the state character ('A', 'I', 'X', 'P'; anything else as 'A').
    void ShowState(char state);
    // The person chose the state at that index; ignored while the box is disabled.
    void OnSelchangeState(int index);
    bool CannotChange() const { return m_bCannotChange; }
    bool MustChange() const { return m_bMustChange; }
    bool AreChecksEnabled() const { return m_bChecksEnabled; }
    void SetChecksEnabled(bool enabled) { m_bChecksEnabled = enabled; }
    // The person clicked a box (it is now `checked`); each clears the other. Ignored while the
    // boxes are disabled.
    void OnClickCannotChange(bool checked);
    void OnClickMustChange(bool checked);
    // 'I' when not active; else 'P' for must-change, 'X' for cannot-change, 'A'.
    char GetUserState() const;

    // ---- permissions ----
    const std::vector<SPermissionItem>& Items() const { return m_items; }
    int ReplicateItem() const { return m_nReplicate; }
    int PowerEditorItem() const { return m_nPowerEditor; }
    int CustomCategoriesItem() const { return m_nCustomCategories; }
    // The person toggled an item; false (unchanged) for an unknown or disabled item.
    bool SetChecked(int index, bool checked);
    // Checks the item of that display name, when there is one.
    void CheckByName(const QVFC::LString& name);
    void SetItemEnabled(int index, bool enabled);
    // The checked permissions with state 3; for TM/PED also the six "(others)" with state 2.
    void GetPermissions(std::vector<QVDB::SPermissionEntry>& list) const;
    // The offered permission of that category and code; null when it is not offered.
    const QVDB::SPermissionEntry* FindOffered(const char* category, const char* code) const;

private:
    int Find(const char* category, const char* code) const;
    void ApplyStateIndex(int index);

    std::vector<SUserTypeItem> m_types;
    QVFC::LString m_strType;
    int m_nType = -1;
    int m_nState = 0;
    bool m_bStateEnabled = true;
    bool m_bCannotChange = false;
    bool m_bMustChange = false;
    bool m_bChecksEnabled = true;
    std::vector<SPermissionItem> m_items;
    int m_nReplicate = -1;
    int m_nPowerEditor = -1;
    int m_nCustomCategories = -1;
};
