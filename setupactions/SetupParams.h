#pragma once
// The parameter texts the installer hands its actions (CustomActionData, BackupParams): parts
// separated by "?", empty parts skipped.
#include <string>
#include <vector>

std::vector<std::string> SplitSetupParams(const std::string& text);

// "Remove=ALL" without regard to case: the request is a removal.
bool IsRemoveAll(const std::string& flag);

// A Windows-form path ("C:\Data") through the process's path map (configured in the registry
// store); a POSIX path as it stands. Empty when the path cannot be mapped.
std::string MapSetupPath(const std::string& path);

// The session's root folder ("/" without a session).
std::string SetupRoot();
// A path as an action forms it: mapped as above, then below the session's root. Empty when the
// path cannot be mapped.
std::string SetupPath(const std::string& path);
