/*
 * Asks the process-wide path map and reduces its status to a bool, clearing osPath for any status
 * not listed as usable.
 */
#include "platform/win/XOSPath.h"

#include "platform/win/PathMap.h"

bool XOSPath(const std::string& path, std::string& osPath)
{
    switch (PathMap::Process().Map(path, osPath)) {
    case PathMapStatus::Posix:
    case PathMapStatus::Mapped:
    case PathMapStatus::Relative:
        return true;
    default:
        osPath.clear();
        return false;
    }
}
