#include "CorvantisDB/schema/DBConnParams.h"

#include "platform/registry/WinReg.h"

#include <cstring>

std::string GetSQLServerProvider()
{
    std::string choice = "SQLOLEDB";
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\MSSQLServer\\Client\\SNI18.0", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        choice = "MSOLEDBSQL";
        RegCloseKey(key);
    }
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        BYTE buffer[260] = {};
        DWORD type = 0, size = sizeof buffer;
        const LONG rc = RegQueryValueExA(key, "SQLProvider", nullptr, &type, buffer, &size);
        RegCloseKey(key);
        if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && size > 1 && buffer[size - 1] == 0)
            choice.assign(reinterpret_cast<const char*>(buffer));
    }
    return choice;
}
