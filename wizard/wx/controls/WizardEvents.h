#pragma once
// The notifications of the wizard controls to the window that holds them (their parent):
//   EVT_CSN_SELECTIONCHANGED  sent:   a row was ticked or cleared (GetInt: the row, −1 for all
//                                     rows; GetExtraLong: 1 ticked, 0 cleared)
//   EVT_CHECKLIST_CLICKED     queued: after every click on the list, whether or not a row was hit
//   EVT_CHECKLIST_DBLCLK      queued: a cell was double-clicked (GetInt: the row, GetExtraLong:
//                                     the column)
#include <wx/event.h>

wxDECLARE_EVENT(EVT_CSN_SELECTIONCHANGED, wxCommandEvent);
wxDECLARE_EVENT(EVT_CHECKLIST_CLICKED, wxCommandEvent);
wxDECLARE_EVENT(EVT_CHECKLIST_DBLCLK, wxCommandEvent);
