#pragma once
// The dialog in which the host edits a research item's properties: title, type, author,
// category, date, OCR and comments, with the Vorbex panel (the research event's flags,
// database and request time) below them for Vorbex research. Each dialog owns its panel. The
// window is wizard/wx/pages/CResearchPropertiesDlg.h.
#include "wizard/pages/CDocPropDlgLogic.h"
#include "wizard/sheet/WizardHostInterfaces.h"

#include "platform/mfc/COleDateTime.h"

#include <memory>
#include <string>
#include <vector>

// The Vorbex panel's texts (read-only) and the flag picture's name; the number is the host's.
struct CVorbexPropertiesLogic {
    static constexpr unsigned kTemplate = 101;
    std::string flagsUpdated, researchEvent, database, requestDate;
    long number = 0;
    // The picture file of the flag status, the host's; empty for none.
    std::string flagPicture;
};

class CResearchPropertiesDlgLogic {
public:
    enum : unsigned { kTemplate = 4001, kTitle = 4012, kType = 4013, kAuthor = 4014, kCategory = 4015,
                      kDateCheck = 4018, kDate = 4019, kOCR = 4020, kComments = 4021, kGroups = 4064,
                      kHelp = 4065, kSeparator = 9063 };
    static constexpr size_t kComboLimit = 255;
    static constexpr size_t kTextLimit = 1024;
    static constexpr unsigned kHelpTopic = 3009;

    // Empty values.
    CResearchPropertiesDlgLogic(bool readOnly, bool ocrEditable, bool ocrApplies,
                                std::shared_ptr<IItemDataGroupDlgFn> groupFn);
    CResearchPropertiesDlgLogic(unsigned long itemId, std::string title, std::string type, std::string author,
                                const COleDateTime& date, bool ocr, bool readOnly, bool ocrEditable, bool ocrApplies,
                                std::shared_ptr<IItemDataGroupDlgFn> groupFn);
    CResearchPropertiesDlgLogic(unsigned long itemId, std::string title, std::string type, std::string author,
                                const COleDateTime& date, bool ocr, std::vector<std::string> types,
                                std::vector<std::string> authors, std::vector<std::string> categories, bool readOnly,
                                bool ocrEditable, bool ocrApplies, std::shared_ptr<IItemDataGroupDlgFn> groupFn);
    // Vorbex research: the choice lists are not kept and OCR does not apply; the panel gets
    // the four texts (flags updated, research event, database, request date and time), the
    // number and the picture.
    CResearchPropertiesDlgLogic(unsigned long itemId, std::string title, std::string type, std::string author,
                                const COleDateTime& date, bool ocr, const std::vector<std::string>& types,
                                const std::vector<std::string>& authors, const std::vector<std::string>& categories,
                                long number, std::string flagsUpdated, std::string researchEvent, std::string database,
                                std::string requestDate, std::string flagPicture, bool readOnly, bool ocrEditable,
                                std::shared_ptr<IItemDataGroupDlgFn> groupFn);

    void SetTypeList(std::vector<std::string> types) { m_vecTypes = std::move(types); }
    void SetAuthorList(std::vector<std::string> authors) { m_vecAuthors = std::move(authors); }
    void SetCategoryList(std::vector<std::string> categories) { m_vecCategories = std::move(categories); }
    const std::vector<std::string>& TypeChoices() const { return m_vecTypes; }
    const std::vector<std::string>& AuthorChoices() const { return m_vecAuthors; }
    const std::vector<std::string>& CategoryChoices() const { return m_vecCategories; }

    std::string GetTitle() const { return m_strTitle; }
    std::string GetType() const { return m_strType; }
    std::string GetAuthor() const { return m_strAuthor; }
    std::string GetCategory() const { return m_strCategory; }
    std::string GetComments() const { return m_strComments; }
    // Invalid when the date box is not checked.
    COleDateTime GetDate() const;
    bool GetOCR() const { return m_bOCR; }

    // The panel, when the dialog has one; AddVorbex marks it shown (once).
    const CVorbexPropertiesLogic* Vorbex() const { return m_pVorbex.get(); }
    bool AddVorbex();
    bool IsVorbexAdded() const { return m_bVorbexAdded; }

    void OnOCRCheck(bool checked) { m_bOCR = m_ocrGuard.OnOCRCheck(checked, m_bOCRGiven); }
    void DoGroups();
    // False keeps the dialog open ("Title is a required field").
    bool OnOK();
    bool IsOCREnabled() const { return m_bOCRApplies && m_bOCREditable && !m_bReadOnly; }
    bool IsGroupsShown() const { return m_pGroupFn && m_pGroupFn->IsAvailable(); }
    bool IsReadOnly() const { return m_bReadOnly; }

    std::string m_strTitle, m_strType, m_strAuthor, m_strCategory, m_strComments;
    bool m_bDateChecked = false;
    COleDateTime m_date;
    bool m_bOCR = false;

private:
    bool m_bOCRGiven = false;
    unsigned long m_nItemId = 0;
    std::vector<std::string> m_vecTypes, m_vecAuthors, m_vecCategories;
    bool m_bReadOnly;
    bool m_bOCREditable;
    bool m_bOCRApplies;
    std::shared_ptr<IItemDataGroupDlgFn> m_pGroupFn;
    std::unique_ptr<CVorbexPropertiesLogic> m_pVorbex;
    bool m_bVorbexAdded = false;
    COcrRemovalGuard m_ocrGuard;
};
