#pragma once
// The window of the field-mapping page (CLoadFileMapFieldsPgLogic): the "Field Mappings" group
// with the field and name boxes, Skip, the new-document box and its rule, the first-row box,
// the report list of the rows under the mapped names, and the note.
#include "wizard/pages/CLoadFileMapFieldsPgLogic.h"
#include "wizard/wx/sheet/CWizardPageWnd.h"

class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxStaticBox;
class wxStaticText;

class CLoadFileMapFieldsPg : public CWizardPageWnd {
public:
    CLoadFileMapFieldsPg(wxWindow* book, const std::shared_ptr<CLoadFileMapFieldsPgLogic>& logic);

    wxChoice* FieldBox() const { return m_field; }
    wxChoice* NameBox() const { return m_name; }
    wxCheckBox* FirstRowBox() const { return m_firstRow; }
    wxListCtrl* List() const { return m_list; }
    wxStaticText* NoteText() const { return m_note; }

protected:
    void Update() override;

private:
    CLoadFileMapFieldsPgLogic& Page() const { return static_cast<CLoadFileMapFieldsPgLogic&>(Logic()); }

    wxStaticBox* m_group;
    wxChoice* m_field;
    wxChoice* m_name;
    wxCheckBox* m_skip;
    wxCheckBox* m_newDoc;
    wxChoice* m_rule;
    wxCheckBox* m_firstRow;
    wxListCtrl* m_list;
    wxStaticText* m_note;
};
