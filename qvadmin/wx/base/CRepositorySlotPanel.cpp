#include "qvadmin/wx/base/CRepositorySlotPanel.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CRepositorySlotPanel::CRepositorySlotPanel(wxWindow* parent, const CRepositorySlotTable& table, const wxString& prompt,
                                           const std::vector<SButton>& buttons)
    : wxPanel(parent), m_table(table)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, kIdPrompt, prompt), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    m_pList = new wxListBox(this, kIdList, wxDefaultPosition, wxSize(380, 220), 0, nullptr, wxLB_SINGLE);
    body->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    auto* side = new wxBoxSizer(wxVERTICAL);
    for (const SButton& button : buttons) {
        if (button.afterGap)
            side->AddStretchSpacer();
        side->Add(new wxButton(this, button.id, button.label), 0, wxEXPAND | wxBOTTOM, 6);
    }
    body->Add(side, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 10);
    top->Add(body, 1, wxEXPAND);
    SetSizer(top);

    m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        if (m_onSelect)
            m_onSelect(Selection());
    });
    m_pList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (m_onDoubleClick)
            m_onDoubleClick(Selection());
    });
}

int CRepositorySlotPanel::Selection() const
{
    const int line = m_pList->GetSelection();
    return line == wxNOT_FOUND ? -1 : line;
}

wxButton* CRepositorySlotPanel::Button(int id) const
{
    return dynamic_cast<wxButton*>(FindWindow(id));
}

void CRepositorySlotPanel::Sync()
{
    wxArrayString lines;
    for (const CRepositorySlotTable::SLine& line : m_table.Lines())
        lines.Add(wxString::FromUTF8(line.text));
    if (m_pList->GetStrings() != lines)
        m_pList->Set(lines);
    const int selected = m_table.GetSelectedLine();
    if (selected >= 0)
        m_pList->SetSelection(selected);
    else if (m_pList->GetSelection() != wxNOT_FOUND)
        m_pList->DeselectAll();
}
