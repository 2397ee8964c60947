#pragma once
// The window of the research property page (CDataImportResearchPropertiesPageLogic): title,
// type and author boxes, "Research Date:" beside its picker, OCR and the notes.
#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"
#include "wizard/wx/sheet/CWizardPageWnd.h"

class wxCheckBox;
class wxComboBox;
class wxDatePickerCtrl;
class wxTextCtrl;

class CDataImportResearchPropertiesPage : public CWizardPageWnd {
public:
    CDataImportResearchPropertiesPage(wxWindow* book,
                                      const std::shared_ptr<CDataImportResearchPropertiesPageLogic>& logic);
    void TakeControls() override;
    wxTextCtrl* TitleBox() const { return m_title; }

protected:
    void Update() override;

private:
    CDataImportResearchPropertiesPageLogic& Page() const
    {
        return static_cast<CDataImportResearchPropertiesPageLogic&>(Logic());
    }

    wxTextCtrl* m_title;
    wxComboBox* m_type;
    wxComboBox* m_author;
    wxCheckBox* m_dateCheck;
    wxDatePickerCtrl* m_date;
    wxCheckBox* m_ocr;
    wxTextCtrl* m_notes;
};
