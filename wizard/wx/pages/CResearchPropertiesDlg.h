#pragma once
// The property dialog of a research item (CResearchPropertiesDlgLogic): title, type, author and
// category boxes, "Research Date:" beside its picker, OCR, comments, Groups when available, OK,
// Cancel and Help; for Vorbex research its own Vorbex panel below a separator, the dialog grown
// by the panel's height.
#include "wizard/pages/CResearchPropertiesDlgLogic.h"

#include <wx/dialog.h>
#include <wx/panel.h>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxDatePickerCtrl;
class wxStaticLine;
class wxTextCtrl;

// The Vorbex panel: read-only texts of the research event and the flag picture.
class CVorbexProperties : public wxPanel {
public:
    CVorbexProperties(wxWindow* parent, const CVorbexPropertiesLogic& logic);
};

class CResearchPropertiesDlg : public wxDialog {
public:
    CResearchPropertiesDlg(wxWindow* parent, CResearchPropertiesDlgLogic& logic);
    CResearchPropertiesDlgLogic& Logic() { return m_logic; }

    wxTextCtrl* TitleBox() const { return m_title; }
    wxCheckBox* DateBox() const { return m_dateCheck; }
    wxButton* OkButton() const { return m_ok; }
    // Null without a Vorbex panel.
    CVorbexProperties* VorbexPanel() const { return m_vorbex; }

private:
    void AddVorbex(wxSizer* top);
    void TakeControls();

    CResearchPropertiesDlgLogic& m_logic;
    wxTextCtrl* m_title;
    wxComboBox* m_type;
    wxComboBox* m_author;
    wxComboBox* m_category;
    wxCheckBox* m_dateCheck;
    wxDatePickerCtrl* m_date;
    wxCheckBox* m_ocr;
    wxTextCtrl* m_comments;
    wxStaticLine* m_separator;
    CVorbexProperties* m_vorbex = nullptr;
    wxButton* m_ok;
};
