#pragma once
// The machine's case folders: the preferred case folder and the folders of offline, remote-
// access and demo cases, read from HKEY_LOCAL_MACHINE
// "Software\Quorvane\Talmer Quorvane\CaseLocations" (written by the installer or an administrator), and the user's demo-case
// settings in the section "\Settings\CaseLocations". Folder values in Windows form are mapped
// to POSIX folders through the process's path map.
#include "foundation/settings/CZelSettings.h"

#include <map>
#include <string>

constexpr const char* kCaseLocationsKey = "Software\\Quorvane\\Talmer Quorvane\\CaseLocations";
constexpr const char* kDefaultCasesFolder = "C:\\VORBEX_TAVREL\\CASES";

class CCaseLocations : public CZelSettings {
public:
    CCaseLocations() = default;
    ~CCaseLocations() override = default;
    const char* GetSectionName() override { return "\\Settings\\CaseLocations"; }

    // The named value under the machine's case-locations key; empty when the key or the value
    // is missing (at most 260 bytes are read).
    static std::string ReadLocation(const char* valueName);

    // The preferred case folder; true when the machine names one. Without one the folder is the
    // built-in default (mapped when the path map covers it) and the fact is logged.
    bool GetCasesLocation(std::string& folder);
    // "<cases folder>/Upgrade Backup".
    std::string GetUpgradeBackupFolder();
    // Whether the path lies in the preferred case folder (compared without regard to case);
    // folder receives the preferred folder (the default when the machine names none, and then
    // the answer is false).
    bool IsInCasesFolder(const std::string& path, std::string& folder);

    std::string GetDemoCasesFolder();
    std::string GetOfflineCasesFolder();
    std::string GetRASCasesFolder();

    bool GetDemoAdded();
    void SetDemoAdded(bool added);
    // Marks an older demo case removed: rows sharing its removal flag are marked with it.
    void SetOldDemoRemoved(int row);
    // The folders of the older demo cases not marked removed, by row.
    std::map<int, std::string> GetOldDemoFolders();

    struct SOldDemo {
        const char* removalFlag;
        const char* locationValue;
    };
    static const SOldDemo kOldDemos[15];

private:
    std::string OtherFolder(const char* valueName, const char* suffix, int level, const char* message,
                            const char* signature);
};
