#pragma once
// The installer actions' settings on this system, as string values of the registry store's key
// "Software\Quorvane\Talmer Admin\Setup" under HKEY_LOCAL_MACHINE:
//   UsersGroup      the local group that stands for all local users (default "users")
//   SQLBrowserUnit  the systemd unit of the SQL Server Browser service (default none)
//   ProfilesRoot    the folder of the users' profiles below the session's root (default "home")
#include <optional>
#include <string>

class CSetupSettings {
public:
    static std::string UsersGroup();
    static std::optional<std::string> SQLBrowserUnit();
    static std::string ProfilesRoot();

private:
    static std::optional<std::string> Read(const char* name);
};
