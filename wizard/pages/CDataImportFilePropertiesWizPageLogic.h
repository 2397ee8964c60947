#pragma once
// The property page of a document (and, as its form, of a pleading): title, type, author,
// recipient, Bates range, date, OCR and doc-level notes of the item being imported. On
// leaving it builds the one finished record from the sheet's template record. The page's
// controls are its state here; the window (wizard/wx/pages/CDataImportFilePropertiesWizPage.h)
// shows them and hands back what the person types.
#include "wizard/controls/CCharacterNameComboBoxLogic.h"
#include "wizard/sheet/CWizardPageLogic.h"
#include "wizard/sheet/WizardHostInterfaces.h"

#include "platform/mfc/COleDateTime.h"

#include <string>
#include <vector>

// The names of the case's persons from the host's four lists, merged, as name-box entries.
std::vector<CCharacterNameComboBoxLogic::NameItem> CharacterNameItems(ICharacterCache* cache);
// The current local time.
COleDateTime CurrentOleTime();

class CDataImportFilePropertiesWizPageLogic : public CWizardPageLogic {
public:
    enum : unsigned { kTemplate = 10799, kTitle = 4012, kType = 4013, kAuthor = 4014, kRecipient = 4015,
                      kBatesStart = 4016, kBatesEnd = 4017, kDateCheck = 4018, kDate = 4019, kOCR = 4020,
                      kNotes = 4021, kNotesLabel = 4070 };
    static constexpr size_t kTextLimit = 255;
    static constexpr size_t kBatesLimit = 168;

    // propertyOptions: bit 0 hides the notes.
    CDataImportFilePropertiesWizPageLogic(ICharacterCache* cache, ICharacterCtlr* controller, bool characterOption,
                                          int propertyOptions);

    void OnPageActivated() override;
    bool CanMoveNext() override;
    bool CanMoveBack() override;
    bool OnWizardFinish() override;

    // ---- what the person types ----
    void SetTitle(const std::string& title);
    void SetType(const std::string& v) { m_strType = v; }
    void SetAuthor(const std::string& v) { m_strAuthor = v; }
    void SetRecipient(const std::string& v) { m_strRecipient = v; }
    void SetBatesStart(const std::string& v) { m_strBatesStart = v.substr(0, kBatesLimit); }
    void SetBatesEnd(const std::string& v) { m_strBatesEnd = v.substr(0, kBatesLimit); }
    void SetNotes(const std::string& v) { m_strNotes = v; }
    void SetDateChecked(bool checked) { m_bDateChecked = checked; }
    void SetDate(const COleDateTime& date) { m_date = date; }
    void SetOCR(bool ocr) { m_bOCR = ocr; }

    // ---- state ----
    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetType() const { return m_strType; }
    const std::string& GetAuthor() const { return m_strAuthor; }
    const std::string& GetRecipient() const { return m_strRecipient; }
    const std::string& GetBatesStart() const { return m_strBatesStart; }
    const std::string& GetBatesEnd() const { return m_strBatesEnd; }
    const std::string& GetNotes() const { return m_strNotes; }
    bool IsDateChecked() const { return m_bDateChecked; }
    const COleDateTime& GetDate() const { return m_date; }
    bool GetOCR() const { return m_bOCR; }
    bool IsOCREnabled() const { return m_bOCREnabled; }
    bool HasBatesRow() const { return m_bBates; }
    bool HidesNotes() const { return m_bHideNotes; }
    const std::vector<std::string>& TypeChoices() const { return m_vecTypes; }
    std::vector<CCharacterNameComboBoxLogic::NameItem> NameChoices() const { return CharacterNameItems(m_pCache); }
    const std::vector<std::string>& FileNames() const { return m_vecFileNames; }

    void SetTypeList(const std::vector<std::string>& types) { m_vecTypes = types; }
    void SetAuthorList(const std::vector<std::string>& authors) { m_vecAuthors = authors; }
    void SetRecipientList(const std::vector<std::string>& recipients) { m_vecRecipients = recipients; }
    const std::vector<std::string>& AuthorChoices() const { return m_vecAuthors; }
    const std::vector<std::string>& RecipientChoices() const { return m_vecRecipients; }

protected:
    void SetHasBates(bool bates) { m_bBates = bates; }
    // The buttons for the title as it stands.
    void UpdateTitleButtons();
    void BuildRecord();

private:
    std::vector<std::string> m_vecFileNames;
    std::vector<std::string> m_vecTypes, m_vecAuthors, m_vecRecipients;
    std::string m_strTitle, m_strType, m_strAuthor, m_strRecipient, m_strBatesStart, m_strBatesEnd, m_strNotes;
    bool m_bDateChecked = false;
    COleDateTime m_date;
    bool m_bOCR = false;
    bool m_bOCREnabled = false;
    ICharacterCache* m_pCache;
    ICharacterCtlr* m_pController;
    bool m_bCharacterOption;
    bool m_bHideNotes;
    bool m_bBates = true;
};

// The pleading property page: the document page without the Bates row.
class CPleadingsPropsWizPageLogic : public CDataImportFilePropertiesWizPageLogic {
public:
    CPleadingsPropsWizPageLogic(ICharacterCache* cache, ICharacterCtlr* controller, bool characterOption);
};

// The research property page: title, type, author, date, OCR and notes.
class CDataImportResearchPropertiesPageLogic : public CWizardPageLogic {
public:
    enum : unsigned { kTemplate = 9 };
    static constexpr size_t kComboLimit = 255;
    static constexpr size_t kTextLimit = 1024;

    CDataImportResearchPropertiesPageLogic();
    void OnPageActivated() override;
    bool CanMoveBack() override;
    bool OnWizardFinish() override;

    void SetTitle(const std::string& title);
    void SetType(const std::string& v) { m_strType = v; }
    void SetAuthor(const std::string& v) { m_strAuthor = v; }
    void SetNotes(const std::string& v) { m_strNotes = v.substr(0, kTextLimit); }
    void SetDateChecked(bool checked) { m_bDateChecked = checked; }
    void SetDate(const COleDateTime& date) { m_date = date; }
    void SetOCR(bool ocr) { m_bOCR = ocr; }
    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetType() const { return m_strType; }
    const std::string& GetAuthor() const { return m_strAuthor; }
    const std::string& GetNotes() const { return m_strNotes; }
    bool IsDateChecked() const { return m_bDateChecked; }
    const COleDateTime& GetDate() const { return m_date; }
    bool GetOCR() const { return m_bOCR; }
    bool IsOCREnabled() const { return m_bOCREnabled; }

    void SetTypeList(const std::vector<std::string>& types) { m_vecTypes = types; }
    void SetAuthorList(const std::vector<std::string>& authors) { m_vecAuthors = authors; }
    const std::vector<std::string>& TypeChoices() const { return m_vecTypes; }
    const std::vector<std::string>& AuthorChoices() const { return m_vecAuthors; }

private:
    void BuildRecord();
    void UpdateTitleButtons();

    std::vector<std::string> m_vecTypes, m_vecAuthors;
    std::string m_strTitle, m_strType, m_strAuthor, m_strNotes;
    bool m_bDateChecked = false;
    COleDateTime m_date;
    bool m_bOCR = false;
    bool m_bOCREnabled = false;
};

// Sets an OCR box as the property pages do for the item's first file: an image's box follows
// the host's default when editing is allowed, any other file's shows the editing permission
// and is disabled.
void ApplyOcrRule(IContentPropertySettings* settings, const std::string& firstFile, bool& checked, bool& enabled);
