#pragma once
// The property dialog of a document or pleading in the case (CDocPropDlgLogic): title, type,
// author and recipient boxes, the Bates range (documents), the date beside its check box, OCR,
// Groups when the host's group dialog is available, OK and Cancel, or Close when read-only,
// and the context-help button.
#include "wizard/pages/CDocPropDlgLogic.h"

#include <wx/dialog.h>

class CCharacterNameComboBox;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxDatePickerCtrl;
class wxTextCtrl;

class CDocPropDlg : public wxDialog {
public:
    CDocPropDlg(wxWindow* parent, CDocPropDlgLogic& logic);
    CDocPropDlgLogic& Logic() { return m_logic; }

    wxTextCtrl* TitleBox() const { return m_title; }
    wxCheckBox* OcrBox() const { return m_ocr; }
    wxButton* OkButton() const { return m_ok; }
    wxButton* CloseButton() const { return m_close; }
    wxButton* GroupsButton() const { return m_groups; }

private:
    void TakeControls();

    CDocPropDlgLogic& m_logic;
    wxTextCtrl* m_title;
    wxComboBox* m_type;
    CCharacterNameComboBox* m_author;
    CCharacterNameComboBox* m_recipient;
    wxTextCtrl* m_batesStart = nullptr;
    wxTextCtrl* m_batesEnd = nullptr;
    wxCheckBox* m_dateCheck;
    wxDatePickerCtrl* m_date;
    wxCheckBox* m_ocr;
    wxButton* m_groups;
    wxButton* m_ok;
    wxButton* m_cancel;
    wxButton* m_close;
};
