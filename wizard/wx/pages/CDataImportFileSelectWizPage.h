#pragma once
// The window of a first page (CDataImportFileSelectWizPageLogic and its batch and research
// forms): "Destination:", the report list of the files, Add..., Load File..., View...,
// Remove, Up and Down at the right, and the batch and OCR boxes below.
#include "wizard/pages/CDataImportFileSelectWizPageLogic.h"
#include "wizard/wx/sheet/CWizardPageWnd.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxStaticText;

class CDataImportFileSelectWizPage : public CWizardPageWnd {
public:
    CDataImportFileSelectWizPage(wxWindow* book, const std::shared_ptr<CDataImportFileSelectWizPageLogic>& logic);

    wxListCtrl* List() const { return m_list; }
    wxButton* Button(unsigned id) const;
    wxCheckBox* BatchBox() const { return m_batch; }
    wxCheckBox* OcrBox() const { return m_ocr; }
    wxChoice* DestinationBox() const { return m_destination; }

protected:
    void Update() override;

private:
    CDataImportFileSelectWizPageLogic& Page() const
    {
        return static_cast<CDataImportFileSelectWizPageLogic&>(Logic());
    }
    void TakeSelection();

    wxStaticText* m_destinationLabel;
    wxChoice* m_destination;
    wxListCtrl* m_list;
    wxButton* m_buttons[6];
    wxCheckBox* m_batch;
    wxCheckBox* m_ocr;
};
