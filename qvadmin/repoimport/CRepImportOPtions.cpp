#include "qvadmin/repoimport/CRepImportOPtions.h"

#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/PathMap.h"

bool CRepImportOPtions::ValidateTargetDir()
{
    QVFC::LString folder = m_strTargetDir;
    folder.TrimLeft();
    folder.TrimRight();
    // A folder of blanks alone is no folder: trimmed it would name the root.
    if (folder.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "User needs to select a directory");
        return false;
    }
    // On Windows the folder always ended in a backslash; a POSIX folder ends in its own
    // separator, so that the project path formed below it names a file inside it.
    if (folder.back() != '\\' && folder.back() != '/')
        folder += PathMap::IsWindowsForm(folder) ? "\\" : "/";
    m_strTargetDir = folder;
    return true;
}
