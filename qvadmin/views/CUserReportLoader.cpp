/*
 * Wraps the user report's load function for TReportLoader so that it is called for user entities
 * only.
 */
#include "qvadmin/views/CUserReportLoader.h"

#include "platform/devkitcx/CCXLogger.h"

namespace {

TReportLoader<SUserReportData>::LoadFn LoadOfUser(CUserReportLoader::LoadFn load)
{
    return [load = std::move(load)](const CEntity& entity, const std::atomic<bool>& keepLoading,
                                    SUserReportData& data) {
        CXLogPPDebug("LoadUR Begin\n");
        bool delivered = true;
        // Any other entity counts as delivered with an empty identifier, on which the model's
        // Merge clears the tree.
        if (entity.m_nType != CEntity::eUser)
            data.user.m_ident = QVFC::LIdent();
        else
            delivered = load && load(entity.m_id, keepLoading, data);
        CXLogPPDebug("LoadUR End\n");
        return delivered;
    };
}

} // namespace

CUserReportLoader::CUserReportLoader(LoadFn load, DeliverFn deliver, PostFn post,
                                     std::function<void()> onConnectionLost)
    : TReportLoader(LoadOfUser(std::move(load)), std::move(deliver), std::move(post), std::move(onConnectionLost))
{
}
