#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"

#include <cstdlib>
#include <unistd.h>

#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXException.h"

std::string CreatePrivateTempXml(const char* prefix)
{
    // A random name in a folder only this user can enter, made exclusively: no other process
    // can have put a file or a link of that name there first.
    std::string pattern = XFileSys::GetTempPath() + prefix + "XXXXXX.xml";
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        ThrowCXExceptionFn(1, "Unable to create a temporary file.", "ViewerTechInfoCreator", __LINE__,
                           "%s", pattern.c_str());
    ::close(fd);
    return pattern;
}

void CViewerTechPageInfoCreator::CreatePageInfoXml(const std::string& inputPath, const std::string& outputPath)
{
    DoExport(k_PageInfoOutputId, inputPath, outputPath);
}

void CViewerTechPageInfoCreator::CreateTmpPageInfoXml(const std::string& inputPath, std::string& outputPath)
{
    outputPath = CreatePrivateTempXml("~EV");
    CreatePageInfoXml(inputPath, outputPath);
}
