/*
 * Keeps one process-wide selection, made at the first call and shared.
 */
#include "qvadmin/CDragSelection.h"

CEntitySelection& GetDragSelection()
{
    static CEntitySelection selection;
    return selection;
}
