#include "qvadmin/printing/CFolderPicker.h"

#include "fileutil/progress/CMsgBoxPrompt.h"

CFolderPicker::CFolderPicker(void* owner, const char* title)
    : m_owner(owner), m_title(title && *title ? title : kDefaultTitle)
{
}

bool CFolderPicker::Browse(std::string& path)
{
    // File-system folders only: never the chooser of computers on the network.
    return ::BrowseForFolder(path, m_title.c_str(), false);
}

bool CFolderPicker::BrowseIfEmpty(std::string& path)
{
    return !path.empty() || Browse(path);
}
