#pragma once
// Whether a folder lies on a network share, as the case commands ask before they put a case
// where other computers may not reach it (the Move command, the network test of case
// management, the import choices).
#include <string>

// The operating system's form of a folder, without a trailing separator; empty when it has none.
std::string OsFolder(const std::string& folder);

// A "\\server\share" form, or a folder at or below the folder a share of the path map is
// mapped to.
bool IsFolderOnShare(const std::string& folder);
