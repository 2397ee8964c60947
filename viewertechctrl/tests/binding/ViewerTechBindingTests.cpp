// The counted binding of the filter, against the real library in the build tree.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "viewertechctrl/binding/ViewerTechBinding.h"

namespace fs = std::filesystem;

namespace {

bool LibraryMapped(const std::string& folder)
{
    void* handle = dlopen(ViewerTechLibraryPath(folder).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

class Binding : public ::testing::Test {
protected:
    void SetUp() override { SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER); }
    void TearDown() override
    {
        while (ViewerTechRefCount() > 0)
            ViewerTechRelease();
        SetViewerTechFolder("");
    }
};

TEST_F(Binding, LastReleaseStopsTheFilterAndUnloadsIt)
{
    ASSERT_TRUE(ViewerTechAddRef());
    ASSERT_TRUE(ViewerTechAddRef());
    const ViewerTechApi* api = GetViewerTechApi();
    ASSERT_NE(api, nullptr);
    // Started: a document opens (a missing one fails to open, not as "not initialised").
    VTHDOC doc = 0;
    EXPECT_EQ(api->DAOpenDocument(&doc, VT_SPEC_PATH, "/no/such/file.txt", 0), VT_ERR_FILEOPEN_FAILED);

    ViewerTechRelease();
    EXPECT_EQ(ViewerTechRefCount(), 1);
    EXPECT_TRUE(LibraryMapped(DOCFILTER_LIBRARY_FOLDER));
    ViewerTechRelease();
    EXPECT_EQ(ViewerTechRefCount(), 0);
    EXPECT_EQ(GetViewerTechApi(), nullptr);
    EXPECT_FALSE(LibraryMapped(DOCFILTER_LIBRARY_FOLDER));
}

TEST_F(Binding, ReleaseWithoutReferenceShutsNothingDown)
{
    ViewerTechRelease();
    EXPECT_EQ(ViewerTechRefCount(), 0);
    ASSERT_TRUE(ViewerTechAddRef());
    ViewerTechRelease();
    ViewerTechRelease();
    EXPECT_EQ(ViewerTechRefCount(), 0);
    ASSERT_TRUE(ViewerTechAddRef());
    EXPECT_EQ(ViewerTechRefCount(), 1);
}

TEST_F(Binding, LibraryPathWithOrWithoutTrailingSeparator)
{
    EXPECT_EQ(ViewerTechLibraryPath("/opt/app"), "/opt/app/libtavrel_docfilter.so");
    EXPECT_EQ(ViewerTechLibraryPath("/opt/app/"), "/opt/app/libtavrel_docfilter.so");
}

TEST_F(Binding, FailedFirstLoadTakesTheCountBackAndTheNextTriesAgain)
{
    fs::path folder = fs::temp_directory_path() / ("vtbinding-" + std::to_string(getpid()));
    fs::create_directories(folder);
    SetViewerTechFolder(folder.string());
    EXPECT_FALSE(ViewerTechAddRef());
    EXPECT_EQ(ViewerTechRefCount(), 0);
    EXPECT_EQ(LoadViewerTechLibrary(folder.string()), nullptr);

    // A file of the name that is no library of ours loads as none.
    fs::copy_file("/bin/true", folder / kViewerTechLibraryName);
    EXPECT_FALSE(ViewerTechAddRef());
    fs::remove(folder / kViewerTechLibraryName);

    fs::copy_file(ViewerTechLibraryPath(DOCFILTER_LIBRARY_FOLDER), folder / kViewerTechLibraryName);
    EXPECT_TRUE(ViewerTechAddRef());
    EXPECT_EQ(ViewerTechRefCount(), 1);
    ViewerTechRelease();
    fs::remove_all(folder);
}

TEST_F(Binding, ReferencesFromSeveralThreadsKeepTheCountRight)
{
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (!ViewerTechAddRef())
                    ++refused;
                else
                    ViewerTechRelease();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(ViewerTechRefCount(), 0);
    EXPECT_EQ(GetViewerTechApi(), nullptr);

    // Held references taken at once all see the library.
    threads.clear();
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] { refused += ViewerTechAddRef() ? 0 : 1; });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(ViewerTechRefCount(), 8);
}

}  // namespace
