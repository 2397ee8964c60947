/*
 * Holds the installed engine in an atomic pointer; null means no engine is available.
 */
#include "qvadmin/document/IWordIndexEngine.h"

#include <atomic>

namespace {
std::atomic<IWordIndexEngine*> g_engine{nullptr};
}

IWordIndexEngine* GetWordIndexEngine()
{
    return g_engine.load();
}

void SetWordIndexEngine(IWordIndexEngine* engine)
{
    g_engine.store(engine);
}
