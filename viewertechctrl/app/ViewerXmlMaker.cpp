// ViewerXmlMaker <input> <output> -t PageInfo|WordInfo
// The baseline tool: writes a document's page or word information in a process of its own, so a
// document that upsets the filter costs this process, not the program. It lies in ViduZI beside
// the program and loads the filter from the program's folder. Exit code 0 when the file was
// written, 1 on a failure of the export, 2 on a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXException.h"
#include "viewertechctrl/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/CViewerTechWordInfoCreator.h"
#include "viewertechctrl/ViewerTechBinding.h"

namespace {

std::string ParentOfOwnFolder()
{
    std::string path = XFileSys::GetModulePath();
    for (int i = 0; i < 2; ++i) {
        size_t cut = path.find_last_of('/');
        path = cut == std::string::npos ? std::string(".") : path.substr(0, cut);
    }
    return path;
}

// Gives the binding's reference back however the export ends.
class FilterReference {
public:
    FilterReference() : m_held(ViewerTechAddRef()) {}
    ~FilterReference()
    {
        if (m_held)
            ViewerTechRelease();
    }
    FilterReference(const FilterReference&) = delete;
    FilterReference& operator=(const FilterReference&) = delete;
    bool Held() const { return m_held; }

private:
    bool m_held;
};

}  // namespace

int main(int argc, char** argv)
{
    // Positional: names may start with "-" and hold blanks or quotes.
    if (argc != 5 || std::strcmp(argv[3], "-t") != 0 ||
        (std::strcmp(argv[4], "PageInfo") != 0 && std::strcmp(argv[4], "WordInfo") != 0)) {
        std::fprintf(stderr, "usage: ViewerXmlMaker <input> <output> -t PageInfo|WordInfo\n");
        return 2;
    }
    SetViewerTechFolder(ParentOfOwnFolder());
    FilterReference filter;
    if (!filter.Held()) {
        std::fprintf(stderr, "ViewerXmlMaker: the document filter library did not load\n");
        return 1;
    }
    try {
        if (std::strcmp(argv[4], "PageInfo") == 0) {
            CViewerTechPageInfoCreator creator(false);
            creator.CreatePageInfoXml(argv[1], argv[2]);
        } else {
            // The tool's own options: the character set is detected; the caller retries others.
            CViewerTechWordInfoCreator creator(false);
            creator._CreateWordOffsetXml(argv[1], argv[2], 0);
        }
    } catch (const CCXException& e) {
        std::fprintf(stderr, "ViewerXmlMaker: %s\n", e.Text().c_str());
        return 1;
    }
    return 0;
}
