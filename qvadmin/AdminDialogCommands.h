#pragma once
// The document commands the administration dialogs end with that belong to the document's
// create commands: creating a user or a group and selecting an entity in the views. The
// dialogs call them through this table so that the program (and a test) can route them; the
// defaults do the work on the document's factories.
#include "foundation/LIdent.h"
#include "foundation/LString.h"
#include "repositorydb/QvdbListEntries.h"

#include <functional>
#include <vector>

class CAdminDoc;
class CEntity;

struct SAdminDialogCommands {
    // The new user's identifier: the user, its business, role (-1: none) and permissions in one
    // repository transaction; empty when a step failed (nothing stays written). Repository
    // exceptions reach the caller.
    std::function<QVFC::LIdent(CAdminDoc&, const QVDB::SUserEntryEx&, const char* password, int role,
                               const std::vector<QVDB::SPermissionEntry>&, const QVFC::LString& extra)>
        createUser;
    // The new group's identifier; a name another group has raises the repository exception
    // with code 11.
    std::function<QVFC::LIdent(CAdminDoc&, const QVDB::SQuarrelEntry&)> createQuarrel;
    // Tells the views to select the entity (the document's SelectEntity: hints 24 to 26).
    std::function<void(CAdminDoc&, const CEntity&)> selectEntity;
};

// The process-wide table; its members start as the defaults below.
SAdminDialogCommands& AdminDialogCommands();

namespace AdminDialogDefaults {
QVFC::LIdent CreateUser(CAdminDoc& doc, const QVDB::SUserEntryEx& entry, const char* password, int role,
                        const std::vector<QVDB::SPermissionEntry>& permissions, const QVFC::LString& extra);
QVFC::LIdent CreateQuarrel(CAdminDoc& doc, const QVDB::SQuarrelEntry& entry);
void SelectEntity(CAdminDoc& doc, const CEntity& entity);
} // namespace AdminDialogDefaults
