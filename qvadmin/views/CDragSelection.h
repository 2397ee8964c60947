#pragma once
// The entities being dragged, one selection for the whole process: a list view fills it when a
// drag starts, the drop target reads its first entry's kind while the mouse moves and hands it
// to the tree dropped on, and the tree empties it when it is done. User-interface thread only.
#include "qvadmin/document/CEntity.h"

#include <vector>

CEntitySelection& GetDragSelection();
