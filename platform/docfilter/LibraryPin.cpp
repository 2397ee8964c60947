#include "platform/docfilter/LibraryPin.h"

#include <dlfcn.h>

namespace docfilter {

void PinLibraryOf(const void* symbol)
{
    Dl_info info{};
    if (!dladdr(symbol, &info) || !info.dli_fname)
        return;
    // The handle is left open on purpose: with RTLD_NODELETE the library stays even if closed.
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace docfilter
