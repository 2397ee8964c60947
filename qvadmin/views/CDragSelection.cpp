/*
 * The selection is built on the first call and then kept.
 */
#include "qvadmin/views/CDragSelection.h"

CEntitySelection& GetDragSelection()
{
    static CEntitySelection selection;
    return selection;
}
