// A report result loaded from any document, our DTD in the program's DTD folder, and every
// reader of every item run over what it built: nothing may fault, and a picture is written
// only under a plain name inside the results folder.
#include "kestrinconverter/model/CContentsResult.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>

using namespace KestrinConv;

namespace {

void Exercise(CResultItem& item)
{
    uint32_t page = 0, line = 0;
    item.GetEarliestHitStart(page, line);
    item.GetFirstHitEnd(page, line);
    item.GetLocation();
    for (int i = 0; i < 3; ++i) {
        bool owned = false;
        if (CResultAnnotation* a = item.GetAnnotation(i, owned); a && owned)
            delete a;
        if (CResultDocAnnotation* d = item.GetDocAnnotation(i, owned); d && owned)
            delete d;
        item.GetSearchHit(i, true);
        uint16_t p = 0;
        RECT rect;
        item.GetDocumentSearchHit(i, p, &rect);
    }
    std::vector<SPageRect> rects;
    item.GetDocumentSearchHitRects(rects, true);
    item.GetDocAnnotationRects(rects, true);
    item.SetGroupName("group");
    item.SetItemNumber(7);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::UseDtdProgramFolder();
    static const std::string folder = fuzzsupport::ScratchFolder() + "/";
    static const std::string results = folder + "Results/";
    static const bool made = (::mkdir(results.c_str(), 0700), true);
    (void)made;
    const std::string guid = "5e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d";
    fuzzsupport::WriteFile(results + guid + ".xml", data, size);
    {
        CResultRow row;
        row.ResultItemID = 21;
        row.szGUID = guid;
        CContentsResult result(row, results);
        try {
            result.Load();
            for (CResultItem* item : result.GetItems())
                Exercise(*item);
            result.GetComment();
            const uint32_t ids[] = {7, 7, 7};
            result.ReorderItems(ids, 3);
            result.RebuildDocument();
        } catch (const CXmlDomError&) {
            // A DOM call that fails travels to the caller as its error: not a fault.
        }
    }
    // Nothing may land outside the results folder.
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && name != "Results") {
                std::fprintf(stderr, "ResultLoadFuzz: wrote %s outside the results folder\n", name.c_str());
                std::abort();
            }
        }
        ::closedir(d);
    }
    // Pictures written by this run go, so the next input starts from an empty folder.
    if (DIR* d = ::opendir(results.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                ::unlink((results + name).c_str());
        }
        ::closedir(d);
    }
    return 0;
}
