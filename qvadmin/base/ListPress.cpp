#include "qvadmin/base/ListPress.h"

#include <algorithm>

std::vector<int> RowsDeselectedByPress(const std::vector<int>& selected, int pressed, bool shift, bool ctrl)
{
    if (pressed < 0 || shift || ctrl || std::find(selected.begin(), selected.end(), pressed) != selected.end())
        return {};
    return selected;
}
