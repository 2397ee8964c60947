/*
 * Raises a run-time error number through XErrnoCode; for 28, D:\data\a.txt is cut to D:, while a
 * null path stays null.
 */
#include "fileutil/files/XFileErrObj.h"

#include "fileutil/files/XErrHandler.h"

void XFileErrObj::RaiseErrno(int err, const char* path, const char* arg2, const char* arg3) const
{
    if (err == 28) {
        std::string drive = path ? std::string(path).substr(0, 2) : std::string();
        XRaiseError("XERR_FILEDISKFULL", path ? drive.c_str() : nullptr, arg2, arg3);
        return;
    }
    XRaiseError(XErrnoCode(err), path, arg2, arg3);
}
