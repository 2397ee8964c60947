/*
 * Works on filter strings of description and pattern pairs split by '|': picks out one
 * description, cuts it at a marker, and judges from an entry's last extension whether several
 * files may be chosen.
 */
#include "wizard/controls/CFileOpenDialogLogic.h"

#include "wizard/controls/ImageFileKinds.h"

#include <cctype>

bool CFileOpenDialogLogic::AllowsSeveral(const std::string& entryText) const
{
    if (!m_bMultiple)
        return false;
    const size_t dot = entryText.rfind('.');
    if (dot == std::string::npos)
        return false;
    // The entry's text ends with its patterns: "(*.jpg;*.jpeg)" gives "jpeg".
    std::string extension = entryText.substr(dot);
    // Strips the closing bracket and the like: ".jpeg)" becomes ".jpeg", while the ".*)" of
    // "(*.*)" is used up entirely and leaves just "x" to look up.
    while (!extension.empty() && !std::isalnum(static_cast<unsigned char>(extension.back())))
        extension.pop_back();
    const int kind = GetImageFileKind("x" + extension);
    return kind == IMAGE_TIFF || kind == IMAGE_BMP || kind == IMAGE_JPEG || kind == IMAGE_GIF;
}

std::string CFileOpenDialogLogic::FilterDescription(const std::string& filter, int filterIndex)
{
    if (filterIndex < 1)
        return std::string();
    size_t at = 0;
    // Pair n begins after 2(n-1) separators.
    for (int skipped = 0; skipped < 2 * (filterIndex - 1); ++skipped) {
        at = filter.find('|', at);
        if (at == std::string::npos)
            return std::string();
        ++at;
    }
    const size_t end = filter.find('|', at);
    return filter.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string CFileOpenDialogLogic::GetCustomFilterDescription(const std::string& marker, int filterIndex) const
{
    if (filterIndex <= 1)
        return std::string();
    std::string description = FilterDescription(m_strFilter, filterIndex);
    // An empty marker would be found at position 0 and erase everything, so it counts as not found
    // and the whole description stays.
    const size_t at = marker.empty() ? std::string::npos : description.find(marker);
    if (at != std::string::npos)
        description.erase(at);
    return description;
}
