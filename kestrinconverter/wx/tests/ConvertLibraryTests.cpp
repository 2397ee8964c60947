// The built library as Admin binds it, in a process without a toolkit: only Convert is
// exported, and Convert answers false for every version without a window to show.
#include "legacyimport/projects/KestrinConvert.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <wx/app.h>

namespace {

TEST(KestrinConverterLibrary, ExportsConvertAloneAndNeedsTheHostsToolkit)
{
    void* module = dlopen(KESTRIN_CONVERTER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(module) << dlerror();
    auto convert = reinterpret_cast<KestrinConvertFunction>(dlsym(module, kKestrinConvertExport));
    ASSERT_TRUE(convert);
    // What it links in stays its own: the converter's worker, its version table and the
    // process-wide project entries of its support library are not visible.
    for (const char* hidden : {"_ZN11KestrinConv16Run50xConversionEPKSt5arrayINSt7__cxx1112basic_stringIcSt11char_"
                               "traitsIcESaIcEEELm2EEjPNS_19IConversionStepSinkE",
                               "_ZN11KestrinConv16Run55xConversionEPKSt5arrayINSt7__cxx1112basic_stringIcSt11char_"
                               "traitsIcESaIcEEELm2EEjPNS_19IConversionStepSinkE",
                               "_ZN11KestrinConv21FindConversionVersionEj", "_ZN11KestrinConv16GetNetProjectMgrEv"})
        EXPECT_FALSE(dlsym(module, hidden)) << hidden;

    ASSERT_FALSE(wxTheApp);
    struct Case {
        uint32_t version;
        const char* why;
    };
    const Case cases[] = {{0, "not a version"},
                          {0x100000, "already 7.0"},
                          {0x80000, "5.5x, but no toolkit to show the dialog in"},
                          {0x40000, "5.0x, but no toolkit to show the dialog in"}};
    for (const Case& c : cases)
        EXPECT_FALSE(convert(nullptr, c.version, "/nowhere/project.dud", "/nowhere/target.dud")) << c.why;
    // It started none of its own either.
    EXPECT_FALSE(wxTheApp);
    dlclose(module);
}

} // namespace
