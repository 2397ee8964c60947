/*
 * Looks up a string-table text, discarding whatever a failed load left.
 */
#include "qvadmin/base/AdminIds.h"

#include "platform/resources/Resources.h"

std::string AdminString(unsigned id)
{
    std::string text;
    if (!LoadResourceString(id, text))
        text.clear();
    return text;
}
