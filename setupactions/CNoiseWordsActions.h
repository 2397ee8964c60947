#pragma once
// The noise-words folder's target from the case root, and the migration of an earlier version's
// global script files. Both run on the stored installer handle.
#include "platform/msi/MsiTypes.h"

#include <string>

class CNoiseWordsActions {
public:
    // 0, or the installer error that stopped it.
    static UINT GetNoiseWordsPath();
    // Always 0: every problem ends it after its log line.
    static UINT MigrateGlobalSettings();

    // The folder formed from a case root as the installer gives it ("D:\Data\Cases\" gives
    // "D:\Data\Data"); empty when nothing is to be set.
    static std::string NoiseWordsFolder(const std::string& caseRoot);

    // Copies the folder's files and sub-folders into the destination (made when missing),
    // replacing what is there; each file lands whole under its name (written beside it and
    // renamed), links are copied as links. False when anything could not be copied.
    static bool CopyFolderContents(const std::string& from, const std::string& to);

    static const char* const kEarlierProduct;
    static const char* const kScriptComponent;
};
