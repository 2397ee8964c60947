#pragma once
// The import's folder histories are those of case management.
#include "qvadmin/cases/CaseFolderHistory.h"
