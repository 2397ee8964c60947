/*
 * Resolves a path and GUID to a line builder, keeping the one already held while both strings
 * match and reading the file again when either differs. Each request decides anew between the
 * scope's own builder and the process-wide one, and the auto-release setting overrides a scope
 * that asks for sharing. Pages for a filtered read have to be added before the scope's first
 * request, since the filter is consulted just when a builder is made.
 */
#include "images/ocr/CScopedOCRLineBuilderStore.h"

#include "foundation/settings/CZelSettings.h"
#include "foundation/threads/LMutex.h"
#include "platform/devkitcx/CCXLogger.h"

#include <atomic>

namespace {

QVFC::LMutex& SharedLock()
{
    static QVFC::LMutex lock;
    return lock;
}

std::shared_ptr<COCRLineBuilder>& SharedBuilder()
{
    static std::shared_ptr<COCRLineBuilder> builder;
    return builder;
}

std::atomic<bool> g_autoRelease {false};

class CStoreSettings : public CZelSettings {
public:
    const char* GetSectionName() override { return "CScopedOCRLineBuilderStore"; }
};

// Holds the lock for a scope.
class Held {
public:
    explicit Held(QVFC::LMutex& lock) : m_lock(lock) { m_lock.Lock(); }
    ~Held() { m_lock.Unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    QVFC::LMutex& m_lock;
};

// The builder is tied to the data before the read fills it, and keeps the regions of one page
// cached. A null filter asks for no page restriction.
std::shared_ptr<COCRLineBuilder> NewBuilder(const std::string& path, const std::string& guid, const OCRPageFilter* filter)
{
    auto data = std::make_shared<COCRData>(path, guid);
    auto builder = std::make_shared<COCRLineBuilder>(data, 1);
    data->OpenFileSax(filter); // a file that cannot be read gives a builder without pages
    return builder;
}

bool Matches(const std::shared_ptr<COCRLineBuilder>& builder, const std::string& path, const std::string& guid)
{
    return builder && builder->GetData()->GetFolder() == path && builder->GetData()->GetGUID() == guid;
}

} // namespace

void CScopedOCRLineBuilderStore::LoadSettings()
{
    CStoreSettings settings;
    int value = 0;
    settings.ReadInt("m_bAutoRelease", value, 0);
    g_autoRelease = value != 0;
}

bool CScopedOCRLineBuilderStore::GetAutoRelease()
{
    return g_autoRelease;
}

bool CScopedOCRLineBuilderStore::UsesShared() const
{
    return m_bUseSharedStore && !g_autoRelease;
}

void CScopedOCRLineBuilderStore::AddPage(uint32_t pageNumber)
{
    if (UsesShared())
        return;
    m_pages[pageNumber] = pageNumber;
}

std::shared_ptr<COCRLineBuilder> CScopedOCRLineBuilderStore::GetOCRLineBuilderStore(const std::string& path,
                                                                                    const std::string& guid)
{
    if (UsesShared())
        return GetSharedBuilder(path, guid);
    if (m_pBuilder) {
        // Leftover pages mean an earlier filtered read. After AddPage(3), a request for file A
        // reads with the filter; a following request for file B reports the error, clears the
        // pages and reads B unfiltered.
        if (!m_pages.empty()) {
            CXLOG_REPORT(CXLOG_ERROR, "scope when using pages should be 1 item");
            m_pages.clear();
        }
        if (Matches(m_pBuilder, path, guid))
            return m_pBuilder;
        m_pBuilder.reset();
    }
    m_pBuilder = NewBuilder(path, guid, m_pages.empty() ? nullptr : &m_pages);
    return m_pBuilder;
}

std::shared_ptr<COCRLineBuilder> CScopedOCRLineBuilderStore::GetSharedBuilder(const std::string& path, const std::string& guid)
{
    // Held across the file read too, so two threads asking for the same new file read it once.
    Held hold(SharedLock());
    std::shared_ptr<COCRLineBuilder>& shared = SharedBuilder();
    if (!Matches(shared, path, guid))
        shared = NewBuilder(path, guid, nullptr);
    return shared;
}

void CScopedOCRLineBuilderStore::ReleaseSharedBuilder()
{
    Held hold(SharedLock());
    // Callers that still hold the pointer keep their builder alive; the next request makes a new
    // one.
    SharedBuilder().reset();
}
