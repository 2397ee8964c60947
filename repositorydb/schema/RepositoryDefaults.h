#pragma once
// The fixed data of a repository: the default roles, the permissions, the client applications
// and the event categories of the audit log, in the order a new repository receives them.
#include <cstddef>

namespace RepositoryDefaults {

struct SEventCategory {
    const char* name;  // EC_NAME, every blank kept
    const char* code;  // EC_SNAME
};
struct SPermission {
    const char* suid;
    const char* uid;
    const char* name;
    int state;
};
struct SRole {
    const char* name;
    int type;
    int state;
};

extern const SEventCategory kEventCategories[];
extern const size_t kEventCategoryCount;
extern const SPermission kPermissions[];
extern const size_t kPermissionCount;
extern const SRole kRoles[];
extern const size_t kRoleCount;

// The version a repository of this program has.
constexpr int kVersion = 1;
constexpr int kMinorVersion = 29;
constexpr const char* kUninitialisedName = "<uninitialised repository>";

// Display names of the client applications: index 0 the desktop client, 1 the web client of
// the remote-access server; a new repository lists them as client rows 1 and 2.
constexpr int kClientNameCount = 2;
// Null for an index outside the table.
const char* ClientName(int index);

} // namespace RepositoryDefaults
