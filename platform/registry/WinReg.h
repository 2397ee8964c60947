#pragma once
// The registry as the system's code calls it, over a store of our own: one text file per root
// key in registration-file syntax under $TAVREL_HOME/registry/ (default ~/.tavrel/registry/).
//
// - Key and value names compare without regard to the case of ASCII letters; other bytes of a
//   UTF-8 name compare exactly. Sub-keys enumerate in case-blind name order, values in the
//   order they were first written.
// - Every change takes an exclusive flock on "<root>.lock" beside the hive file, brings its tree
//   up to the hive, applies the change, writes the whole hive to a temporary file and renames it
//   over the hive. Two programs sharing a hive therefore lose no change, and a writer killed
//   half-way leaves the previous hive in place. Reads need no lock: they see one whole version.
//   Setting a value to what it holds already changes nothing and writes nothing.
// - A process keeps the tree it read of each hive and reads the file again only when its identity
//   (device, inode, size, times) changed: one stat a call while nobody writes. It keeps the
//   version read open, so the inode number it compares cannot be given to a later version.
// - HKEY_LOCAL_MACHINE has a single view; KEY_WOW64_32KEY and KEY_WOW64_64KEY are accepted and
//   change nothing.
// - The registry's own limits hold: key names of at most 255 characters, keys at most 512
//   levels below their root, value names of at most 16383 characters. Creating a key or
//   setting a value beyond them answers ERROR_INVALID_PARAMETER; an import beyond them is
//   refused whole.
// - The registry folder is made with mode 0700 and hive files with 0600: they hold stored
//   credentials.
#include "platform/win/WinError.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// Bytes a key name can take in the narrow (UTF-8) interface, with its terminator: 255 UTF-16
// units of at most three bytes each.
constexpr DWORD kRegKeyNameBufferSize = 255 * 3 + 1;

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)
#define HKEY_USERS ((HKEY)(uintptr_t)0x80000003u)
#define HKEY_PERFORMANCE_DATA ((HKEY)(uintptr_t)0x80000004u)
#define HKEY_CURRENT_CONFIG ((HKEY)(uintptr_t)0x80000005u)

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_BACKUP_RESTORE = 4;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                     REGSAM desired, void* security, PHKEY result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
// Every change is on disk when its call returns; this only checks the handle.
LONG RegFlushKey(HKEY key);
// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some). An empty sub-key
// deletes the key of the handle itself.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Deletes a sub-key with everything below it; an empty sub-key deletes the sub-keys and values
// of the key of the handle, which stays.
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved,
                   LPSTR keyClass, DWORD* classSize, void* lastWriteTime);
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);
// Numbers of sub-keys and values and the longest names and data (any pointer may be null).
LONG RegQueryInfoKeyCounts(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values,
                           DWORD* maxValueNameLen, DWORD* maxValueLen);

// Writes the key and everything below it to a new file, in the hive files' own syntax, with
// the keys named from their root ("[HKEY_CURRENT_USER\...]"). ERROR_ALREADY_EXISTS when the
// file exists. Our store needs no backup privilege for this.
LONG RegSaveKeyA(HKEY key, LPCSTR file, void* security);

// The key at subKey below key and everything under it as registration text in the hive files'
// syntax (signature line, then one block per key).
LONG RegExportText(HKEY key, LPCSTR subKey, std::string& text);

// Applies registration text (UTF-8 or UTF-16LE, read as tavrel::reg::ParseText says):
// "[root\path]" creates a key, "[-root\path]" deletes it with everything below it,
// "name"="text", "name"=dword:hhhhhhhh, "name"=hex(t):bb,... and @ for the unnamed value set
// values, "name"=- deletes one. The whole text is checked before anything is applied: on a
// syntax error or a key or name beyond the registry's limits nothing changes,
// ERROR_INVALID_DATA is answered and error (when given) holds the line number and the fault.
LONG RegImportText(const std::string& text, std::string* error);
LONG RegImportFile(LPCSTR file, std::string* error);

// The hive file of a predefined root key; empty for any other handle.
std::string RegHiveFilePath(HKEY root);
// The name of a predefined root key ("HKEY_CURRENT_USER"); empty for any other handle.
const char* RegRootName(HKEY root);
// Why the hive of a predefined root could not be read (ERROR_REGISTRY_CORRUPT); empty when it
// reads.
std::string RegHiveError(HKEY root);
