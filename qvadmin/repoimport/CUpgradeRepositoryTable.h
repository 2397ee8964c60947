#pragma once
// The older administration program's list of repositories (versions 9 and 10) as the upgrade
// repositories dialog and the import wizard's repository page hold it: 50 slots mirroring its
// registry entries "Repository %d" under "Software\Quorvane\Admin\" (credentials included),
// with adding through the add-repository dialog, removing, this machine's repository found
// through "LocalAlias" and the network searched through the older back end. A slot is in use
// when it has a name. Tests give their own builders and search answers.
#include "foundation/LIdent.h"
#include "foundation/LOpenSLP.h"
#include "foundation/LString.h"
#include "foundation/TPtr.h"
#include "platform/qvdb/QvdbConnect.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "repositorydb/QvdbRepository.h"

#include <array>
#include <string>
#include <vector>

class CUpgradeRepositoryTable {
public:
    static constexpr int kSlots = CRegistryReposEntry::kMaxEntries;
    static constexpr int kResultLocate = 1139;
    static constexpr const char* kUninitialisedName = "<uninitialised repository>";

    // traceClass names the owner in the local check's trace lines.
    explicit CUpgradeRepositoryTable(const char* traceClass);
    virtual ~CUpgradeRepositoryTable() = default;

    // Empties every slot, then copies each registry entry that loads into the slot of its
    // number; answers how many loaded.
    int LoadEntries();
    bool IsUsed(int slot) const { return slot >= 0 && slot < kSlots && !m_names[slot].empty(); }
    const QVDB::SConnect& GetConnection(int slot) const { return m_connections[slot]; }
    const QVFC::LString& GetName(int slot) const { return m_names[slot]; }
    const QVFC::LIdent& GetIdent(int slot) const { return m_idents[slot]; }
    // The slot as a registry entry (valid when in use).
    CRegistryReposEntry GetEntry(int slot) const;

    // Writes the slot in the older layout, user name and password included.
    bool SaveEntry(int slot);
    // Deletes the slot's registry entry and clears its name, password, database name, host and
    // user name (the server stays).
    void RemoveEntry(int slot);
    // The slot whose host equals the host without regard to case, or -1.
    int FindHost(const std::string& host) const;
    int FirstFreeSlot() const;

    enum class EAdd { Cancelled, Added, Listed, Located, Full };
    // The add-repository dialog (older back end) until a pass ends it: Locate runs the local
    // check and then the network search, and says "No new repositories were located." before
    // the dialog comes again when neither added one; OK adds the connection to the first free
    // slot unless its host is listed (then slot is that entry). slot: the entry to show.
    EAdd AddRepository(int& slot);

    // This machine's repository of the older version, once: true when it was added (slot: its
    // entry).
    bool CheckForLocal(int& slot);
    // The older back end's service search: true when a repository whose host was not listed
    // was found, also when no free slot was left for it. slots: the entries written.
    bool DiscoverRepositories(std::vector<int>& slots);

protected:
    virtual QVFC::TPtr<QVDB::IFactoryBuilder> MakeFactoryBuilder(const QVDB::SConnect& connect);
    virtual void SearchNetwork(std::vector<QVFC::LOpenSLP::ServiceURL>& results);
    // "LocalAlias" of HKEY_LOCAL_MACHINE "Software\Quorvane\Admin\Settings".
    virtual std::string ReadLocalAlias();

private:
    void ClearSlot(int slot);

    const char* m_traceClass;
    std::array<QVDB::SConnect, kSlots> m_connections;
    std::array<QVFC::LString, kSlots> m_names;
    std::array<QVFC::LIdent, kSlots> m_idents;
};

namespace UpgradeRepositories {
// The older program's key below HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
constexpr const char* kLegacyAdminKey = "Software\\Quorvane\\Admin\\";
int ReadLegacySettingsInt(const char* name, int def);
void WriteLegacySettingsInt(const char* name, int value);
std::string ReadLegacyDefaultRepository();
void WriteLegacyDefaultRepository(const std::string& value);
} // namespace UpgradeRepositories
