/*
 * Holds the values of the research properties dialog and the rules for its controls. The
 * constructors load the item's values and share one OCR rule: where OCR does not apply, the value
 * starts as true. The public fields hold the edits while the dialog is open and the getters hand
 * them back, with GetDate folding the date box into the date's status. OnOK decides whether the
 * dialog may close.
 */
#include "wizard/pages/CResearchPropertiesDlgLogic.h"

#include "wizard/sheet/WizardStrings.h"

CResearchPropertiesDlgLogic::CResearchPropertiesDlgLogic(bool readOnly, bool ocrEditable, bool ocrApplies,
                                                         std::shared_ptr<IItemDataGroupDlgFn> groupFn)
    : m_bReadOnly(readOnly), m_bOCREditable(ocrEditable), m_bOCRApplies(ocrApplies), m_pGroupFn(std::move(groupFn))
{
    // With no date given, the status is invalid and the date box starts unchecked, so GetDate
    // answers an invalid date.
    m_date.SetStatus(COleDateTime::invalid);
    if (!m_bOCRApplies)
        m_bOCR = true;
}

// The date box starts checked just when the given date is valid. OCR is kept twice: m_bOCR is the
// current value, m_bOCRGiven the one passed in, which OnOCRCheck hands to the guard. With ocr
// false and ocrApplies false, m_bOCR ends as true while m_bOCRGiven stays false.
CResearchPropertiesDlgLogic::CResearchPropertiesDlgLogic(unsigned long itemId, std::string title, std::string type,
                                                         std::string author, const COleDateTime& date, bool ocr,
                                                         bool readOnly, bool ocrEditable, bool ocrApplies,
                                                         std::shared_ptr<IItemDataGroupDlgFn> groupFn)
    : m_strTitle(std::move(title)), m_strType(std::move(type)), m_strAuthor(std::move(author)),
      m_bDateChecked(date.GetStatus() == COleDateTime::valid), m_date(date), m_bOCR(ocr), m_bOCRGiven(ocr),
      m_nItemId(itemId), m_bReadOnly(readOnly), m_bOCREditable(ocrEditable), m_bOCRApplies(ocrApplies),
      m_pGroupFn(std::move(groupFn))
{
    if (!m_bOCRApplies)
        m_bOCR = true;
}

CResearchPropertiesDlgLogic::CResearchPropertiesDlgLogic(unsigned long itemId, std::string title, std::string type,
                                                         std::string author, const COleDateTime& date, bool ocr,
                                                         std::vector<std::string> types,
                                                         std::vector<std::string> authors,
                                                         std::vector<std::string> categories, bool readOnly,
                                                         bool ocrEditable, bool ocrApplies,
                                                         std::shared_ptr<IItemDataGroupDlgFn> groupFn)
    : CResearchPropertiesDlgLogic(itemId, std::move(title), std::move(type), std::move(author), date, ocr, readOnly,
                                  ocrEditable, ocrApplies, std::move(groupFn))
{
    m_vecTypes = std::move(types);
    m_vecAuthors = std::move(authors);
    m_vecCategories = std::move(categories);
}

CResearchPropertiesDlgLogic::CResearchPropertiesDlgLogic(
    unsigned long itemId, std::string title, std::string type, std::string author, const COleDateTime& date, bool ocr,
    const std::vector<std::string>&, const std::vector<std::string>&, const std::vector<std::string>&, long number,
    std::string flagsUpdated, std::string researchEvent, std::string database, std::string requestDate,
    std::string flagPicture, bool readOnly, bool ocrEditable, std::shared_ptr<IItemDataGroupDlgFn> groupFn)
    : CResearchPropertiesDlgLogic(itemId, std::move(title), std::move(type), std::move(author), date, ocr, readOnly,
                                  ocrEditable, false, std::move(groupFn))
{
    // The delegated constructor got false for ocrApplies, so OCR starts as true and IsOCREnabled
    // answers false, whatever ocr and ocrEditable say. Only this constructor makes the panel;
    // after the others Vorbex() answers null.
    m_pVorbex = std::make_unique<CVorbexPropertiesLogic>();
    m_pVorbex->flagsUpdated = std::move(flagsUpdated);
    m_pVorbex->researchEvent = std::move(researchEvent);
    m_pVorbex->database = std::move(database);
    m_pVorbex->requestDate = std::move(requestDate);
    m_pVorbex->number = number;
    m_pVorbex->flagPicture = std::move(flagPicture);
}

COleDateTime CResearchPropertiesDlgLogic::GetDate() const
{
    // Works on a copy, so unchecking the box does not lose m_date and checking it again brings the
    // same date back.
    COleDateTime date = m_date;
    if (!m_bDateChecked)
        date.SetStatus(COleDateTime::invalid);
    return date;
}

bool CResearchPropertiesDlgLogic::AddVorbex()
{
    if (!m_pVorbex || m_bVorbexAdded)
        return false;
    m_bVorbexAdded = true;
    return true;
}

void CResearchPropertiesDlgLogic::DoGroups()
{
    // IsGroupsShown also covers a null m_pGroupFn, which the call below would otherwise
    // dereference.
    if (!IsGroupsShown())
        return;
    std::list<unsigned long> ids;
    m_pGroupFn->ShowDialog(m_nItemId, CKestrinDataTypes::eResearch, m_strTitle, ids, false, this);
}

bool CResearchPropertiesDlgLogic::OnOK()
{
    if (m_strTitle.empty()) {
        WizardStrings::Tell("Title is a required field");
        return false;
    }
    return true;
}
