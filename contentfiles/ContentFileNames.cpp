#include "contentfiles/ContentFileNames.h"

#include <cctype>

namespace ContentFileNames {

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Extension(const std::string& path)
{
    const std::string name = FileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string BaseName(const std::string& path)
{
    const std::string name = FileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsGuidText(const std::string& text)
{
    std::string core = text;
    if (core.size() == 38 && core.front() == '{' && core.back() == '}')
        core = core.substr(1, 36);
    if (core.size() != 36)
        return false;
    for (size_t i = 0; i < core.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? core[i] != '-' : !std::isxdigit(static_cast<unsigned char>(core[i])))
            return false;
    }
    return true;
}

} // namespace ContentFileNames
