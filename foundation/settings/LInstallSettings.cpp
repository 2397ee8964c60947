#include "foundation/settings/LInstallSettings.h"

#include "platform/registry/RegKeyHandle.h"

#include <cstring>
#include <vector>

namespace QVFC {

LString ReadInstallSecret(const char* valueName, const LString& def, size_t maxBytes)
{
    RegKeyHandle key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallSecurityKey, 0, KEY_READ | KEY_WOW64_32KEY, key.Receive()) !=
        ERROR_SUCCESS)
        return def;
    DWORD type = 0, size = 0;
    LString result = def;
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_BINARY || type == REG_SZ)) {
        std::vector<BYTE> data(size);
        if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            size_t n = size;
            if (type == REG_SZ)
                n = ::strnlen(reinterpret_cast<const char*>(data.data()), size);
            if (n > 0 && n <= maxBytes)
                result = LString(reinterpret_cast<const char*>(data.data()), static_cast<int>(n));
        }
    }
    return result;
}

} // namespace QVFC
