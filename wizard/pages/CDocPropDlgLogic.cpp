/*
 * Holds the values the dialog edits, taken over at construction and left in public members once OK
 * succeeds. Clearing the OCR box passes through a guard that may ask first and can put the check
 * mark back. The group dialog is left to the host's function object, and OK refuses an empty title
 * before it hands author and recipient names to the character controller.
 */
#include "wizard/pages/CDocPropDlgLogic.h"

#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"
#include "wizard/sheet/WizardStrings.h"

#include "foundation/text/CNameWrangler.h"
#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"

bool COcrRemovalGuard::OnOCRCheck(bool checked, bool ocrWasOn)
{
    // The question is reached only when the box is being cleared, OCR was on at the start and no
    // Yes has been given yet. A No leaves m_bAsked false, so the next attempt asks again.
    if (checked || !ocrWasOn || m_bAsked)
        return checked;
    IUIServices* ui = GetUIServices();
    // Without UI services the answer counts as No, so the box stays checked.
    const int answer = ui ? ui->MessageBox(WizardStrings::Load(WizardStrings::kRemoveOcrQuestion),
                                           XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2, 0)
                          : XID_NO;
    if (answer != XID_YES)
        return true;
    m_bAsked = true;
    return false;
}

// The choice lists, cache and controller are kept as plain pointers, so they must outlive this
// object. m_bOCRGiven keeps the opening OCR value while m_bOCR follows the box.
CDocPropDlgLogic::CDocPropDlgLogic(unsigned long itemId, std::string title, std::string type, std::string author,
                                   std::string recipient, std::string batesStart, std::string batesEnd,
                                   const COleDateTime& date, int ocrValue, bool ocrApplies,
                                   const std::vector<std::string>* typeChoices,
                                   const std::vector<std::string>* authorChoices,
                                   const std::vector<std::string>* recipientChoices, bool readOnly, bool ocrEditable,
                                   std::shared_ptr<IItemDataGroupDlgFn> groupFn, ICharacterCache* cache,
                                   ICharacterCtlr* controller, bool characterOption)
    : m_strTitle(std::move(title)), m_strType(std::move(type)), m_strAuthor(std::move(author)),
      m_strRecipient(std::move(recipient)), m_strBatesStart(std::move(batesStart)), m_strBatesEnd(std::move(batesEnd)),
      m_bDateChecked(date.GetStatus() == COleDateTime::valid), m_date(date), m_bOCR(ocrValue != 0),
      m_bOCRGiven(ocrValue != 0), m_bOCRApplies(ocrApplies), m_pTypes(typeChoices), m_pAuthors(authorChoices),
      m_pRecipients(recipientChoices), m_bReadOnly(readOnly), m_bOCREditable(ocrEditable), m_nItemId(itemId),
      m_pGroupFn(std::move(groupFn)), m_pCache(cache), m_pController(controller), m_bCharacterOption(characterOption)
{
    // An item OCR does not apply to shows the box checked (and disabled).
    if (!m_bOCRApplies)
        m_bOCR = true;
}

std::vector<CCharacterNameComboBoxLogic::NameItem> CDocPropDlgLogic::NameChoices() const
{
    return CharacterNameItems(m_pCache);
}

void CDocPropDlgLogic::OnDocPropOCRCheck(bool checked) { m_bOCR = m_ocrGuard.OnOCRCheck(checked, m_bOCRGiven); }

void CDocPropDlgLogic::DoDocumentGroups()
{
    // This test also covers a null m_pGroupFn, which the call below dereferences.
    if (!IsGroupsShown())
        return;
    std::list<unsigned long> ids;
    m_pGroupFn->ShowDialog(m_nItemId, IsPleading() ? CKestrinDataTypes::ePleading : CKestrinDataTypes::eDocument,
                           m_strTitle, ids, false, this);
}

bool CDocPropDlgLogic::OnOK()
{
    // The title is tested before any name is handed on, so a refused OK adds nothing to the
    // controller.
    if (m_strTitle.empty()) {
        WizardStrings::Tell("Title is a required field");
        return false;
    }
    if (m_bCharacterOption && m_pCache && m_pController) {
        struct : QVFC::CNameWrangler {
            void Trace(const char* text) override { CXLogPPDebug(text); }
        } wrangler;
        for (const std::string* name : {&m_strAuthor, &m_strRecipient}) {
            // An empty author or recipient is passed over, so no blank name is added.
            if (name->empty())
                continue;
            QVFC::LString first, last;
            wrangler.ParseNameString(QVFC::LString(name->c_str()), first, last);
            m_pController->AddName(first.c_str(), last.c_str(), true, true);
        }
    }
    return true;
}
