#pragma once
// The window of the document and pleading property pages (CDataImportFilePropertiesWizPageLogic):
// title, type, author and recipient name boxes, the Bates range (not for pleadings), the date
// beside its check box, OCR and the doc-level notes.
#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"
#include "wizard/wx/sheet/CWizardPageWnd.h"

class CCharacterNameComboBox;
class wxCheckBox;
class wxComboBox;
class wxDatePickerCtrl;
class wxStaticText;
class wxTextCtrl;

class CDataImportFilePropertiesWizPage : public CWizardPageWnd {
public:
    CDataImportFilePropertiesWizPage(wxWindow* book,
                                     const std::shared_ptr<CDataImportFilePropertiesWizPageLogic>& logic);
    void TakeControls() override;

    wxTextCtrl* TitleBox() const { return m_title; }
    wxComboBox* TypeBox() const { return m_type; }
    wxCheckBox* OcrBox() const { return m_ocr; }
    wxTextCtrl* BatesStartBox() const { return m_batesStart; }

protected:
    void Update() override;

private:
    CDataImportFilePropertiesWizPageLogic& Page() const
    {
        return static_cast<CDataImportFilePropertiesWizPageLogic&>(Logic());
    }

    wxTextCtrl* m_title;
    wxComboBox* m_type;
    CCharacterNameComboBox* m_author;
    CCharacterNameComboBox* m_recipient;
    wxStaticText* m_batesLabel;
    wxStaticText* m_throughLabel;
    wxTextCtrl* m_batesStart;
    wxTextCtrl* m_batesEnd;
    wxCheckBox* m_dateCheck;
    wxDatePickerCtrl* m_date;
    wxCheckBox* m_ocr;
    wxStaticText* m_notesLabel;
    wxTextCtrl* m_notes;
    size_t m_nNamesShown = size_t(-1);
};

// Between the date picker and the pages' dates.
COleDateTime ToOleDate(const class wxDateTime& date);
class wxDateTime FromOleDate(const COleDateTime& date);
