/*
 * Keeps one process-wide converter maker behind a mutex; creation copies it under the lock and
 * calls the copy.
 */
#include "legacyimport/projects/IQVProjectConverter.h"

#include <mutex>

namespace {
std::mutex g_lock;
QVProjectConverterMaker& Maker()
{
    // Built on first use, so static initializers elsewhere can already install a maker.
    static QVProjectConverterMaker maker;
    return maker;
}
} // namespace

void SetQVProjectConverterMaker(QVProjectConverterMaker maker)
{
    std::lock_guard<std::mutex> hold(g_lock);
    Maker() = std::move(maker);
}

bool HasQVProjectConverterMaker()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return static_cast<bool>(Maker());
}

std::unique_ptr<IQVProjectConverter> NewQVProjectConverter(int dtdResource, const char* resourceType,
                                                           ProcInfoMgmt::IProcessInformationMgr* results)
{
    // Called after the lock is released: the mutex isn't recursive, so a maker calling back into
    // these functions would otherwise deadlock.
    QVProjectConverterMaker maker;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        maker = Maker();
    }
    return maker ? maker(dtdResource, resourceType, results) : nullptr;
}
