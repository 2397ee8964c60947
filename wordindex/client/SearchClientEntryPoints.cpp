// The client entry points through which other code builds an opened client's index without a
// window of its own.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/indexing/CBuildProgress.h"

namespace {
CSearchClient* BuiltClient(const std::shared_ptr<CSearchCX>& client)
{
    return dynamic_cast<CSearchClient*>(client.get());
}
} // namespace

ESCResult SearchClientBuild(const std::shared_ptr<CSearchCX>& client, unsigned count, const CDocumentDir* folders,
                            const char* noiseWordFile, int rebuildAll)
{
    CSearchClient* built = BuiltClient(client);
    if (!built)
        return ESCR_INVALID_ARGUMENT;
    CBuildProgress silent;
    return built->BuildIndex(&silent, count, folders, noiseWordFile, rebuildAll, nullptr, true);
}

ESCResult SearchClientBuildRealtime(IIndexableRTXFileFactory* factory, const std::shared_ptr<CSearchCX>& client,
                                    unsigned count, const CDocumentDir* folders, const char* noiseWordFile)
{
    CSearchClient* built = BuiltClient(client);
    if (!built)
        return ESCR_INVALID_ARGUMENT;
    CBuildProgress silent;
    return built->BuildRealtimeIndex(&silent, factory, count, folders, noiseWordFile);
}

ESCResult SearchClientBuildFile(const std::shared_ptr<CSearchCX>& client, const char* path, uint32_t type,
                                const NoiseWordMap& noiseWords, bool keepOption)
{
    CSearchClient* built = BuiltClient(client);
    if (!built)
        return ESCR_INVALID_ARGUMENT;
    return built->BuildSingleFile(path, type, noiseWords, keepOption);
}
