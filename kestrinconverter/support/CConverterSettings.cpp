#include "kestrinconverter/support/CConverterSettings.h"

namespace KestrinConv {

CConverterSettings& CConverterSettings::Get()
{
    static CConverterSettings settings;
    return settings;
}

std::string CConverterSettings::GetResultsFolder() const
{
    if (m_projectPath.empty())
        return std::string();
    // The extension of the file name alone is replaced; a dot in a folder name is not one.
    size_t slash = m_projectPath.find_last_of("/\\");
    size_t dot = m_projectPath.find_last_of('.');
    std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? m_projectPath.substr(0, dot)
                           : m_projectPath;
    return stem + ".dir/Results/";
}

} // namespace KestrinConv
