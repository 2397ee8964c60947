#include "viewertechctrl/binding/ViewerTechBinding.h"

#include <dlfcn.h>

#include <mutex>

#include "fileutil/files/XFileSys.h"

namespace {

// The load and the shutdown run under one lock, so a reference taken meanwhile waits for them
// rather than seeing the library half loaded.
std::mutex g_mutex;
int g_count = 0;
std::unique_ptr<CViewerTechLibrary> g_library;
ViewerTechApi g_api {};
std::string g_folder;

template <typename F>
bool ResolveOne(void* handle, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(handle, name));
    return function != nullptr;
}

std::string ProgramFolder()
{
    std::string path = XFileSys::GetModulePath();
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The folder of the filter library: the program's own in the build (and a helper's), the
// installation's library folder once installed.
std::string LibraryFolder()
{
    const std::string folder = ProgramFolder();
    const std::string path =
        XFileSys::FindInstalledFile(folder, ViewerTechLibraryPath(folder), XFileSys::kInstalledLibraryFolder);
    return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace

CViewerTechLibrary::~CViewerTechLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

bool CViewerTechLibrary::Resolve(ViewerTechApi& api) const
{
    return ResolveOne(m_handle, "DAInit", api.DAInit) &&
           ResolveOne(m_handle, "DADeInit", api.DADeInit) &&
           ResolveOne(m_handle, "DAOpenDocument", api.DAOpenDocument) &&
           ResolveOne(m_handle, "DASetOption", api.DASetOption) &&
           ResolveOne(m_handle, "DACloseDocument", api.DACloseDocument) &&
           ResolveOne(m_handle, "DAGetErrorString", api.DAGetErrorString) &&
           ResolveOne(m_handle, "EXOpenExport", api.EXOpenExport) &&
           ResolveOne(m_handle, "EXRunExport", api.EXRunExport) &&
           ResolveOne(m_handle, "EXCloseExport", api.EXCloseExport) &&
           ResolveOne(m_handle, "VWCreateEngine", api.VWCreateEngine) &&
           ResolveOne(m_handle, "VWDestroyEngine", api.VWDestroyEngine) &&
           ResolveOne(m_handle, "VWSendMessage", api.VWSendMessage) &&
           ResolveOne(m_handle, "VWNextNotification", api.VWNextNotification);
}

std::string ViewerTechLibraryPath(const std::string& folder)
{
    std::string path = folder;
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    return path + "/" + kViewerTechLibraryName;
}

std::unique_ptr<CViewerTechLibrary> LoadViewerTechLibrary(const std::string& folder)
{
    // An absolute path: the library's own dependencies are found as the system finds them, and
    // no search path can put another file in its place.
    void* handle = dlopen(ViewerTechLibraryPath(folder).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto library = std::make_unique<CViewerTechLibrary>(handle);
    ViewerTechApi api {};
    if (!library->Resolve(api))
        return nullptr;
    return library;
}

bool ViewerTechAddRef()
{
    std::lock_guard lock(g_mutex);
    if (++g_count > 1)
        return g_library != nullptr;
    g_library = LoadViewerTechLibrary(g_folder.empty() ? LibraryFolder() : g_folder);
    if (!g_library) {
        g_count = 0;
        return false;
    }
    g_library->Resolve(g_api);
    g_api.DAInit();
    return true;
}

void ViewerTechRelease()
{
    std::lock_guard lock(g_mutex);
    // A release without a reference shuts nothing down and leaves the count at 0.
    if (--g_count > 0)
        return;
    if (g_count == 0 && g_library) {
        g_api.DADeInit();
        g_api = ViewerTechApi {};
        g_library.reset();
    }
    g_count = 0;
}

const ViewerTechApi* GetViewerTechApi()
{
    std::lock_guard lock(g_mutex);
    return g_library ? &g_api : nullptr;
}

int ViewerTechRefCount()
{
    std::lock_guard lock(g_mutex);
    return g_count;
}

void SetViewerTechFolder(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_folder = folder;
}
