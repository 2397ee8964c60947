/*
 * Points the object at a path or deletes its file, giving up when CloseOpenFile fails.
 */
#include "foundation/files/LFileOp.h"

#include <strings.h>

namespace QVFC {

LFileOp::LFileOp(const char* path) { StorePath(path); }

bool LFileOp::SetPath(const char* path)
{
    // A path differing only in case keeps the stored spelling and closes nothing.
    if ((m_flags & kPathSet) && path && strcasecmp(path, m_path) == 0)
        return true;
    if (!CloseOpenFile())
        return false;
    StorePath(path);
    ClearError();
    return true;
}

bool LFileOp::Delete()
{
    if (!(m_flags & kPathSet)) {
        SetErrorText("Invalid path");
        return false;
    }
    if (!CloseOpenFile())
        return false;
    return DeleteNow();
}

} // namespace QVFC
