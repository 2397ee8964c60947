#pragma once
// The user report's load thread: the report views' one loader (TReportLoader) over the user's
// relations. A window that shows no user delivers an empty user.
#include "qvadmin/views/CUserReportModel.h"
#include "qvadmin/views/TReportLoader.h"

class CUserReportLoader : public TReportLoader<SUserReportData> {
public:
    // Fills the data for the user; false when it did not finish (stopped, or nothing to show).
    using LoadFn = std::function<bool(const QVFC::LIdent& user, const std::atomic<bool>& keepLoading,
                                      SUserReportData& data)>;

    CUserReportLoader(LoadFn load, DeliverFn deliver, PostFn post, std::function<void()> onConnectionLost = {});
};
