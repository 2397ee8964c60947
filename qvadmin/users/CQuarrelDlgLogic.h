#pragma once
// The group dialog (template 154) without its window: adds a group or renames one. A name
// another group has keeps the dialog open with the typed name; other failures end it.
#include "foundation/text/LString.h"
#include "qvadmin/document/CEntity.h"
#include "qvadmin/document/IAdminWindows.h"

class CAdminDoc;

class CQuarrelDlgLogic : public IAdminDialogLogic {
public:
    enum EResult { eStay, eOk, eCancel };
    static constexpr size_t kMaxName = 100;

    // A group entity (kind 3) means edit mode; anything else, or none, add mode.
    CQuarrelDlgLogic(CAdminDoc& doc, const CEntity* group);
    unsigned GetTemplateId() const override;

    bool IsEditMode() const { return m_bEdit; }
    // False (ends with Cancel) after a repository exception.
    bool Init();
    EResult OnOK();
    void OnHelp();
    const CEntity& Entity() const { return m_entity; }

    QVFC::LString m_strName; // the name box, at most kMaxName characters
    QVFC::LString m_strCaption;
    int m_nFocus = 0;

private:
    EResult Refuse(unsigned stringId);
    CAdminDoc& m_doc;
    CEntity m_entity;
    bool m_bEdit = false;
};
