/*
 * Loads a shared library at the first conversion, looks up one export in it and hands conversions
 * on to that function. Convert goes through Bind, which returns at once when both module and
 * function are there and otherwise gets only what is missing, so a call after a failure tries
 * again. The module stays loaded until the destructor closes it.
 */
#include "legacyimport/projects/CKestrinConverterProxy.h"

#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXLogger.h"

#include <dlfcn.h>
#include <utility>

namespace {

const char* LastLoaderError()
{
    // dlerror clears the error it returns, so it is called once and its text kept; it gives null
    // when no error is pending.
    const char* text = dlerror();
    return text ? text : "unknown";
}

} // namespace

std::string CKestrinConverterProxy::DefaultLibraryPath()
{
    // Only the address matters: it lies in the module this code is linked into.
    static const int anchor = 0;
    const std::string folder = XFileSys::GetModuleFolder(&anchor);
    return XFileSys::FindInstalledFile(folder, folder + kKestrinConverterLibrary, XFileSys::kInstalledLibraryFolder);
}

CKestrinConverterProxy::CKestrinConverterProxy() : m_strLibraryPath(DefaultLibraryPath()) {}

CKestrinConverterProxy::CKestrinConverterProxy(std::string libraryPath) : m_strLibraryPath(std::move(libraryPath)) {}

CKestrinConverterProxy::~CKestrinConverterProxy()
{
    if (m_hModule && dlclose(m_hModule) != 0)
        CXLogPPWarnF("Failed to unload %s", kKestrinConverterLibrary);
}

bool CKestrinConverterProxy::Bind()
{
    if (m_hModule && m_pConvert)
        return true;
    if (!m_hModule) {
        // Only an absolute path: a bare name would be searched for along the loader's path.
        if (m_strLibraryPath.empty() || m_strLibraryPath[0] != '/') {
            CXLogPPErrorF("Failed to load %s. Error = not an absolute path: %s", kKestrinConverterLibrary,
                          m_strLibraryPath.c_str());
            return false;
        }
        m_hModule = dlopen(m_strLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_hModule) {
            CXLogPPErrorF("Failed to load %s. Error = %s", kKestrinConverterLibrary, LastLoaderError());
            return false;
        }
    }
    // Clears any older error, so that the one logged below is dlsym's own.
    dlerror();
    m_pConvert = reinterpret_cast<KestrinConvertFunction>(dlsym(m_hModule, kKestrinConvertExport));
    if (!m_pConvert) {
        CXLogPPErrorF("Failed to link to Convert() method in %s. Error = %s", kKestrinConverterLibrary,
                      LastLoaderError());
        return false;
    }
    return true;
}

bool CKestrinConverterProxy::Convert(void* parent, uint32_t version, const char* source, const char* target)
{
    if (!Bind())
        return false;
    return m_pConvert(parent, version, source, target);
}
