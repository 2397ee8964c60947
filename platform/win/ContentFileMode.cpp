#include "platform/win/ContentFileMode.h"

#include <sys/stat.h>

bool SetContentFileMode(int fd)
{
    return fd >= 0 && ::fchmod(fd, kContentFileMode) == 0;
}
