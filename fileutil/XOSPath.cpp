#include "fileutil/XOSPath.h"

#include <mutex>

namespace {

std::mutex& MapperMutex()
{
    static std::mutex mutex;
    return mutex;
}

XPathMapper& Mapper()
{
    static XPathMapper mapper;
    return mapper;
}

} // namespace

void XSetPathMapper(XPathMapper mapper)
{
    std::lock_guard<std::mutex> lock(MapperMutex());
    Mapper() = std::move(mapper);
}

bool XOSPath(const std::string& path, std::string& osPath)
{
    osPath.clear();
    bool drive = path.size() >= 2 && path[1] == ':';
    bool network = path.rfind("\\\\", 0) == 0;
    if (drive || network) {
        XPathMapper mapper;
        {
            std::lock_guard<std::mutex> lock(MapperMutex());
            mapper = Mapper();
        }
        if (!mapper || !mapper(path, osPath)) {
            osPath.clear();
            return false;
        }
        return true;
    }
    osPath = path;
    if (!path.empty() && path[0] != '/')
        for (char& c : osPath)
            if (c == '\\')
                c = '/';
    return true;
}
