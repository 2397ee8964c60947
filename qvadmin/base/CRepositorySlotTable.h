#pragma once
// The table of registered repositories that the list dialogs hold: 50 slots mirroring the
// registry entries "Repository %d", each a connection, a name (a slot is in use when it has one)
// and an identifier, with the list's lines, the selected and the default slot, adding through the
// add-repository dialog, removing, this machine's repository registered once, and the network
// searched for servers not listed yet.
//
// One table serves two lists. The current list (the manage and open dialogs) lives under the
// program's own key and reaches repositories through the current back end with the version
// rules of clients seeking repositories. The older list (the upgrade dialog and the import
// wizard's first page) is the older program's: its key and back end, no version rules, hosts
// compared as typed, lines in slot order, a local repository named by "LocalAlias", and a slot's
// server that neither adding nor the search writes and that removing keeps (the older program's
// entries carry the server they were made with).
//
// Tests give their own builders, search answers and local alias.
#include "CorvantisDB/creation/CSQLServerInstanceFinder.h"
#include "foundation/text/LIdent.h"
#include "foundation/net/LOpenSLP.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "fileutil/progress/IProgress.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbRepository.h"

#include <array>
#include <string>
#include <vector>

class CRepositorySlotTable {
public:
    enum class EList { Current, Older };

    static constexpr int kSlots = CRegistryReposEntry::kMaxEntries;
    static constexpr int kResultLocate = 1139;
    static constexpr const char* kUninitialisedName = "<uninitialised repository>";

    struct SLine {
        std::string text;
        int slot = -1;
    };

    // traceClass names the owner in the local check's trace lines.
    CRepositorySlotTable(EList list, const char* traceClass);
    virtual ~CRepositorySlotTable() = default;

    bool IsOlderList() const { return m_list == EList::Older; }

    // Empties every slot, then copies each registry entry that loads into the slot of its
    // number; answers how many loaded.
    int LoadRepositoryEntries();
    bool IsUsed(int slot) const { return slot >= 0 && slot < kSlots && !m_names[slot].empty(); }
    const QVDB::SConnect& GetConnection(int slot) const { return m_connections[slot]; }
    const QVFC::LString& GetName(int slot) const { return m_names[slot]; }
    const QVFC::LIdent& GetIdent(int slot) const { return m_idents[slot]; }
    // The slot as a registry entry (valid when in use).
    CRegistryReposEntry GetEntry(int slot) const;

    // Writes the slot under the list's key (the older layout with user name and password).
    bool SaveEntry(int slot);
    // Deletes the slot's registry entry and empties the slot: its name and connection go (the
    // older list keeps the server); its identifier stays in memory.
    void RemoveEntry(int slot);
    int FirstFreeSlot() const;
    // The slot that a repository found at host with identifier id is to occupy, or -1; found
    // tells whether it is listed already. The current list compares formatted hosts and then
    // identifiers (message 10004 for one listed under another host); the older list the hosts
    // as typed only.
    int GetEntryPos(const QVFC::LString& host, const QVFC::LIdent& id, bool& found);
    // The formatted hosts of the lines, from the last to the first.
    void GetKnownHosts(CStringArray& hosts) const;

    // The lines: one per slot in use. The current list shows the display text with
    // " (Default)" on the default slot, sorted as the person reads them; the older list shows
    // "name [host]" in slot order.
    std::string GetEntryDisplayText(int slot) const;
    const std::vector<SLine>& Lines() const { return m_lines; }
    // The lines again with the default read from the registry ("DefaultRepository").
    void FillRepositoryList();
    // The lines again; a default slot without a name is no default any more.
    void RefreshRepositoryList();

    // Selection: the selected slot and its line (-1 none). Selecting a line selects its slot.
    int GetSelected() const { return m_nSelected; }
    int GetSelectedLine() const { return m_nSelectedLine; }
    void SelectLine(int line);
    void SelectSlot(int slot);
    int GetDefault() const { return m_nDefault; }
    void SetDefault(int slot) { m_nDefault = slot; }
    // Removes the selected slot (RemoveEntry) and selects the line that takes its place, or
    // the new last line.
    void RemoveSelected();

    enum class EAdd { Cancelled, Added, Listed, Located, Full };
    // The add-repository dialog until a pass ends it. Locate (the older list runs the local
    // check first) searches the network and says "No new repositories were located." before
    // the dialog comes again when nothing was found; OK adds the connection to the first free
    // slot unless it is listed. slot: the entry added, listed or located last (-1 none).
    // Lines and selection are the caller's, except what the search changed.
    EAdd AddRepository(int& slot);

    // This machine's repository, once: true when it was added (slot, when given: its entry).
    bool CheckForLocal(int* slot = nullptr);
    // The network search for repositories: true when one was found that the table did not
    // hold, also when no free slot was left for it. Each slot written becomes the selected one.
    // Only the current list's search can be cancelled. written, when given: the slot written
    // last (-1 none).
    bool DiscoverRepositories(bool& cancelled, int* written = nullptr);

protected:
    virtual QVFC::TPtr<QVDB::IFactoryBuilder> MakeFactoryBuilder(const QVDB::SConnect& connect);
    // The older list's search takes neither progress nor known hosts (both null).
    virtual void SearchNetwork(std::vector<QVFC::LOpenSLP::ServiceURL>& results, uicore::IProgress* progress,
                               CStringArray* knownHosts);
    // The older list: "LocalAlias" of HKEY_LOCAL_MACHINE "Software\Quorvane\Admin\Settings".
    virtual std::string ReadLocalAlias();

    QVDB::SConnect& Connection(int slot) { return m_connections[slot]; }
    void SetName(int slot, const QVFC::LString& name) { m_names[slot] = name; }
    void SetIdent(int slot, const QVFC::LIdent& id) { m_idents[slot] = id; }

private:
    QVDB::SConnect EmptyConnection() const;
    void ClearSlot(int slot);
    // Host, port and database name of a repository, credentials (and, in the current list,
    // the server) from the connection it was reached with.
    void TakeConnection(int slot, const std::string& host, uint16_t port, const std::string& database,
                        const QVDB::SConnect& reached);
    int FindListed(const QVDB::SConnect& connect, const QVFC::LIdent& id) const;
    // The database name of this machine's repository, empty when there is none.
    std::string LocalDatabase();
    bool IsLocalEntry(int slot, const std::string& database, const std::string& hostName) const;
    bool InitBuilder(QVFC::TPtr<QVDB::IFactoryBuilder>& builder, const QVDB::SConnect& connect);
    void AddLines(bool fromRegistryDefault);
    // The key of the list's program, below which its entries and settings live.
    const char* ProgramKey() const;

    EList m_list;
    const char* m_traceClass;
    std::array<QVDB::SConnect, kSlots> m_connections;
    std::array<QVFC::LString, kSlots> m_names;
    std::array<QVFC::LIdent, kSlots> m_idents;
    std::vector<SLine> m_lines;
    int m_nSelected = -1;
    int m_nSelectedLine = -1;
    int m_nDefault = -1;
};
