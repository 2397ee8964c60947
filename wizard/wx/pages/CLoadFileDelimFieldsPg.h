#pragma once
// The window of the delimiter page (CLoadFileDelimFieldsPgLogic): "File Type:", the three
// delimiter boxes each with its red "*" (its tooltip 600 pixels wide), the preview in a report
// list, and "Save This File Type".
#include "wizard/pages/CLoadFileDelimFieldsPgLogic.h"
#include "wizard/wx/sheet/CWizardPageWnd.h"

class wxButton;
class wxChoice;
class wxComboBox;
class wxListCtrl;
class wxStaticText;

class CLoadFileDelimFieldsPg : public CWizardPageWnd {
public:
    CLoadFileDelimFieldsPg(wxWindow* book, const std::shared_ptr<CLoadFileDelimFieldsPgLogic>& logic);
    // What was typed into a box still holding the focus counts.
    void TakeControls() override;

    wxChoice* FileTypeBox() const { return m_fileType; }
    wxComboBox* Box(CLoadFileDelimFieldsPgLogic::EBox box) const { return m_boxes[box]; }
    wxStaticText* Star(CLoadFileDelimFieldsPgLogic::EBox box) const { return m_stars[box]; }
    wxListCtrl* Preview() const { return m_list; }
    wxButton* SaveButton() const { return m_save; }

protected:
    void Update() override;

private:
    // The typed text of every box but the one holding the focus.
    void TakeTypedText();
    CLoadFileDelimFieldsPgLogic& Page() const { return static_cast<CLoadFileDelimFieldsPgLogic&>(Logic()); }

    wxChoice* m_fileType;
    wxComboBox* m_boxes[3];
    wxStaticText* m_stars[3];
    wxListCtrl* m_list;
    wxButton* m_save;
};
