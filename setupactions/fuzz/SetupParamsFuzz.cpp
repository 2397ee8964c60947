// The installer's parameter texts as the actions parse them: CustomActionData of the folder
// rights and the file association, and BackupParams of the backup task with its cron entry.
#include "setupactions/CBackupTask.h"
#include "setupactions/CFileAssociation.h"
#include "setupactions/SetupLog.h"
#include "setupactions/SetupParams.h"

#include "platform/msi/CMsiNotifier.h"
#include "platform/msi/MsiQuery.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SetMsiNotifier([](const MsiMessageBoxShown&) {}), true);
    (void)quiet;
    MsiHandleOwner session(MsiStandInOpenSession("/nonexistent-fuzz-root"));
    SetInstallHandle(session.Get());
    std::string text(reinterpret_cast<const char*>(data), size);

    for (const auto& part : SplitSetupParams(text))
        if (part.empty() || part.find('?') != std::string::npos)
            std::abort();

    CFileAssociation association;
    if (association.Parse(text) && (association.Extension().empty() || association.Extension()[0] != '.'))
        std::abort();

    CBackupTask task;
    if (task.Parse(text)) {
        std::string name = CBackupTask::EntryName(task.TaskName());
        for (char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
                std::abort();
        if (task.Action().find_first_of("\r\n") == std::string::npos) {
            // Three lines, the two comments and the job: no outside text starts a line of its own.
            std::string entry = task.EntryText(task.Action(), 0);
            size_t lines = 0;
            for (char c : entry)
                lines += c == '\n';
            std::string job = entry.substr(entry.rfind('\n', entry.size() - 2) + 1);
            if (lines != 3 || job.find(" root ") == std::string::npos)
                std::abort();
        }
    }
    if (auto start = CBackupTask::ParseStart(text); start && (start->hour > 23 || start->minute > 59))
        std::abort();
    SetInstallHandle(0);
    return 0;
}
