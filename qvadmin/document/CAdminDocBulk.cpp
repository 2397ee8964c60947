#include "qvadmin/document/CAdminDocBulk.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminCommandLog.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbException.h"

#include <memory>
#include <vector>

using QVFC::LString;

namespace AdminBulk {

bool Walk(const SWalk& walk, const CEntitySelection& selection, bool show, const Step& step)
{
    std::vector<LString> failed;
    std::vector<std::string> names;
    names.reserve(selection.size());
    for (const auto& [ident, item] : selection)
        names.emplace_back(item.m_strName);
    std::string command = walk.title;
    if (const size_t dots = command.rfind(" ..."); dots != std::string::npos && dots + 4 == command.size())
        command.erase(dots);
    if (!walk.subject.empty())
        command += " \"" + walk.subject + "\"";
    AdminLog::CCommandLine line(command, std::move(names));
    std::unique_ptr<IProgressWindow> progress;
    if (show) {
        if (IUIServices* ui = GetUIServices())
            progress = ui->OpenProgressWindow("Cancel", true);
    }
    if (progress) {
        progress->SetCaption(walk.title);
        progress->SetRange(0, static_cast<int>(selection.size()));
        progress->SetStatus("");
    }
    int position = 0;
    for (const auto& [ident, item] : selection) {
        ++position;
        if (progress) {
            progress->SetPos(position);
            progress->SetStatus(item.m_strName);
        }
        try {
            if (!step(item))
                failed.push_back(item.m_strName);
        } catch (const QVDB::Exception& e) {
            LogException(e);
            if (e.ErrorCode() != walk.skipCode)
                failed.push_back(item.m_strName);
        }
    }
    if (walk.closeBeforeSummary)
        progress.reset();
    if (!failed.empty()) {
        if (IAdminWindows* ui = GetAdminWindows())
            ui->ShowSummary(walk.summaryId, walk.helpContext, failed);
        else
            CXLogPPErrorF("%s: %d item(s) failed", walk.title, static_cast<int>(failed.size()));
    }
    if (failed.empty())
        line.Done();
    else
        line.Result(std::to_string(failed.size()) + " of " + std::to_string(selection.size()) + " failed");
    return failed.empty();
}

} // namespace AdminBulk
