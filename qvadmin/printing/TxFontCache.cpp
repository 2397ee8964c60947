#include "qvadmin/printing/TxFontCache.h"

#include "platform/gdi/GdiFont.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

struct FontCache {
    std::mutex mutex;
    std::map<std::string, gdi::LOGFONTA> faces;
    std::vector<std::string> names;
};

FontCache& Cache()
{
    static FontCache cache;
    return cache;
}

void FillLocked(FontCache& cache)
{
    for (const std::string& family : gdi::EnumerateFontFamilies()) {
        gdi::LOGFONTA lf;
        std::strncpy(lf.lfFaceName, family.c_str(), gdi::LF_FACESIZE - 1);
        lf.lfWeight = gdi::FW_NORMAL;
        lf.lfCharSet = gdi::ANSI_CHARSET;
        lf.lfOutPrecision = gdi::OUT_TT_PRECIS;
        lf.lfQuality = gdi::PROOF_QUALITY;
        if (cache.faces.emplace(family, lf).second)
            cache.names.push_back(family);
    }
}

} // namespace

void EnumerateFontFamilies()
{
    FontCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    FillLocked(cache);
}

gdi::LOGFONTA GetFaceLogFont(const std::string& faceName)
{
    FontCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.faces.empty())
        FillLocked(cache);
    auto it = cache.faces.find(faceName);
    if (it == cache.faces.end()) {
        // The two faces the transcript settings name are metric twins of installed families: a
        // face fontconfig maps to an installed family counts as installed under its own name.
        // A face fontconfig has no alias for resolves to the default family: that one is missing.
        static const std::string fallback = gdi::CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "")->ResolvedFamily();
        gdi::HFONT probe = gdi::CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, faceName.c_str());
        auto resolved = cache.faces.find(probe->ResolvedFamily());
        if (faceName.empty() || resolved == cache.faces.end() || probe->ResolvedFamily() == fallback)
            return gdi::LOGFONTA{};
        gdi::LOGFONTA lf = resolved->second;
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::strncpy(lf.lfFaceName, faceName.c_str(), gdi::LF_FACESIZE - 1);
        return lf;
    }
    return it->second;
}

std::vector<std::string> GetFaceNames()
{
    FontCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.faces.empty())
        FillLocked(cache);
    return cache.names;
}
