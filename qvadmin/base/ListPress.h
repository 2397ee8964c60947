#pragma once
// What a press of the left button does to a list's selection, before the control takes it.
#include <vector>

// The selected rows of a list that a press of the left button on row `pressed` (-1: no row)
// deselects before the list control takes the press. A plain press on a row that is not
// selected leaves that row alone selected, so that a drag started there carries exactly it (the
// control itself keeps the others until the button is released). A press on a selected row
// keeps the selection, which a drag then carries whole; Shift and Ctrl extend it.
std::vector<int> RowsDeselectedByPress(const std::vector<int>& selected, int pressed, bool shift, bool ctrl);
