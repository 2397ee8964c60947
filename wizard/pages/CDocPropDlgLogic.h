#pragma once
// The dialog in which the host edits the properties of a document (and, as its form, a
// pleading) already in the case: title, type, author, recipient, Bates range, date and OCR,
// read-only when asked. The caller reads the results from the members after OK. The window is
// wizard/wx/pages/CDocPropDlg.h.
#include "wizard/controls/CCharacterNameComboBoxLogic.h"
#include "wizard/sheet/WizardHostInterfaces.h"

#include "platform/mfc/COleDateTime.h"

#include <memory>
#include <string>
#include <vector>

// The OCR box of the property dialogs: clearing it on an item whose OCR was on asks first
// (string 4011, No as default); No checks it again, Yes is not asked again.
class COcrRemovalGuard {
public:
    // The box's new state after the person set it to checked.
    bool OnOCRCheck(bool checked, bool ocrWasOn);

private:
    bool m_bAsked = false;
};

class CDocPropDlgLogic {
public:
    enum : unsigned { kTemplate = 10800, kTitle = 4031, kType = 4032, kAuthor = 4033, kRecipient = 4034,
                      kBatesStart = 4035, kBatesEnd = 4036, kDateCheck = 4037, kOCR = 4038, kDate = 4039,
                      kGroups = 4064, kClose = 4063 };
    static constexpr size_t kTextLimit = 255;

    CDocPropDlgLogic(unsigned long itemId, std::string title, std::string type, std::string author,
                     std::string recipient, std::string batesStart, std::string batesEnd, const COleDateTime& date,
                     int ocrValue, bool ocrApplies, const std::vector<std::string>* typeChoices,
                     const std::vector<std::string>* authorChoices, const std::vector<std::string>* recipientChoices,
                     bool readOnly, bool ocrEditable, std::shared_ptr<IItemDataGroupDlgFn> groupFn,
                     ICharacterCache* cache, ICharacterCtlr* controller, bool characterOption);
    virtual ~CDocPropDlgLogic() = default;

    virtual bool IsPleading() const { return false; }
    const char* Caption() const { return IsPleading() ? "Pleading Properties" : "Document Properties"; }
    unsigned HelpTopic() const { return IsPleading() ? 3011 : 3010; }

    // The OCR box as the person set it.
    void OnDocPropOCRCheck(bool checked);
    // The host's group dialog for the item.
    void DoDocumentGroups();
    // False keeps the dialog open ("Title is a required field"; the focus goes to the title).
    bool OnOK();
    bool IsOCREnabled() const { return m_bOCRApplies && m_bOCREditable && !m_bReadOnly; }
    bool IsGroupsShown() const { return m_pGroupFn && m_pGroupFn->IsAvailable(); }
    bool IsReadOnly() const { return m_bReadOnly; }
    std::vector<std::string> TypeChoices() const { return m_pTypes ? *m_pTypes : std::vector<std::string>(); }
    std::vector<CCharacterNameComboBoxLogic::NameItem> NameChoices() const;
    bool HasCharacterCache() const { return m_pCache != nullptr; }

    std::string m_strTitle, m_strType, m_strAuthor, m_strRecipient, m_strBatesStart, m_strBatesEnd;
    bool m_bDateChecked;
    COleDateTime m_date;
    bool m_bOCR;
    bool m_bOCRGiven;

private:
    bool m_bOCRApplies;
    const std::vector<std::string>* m_pTypes;
    const std::vector<std::string>* m_pAuthors;
    const std::vector<std::string>* m_pRecipients;
    bool m_bReadOnly;
    bool m_bOCREditable;
    unsigned long m_nItemId;
    std::shared_ptr<IItemDataGroupDlgFn> m_pGroupFn;
    ICharacterCache* m_pCache;
    ICharacterCtlr* m_pController;
    bool m_bCharacterOption;
    COcrRemovalGuard m_ocrGuard;
};

class CPleadingPropDlgLogic : public CDocPropDlgLogic {
public:
    using CDocPropDlgLogic::CDocPropDlgLogic;
    bool IsPleading() const override { return true; }
};
