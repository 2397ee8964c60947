#include "qvadmin/base/CRepositorySlotTable.h"

#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "foundation/text/LTrace.h"
#include "foundation/text/RepositoryNames.h"
#include "foundation/text/TextHelpers.h"
#include "legacyimport/repository/LegacyRepository.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/RepositoryDiscovery.h"
#include "repositorydb/schema/RepositoryUpgradeRules.h"

#include <strings.h>

#include <algorithm>

using QVFC::LIdent;
using QVFC::LRegKey;
using QVFC::LString;
using QVFC::TPtr;

using namespace RepositoryDialogs;

namespace {

bool SameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

std::string SlotKeyName(int slot)
{
    return LString::Formatted("Repository %d", slot);
}

} // namespace

CRepositorySlotTable::CRepositorySlotTable(EList list, const char* traceClass) : m_list(list), m_traceClass(traceClass)
{
    for (int i = 0; i < kSlots; ++i)
        ClearSlot(i);
}

QVDB::SConnect CRepositorySlotTable::EmptyConnection() const
{
    return QVDB::SConnect(IsOlderList() ? QVDB::SConnectBase::eConnectFirebird : QVDB::SConnectBase::eConnectSqlServer);
}

void CRepositorySlotTable::ClearSlot(int slot)
{
    m_connections[slot] = EmptyConnection();
    m_names[slot].clear();
    m_idents[slot] = LIdent();
}

const char* CRepositorySlotTable::ProgramKey() const
{
    return IsOlderList() ? kLegacyAdminKey : kAdminKey;
}

int CRepositorySlotTable::LoadRepositoryEntries()
{
    int count = 0;
    for (int i = 0; i < kSlots; ++i) {
        ClearSlot(i);
        CRegistryReposEntry entry;
        if (!entry.Load(i, IsOlderList()))
            continue;
        entry.GetSConnect(m_connections[i], IsOlderList());
        m_names[i] = entry.GetName();
        m_idents[i] = entry.GetUID();
        ++count;
    }
    return count;
}

CRegistryReposEntry CRepositorySlotTable::GetEntry(int slot) const
{
    return CRegistryReposEntry(slot, m_names[slot], m_idents[slot], m_connections[slot]);
}

bool CRepositorySlotTable::SaveEntry(int slot)
{
    CRegistryReposEntry entry = GetEntry(slot);
    return entry.Save(slot, IsOlderList());
}

void CRepositorySlotTable::RemoveEntry(int slot)
{
    CRegistryReposEntry::Remove(slot, IsOlderList());
    const LString server = m_connections[slot].m_strServer;
    m_connections[slot] = EmptyConnection();
    if (IsOlderList())
        m_connections[slot].m_strServer = server;
    m_names[slot].clear();
}

void CRepositorySlotTable::TakeConnection(int slot, const std::string& host, uint16_t port,
                                          const std::string& database, const QVDB::SConnect& reached)
{
    QVDB::SConnect& c = m_connections[slot];
    c.m_strHost = host;
    c.m_nPort = port;
    c.m_strDBName = database;
    c.m_strUserName = reached.m_strUserName;
    c.m_Password = reached.m_Password;
    if (!IsOlderList())
        c.m_strServer = reached.m_strServer;
}

int CRepositorySlotTable::FirstFreeSlot() const
{
    for (int i = 0; i < kSlots; ++i)
        if (m_names[i].empty())
            return i;
    return -1;
}

int CRepositorySlotTable::GetEntryPos(const LString& host, const LIdent& id, bool& found)
{
    found = false;
    for (int i = 0; i < kSlots; ++i) {
        const QVDB::SConnect& c = m_connections[i];
        if (c.m_strHost.empty())
            continue;
        const std::string listed = IsOlderList() ? std::string(c.m_strHost) : c.GetFormattedHost(true, false);
        if (SameText(listed, host)) {
            found = true;
            return i;
        }
        if (!IsOlderList() && m_idents[i] == id) {
            Show(Formatted(10004, m_names[i].c_str(), host.c_str(), m_names[i].c_str(), listed.c_str()), XMB_OK);
            found = true;
            return -1;
        }
    }
    const int free = FirstFreeSlot();
    if (free < 0)
        CXLOG_REPORT(CXLOG_ERROR, "No where to put the found repository.");
    return free;
}

int CRepositorySlotTable::FindListed(const QVDB::SConnect& connect, const LIdent& id) const
{
    if (IsOlderList()) {
        for (int i = 0; i < kSlots; ++i)
            if (!m_connections[i].m_strHost.empty() && SameText(m_connections[i].m_strHost, connect.m_strHost))
                return i;
        return -1;
    }
    const bool byDatabase = IsDatabaseNameAllowed();
    const std::string host = connect.GetFormattedHost(true, false);
    for (int i = 0; i < kSlots; ++i) {
        const QVDB::SConnect& c = m_connections[i];
        if (c.m_strHost.empty())
            continue;
        if (SameText(c.GetFormattedHost(true, false), host) &&
            (!byDatabase || SameText(c.m_strDBName, connect.m_strDBName)))
            return i;
        if (m_idents[i] == id) {
            Show(Formatted(10003, m_names[i].c_str(), c.GetFormattedHost(true, false).c_str()), XMB_OK);
            return i;
        }
    }
    return -1;
}

void CRepositorySlotTable::GetKnownHosts(CStringArray& hosts) const
{
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line)
        hosts.push_back(CString(m_connections[line->slot].GetFormattedHost(true, false).c_str()));
}

std::string CRepositorySlotTable::GetEntryDisplayText(int slot) const
{
    if (IsOlderList())
        return LString::Formatted("%s [%s]", m_names[slot].c_str(), m_connections[slot].m_strHost.c_str());
    std::string text = m_names[slot] + " [" + m_connections[slot].m_strHost + "]";
    if (IsDatabaseNameAllowed())
        text += "-" + m_connections[slot].m_strDBName;
    return text + " ";
}

void CRepositorySlotTable::AddLines(bool fromRegistryDefault)
{
    const std::string registryDefault = fromRegistryDefault ? ReadDefaultRepository(ProgramKey()) : std::string();
    m_lines.clear();
    for (int i = 0; i < kSlots; ++i) {
        if (m_names[i].empty())
            continue;
        if (fromRegistryDefault && registryDefault == SlotKeyName(i))
            m_nSelected = m_nDefault = i;
        std::string text = GetEntryDisplayText(i);
        if (i == m_nDefault && !IsOlderList())
            text += " (Default)";
        m_lines.push_back({text, i});
    }
    if (!IsOlderList())
        std::stable_sort(m_lines.begin(), m_lines.end(), [](const SLine& a, const SLine& b) {
            return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
        });
    SelectSlot(m_nSelected);
}

void CRepositorySlotTable::FillRepositoryList()
{
    AddLines(true);
}

void CRepositorySlotTable::RefreshRepositoryList()
{
    if (m_nDefault >= 0 && m_names[m_nDefault].empty())
        m_nDefault = -1;
    AddLines(false);
}

void CRepositorySlotTable::SelectLine(int line)
{
    const bool valid = line >= 0 && line < static_cast<int>(m_lines.size());
    m_nSelectedLine = valid ? line : -1;
    m_nSelected = valid ? m_lines[line].slot : -1;
}

void CRepositorySlotTable::SelectSlot(int slot)
{
    m_nSelected = -1;
    m_nSelectedLine = -1;
    for (size_t line = 0; line < m_lines.size(); ++line)
        if (m_lines[line].slot == slot) {
            m_nSelected = slot;
            m_nSelectedLine = static_cast<int>(line);
        }
}

void CRepositorySlotTable::RemoveSelected()
{
    if (m_nSelected < 0)
        return;
    const int line = m_nSelectedLine;
    RemoveEntry(m_nSelected);
    RefreshRepositoryList();
    const int lines = static_cast<int>(m_lines.size());
    SelectLine(lines == 0 ? -1 : std::min(std::max(line, 0), lines - 1));
}

CRepositorySlotTable::EAdd CRepositorySlotTable::AddRepository(int& slot)
{
    slot = -1;
    for (;;) {
        QVDB::SConnect connect = EmptyConnection();
        LString name;
        LIdent id;
        IRepositoryDialogPort* port = GetRepositoryDialogPort();
        const int result = port ? port->RunAddRepositoryDialog(connect, name, id, IsOlderList()) : AdminIds::kIdCancel;
        if (result == kResultLocate) {
            if (IsOlderList() && CheckForLocal(&slot))
                return EAdd::Located;
            bool cancelled = false;
            if (DiscoverRepositories(cancelled, &slot) || cancelled)
                return EAdd::Located;
            Show("No new repositories were located.", XMB_ICONINFORMATION);
            continue;
        }
        if (result != AdminIds::kIdOk)
            return EAdd::Cancelled;

        const int listed = FindListed(connect, id);
        if (listed >= 0) {
            slot = listed;
            return EAdd::Listed;
        }
        const int free = FirstFreeSlot();
        if (free < 0) {
            CXLOG_REPORT(CXLOG_ERROR, "repository not found in range");
            return EAdd::Full;
        }
        TakeConnection(free, connect.m_strHost, connect.m_nPort, connect.m_strDBName, connect);
        m_idents[free] = id;
        m_names[free] = name;
        SaveEntry(free);
        slot = free;
        return EAdd::Added;
    }
}

TPtr<QVDB::IFactoryBuilder> CRepositorySlotTable::MakeFactoryBuilder(const QVDB::SConnect& connect)
{
    if (IsOlderList())
        return NewLegacyFactoryBuilder(&connect);
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    create.bEnsureDatabase = 1;
    return TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
}

void CRepositorySlotTable::SearchNetwork(std::vector<QVFC::LOpenSLP::ServiceURL>& results, uicore::IProgress* progress,
                                         CStringArray* knownHosts)
{
    if (IsOlderList())
        DiscoverLegacyRepositories(results, nullptr);
    else
        NGDB::Discover(results, "", progress, knownHosts);
}

std::string CRepositorySlotTable::ReadLocalAlias()
{
    LRegKey key(HKEY_LOCAL_MACHINE, (LString(kLegacyAdminKey) + "Settings").c_str(), true, false, true);
    LString value;
    if (key.IsOpen())
        key.ReadString("LocalAlias", value, "");
    return value;
}

bool CRepositorySlotTable::InitBuilder(TPtr<QVDB::IFactoryBuilder>& builder, const QVDB::SConnect& connect)
{
    // The older back end applies no version rules; the current one refuses what it would
    // have to upgrade, so that looking for repositories never upgrades one.
    if (IsOlderList())
        return builder->Init(nullptr, nullptr, true);
    auto rules = std::make_shared<CRepositoryDBUpgradeRulesForClientsSeekingRepositories>(
        connect.GetFormattedHost(true, false).c_str());
    rules->m_strClientName = kClientName;
    return builder->Init(std::make_shared<CAdminRepositoryDBUpgradeCallBack_UI>(rules), nullptr, false);
}

std::string CRepositorySlotTable::LocalDatabase()
{
    if (IsOlderList())
        return ReadLocalAlias();
    return IsSQLServerInstanceInstalled(QVFC::GetDefaultRepositoryInstanceName().c_str())
               ? QVFC::GetRepositoryDatabaseName()
               : std::string();
}

bool CRepositorySlotTable::IsLocalEntry(int slot, const std::string& database, const std::string& hostName) const
{
    const QVDB::SConnect& c = m_connections[slot];
    if (!SameText(c.m_strDBName, database))
        return false;
    const std::string host = IsOlderList() ? WithoutBlanks(c.m_strHost) : QVFC::TrimmedBlanks(c.m_strHost);
    return IsLocalHostAlias(host) || SameText(host, hostName);
}

bool CRepositorySlotTable::CheckForLocal(int* added)
{
    QVFC::LTrace trace(m_traceClass, "CheckForLocal");
    if (added)
        *added = -1;
    const std::string database = LocalDatabase();
    if (database.empty() || ReadSettingsInt("AddedLocal", 0, ProgramKey()) == 1) {
        trace.Info("No local alias found");
        return false;
    }
    std::string hostName;
    if (!GetLocalHostName(hostName)) {
        if (IsOlderList())
            trace.Info("Couldn't obtain host name");
        else
            trace.Warning("Couldn't obtain host name");
        return false;
    }
    const std::string registryDefault = ReadDefaultRepository(ProgramKey());
    bool emptyTable = true, defaultOnEmpty = false;
    int freeSlot = -1;
    for (int i = 0; i < kSlots; ++i) {
        if (!m_names[i].empty()) {
            emptyTable = false;
            if (IsLocalEntry(i, database, hostName)) {
                trace.Info("Alias already exists.");
                WriteSettingsInt("AddedLocal", 1, ProgramKey());
                return false;
            }
        } else if (freeSlot < 0) {
            freeSlot = i;
            if (registryDefault == SlotKeyName(i))
                defaultOnEmpty = true;
        }
    }
    if (freeSlot < 0)
        return false;

    // The slot keeps its other connection values.
    QVDB::SConnect& c = m_connections[freeSlot];
    m_names[freeSlot] = kUninitialisedName;
    c.m_strHost = hostName;
    c.m_nPort = QVDB::SConnectBase::kFirebirdPort;
    c.m_strDBName = database;
    TPtr<QVDB::IFactoryBuilder> builder = MakeFactoryBuilder(c);
    if (!builder) {
        m_names[freeSlot].clear();
        trace.Error("Couldn't get a factory builder.");
        return false;
    }
    // After a failed connection the older list's slot keeps its placeholder name in memory,
    // unsaved, so that a search that follows does not fill it; the current list frees it.
    try {
        TPtr<QVDB::IRepository> repository;
        if (InitBuilder(builder, c))
            repository = builder->GetRepository();
        if (!repository) {
            if (!IsOlderList())
                m_names[freeSlot].clear();
            trace.Error("Couldn't initialize factory");
            builder->Shutdown();
            return false;
        }
        m_names[freeSlot] = repository->GetName();
        m_idents[freeSlot] = repository->GetIdent();
        repository.Reset();
        builder->Shutdown();
    } catch (const QVDB::Exception& e) {
        if (IsOlderList() || e.ErrorCode() != 16)
            trace.Error("%s", QVDB::ExceptionLogText(e).c_str());
        if (!IsOlderList()) {
            m_names[freeSlot].clear();
            m_connections[freeSlot] = EmptyConnection();
        }
        builder->Shutdown();
        return false;
    }
    SaveEntry(freeSlot);
    if (emptyTable || defaultOnEmpty) {
        trace.Info("Adding local alias repository to the list.");
        WriteDefaultRepository(SlotKeyName(freeSlot), ProgramKey());
    }
    WriteSettingsInt("AddedLocal", 1, ProgramKey());
    if (added)
        *added = freeSlot;
    return true;
}

bool CRepositorySlotTable::DiscoverRepositories(bool& cancelled, int* written)
{
    cancelled = false;
    if (written)
        *written = -1;
    std::unique_ptr<IProgressWindow> progress;
    if (IUIServices* ui = GetUIServices())
        progress = ui->OpenProgressWindow("Cancel", true);
    // The older list's search runs to its end: its Cancel is not read.
    auto isCancelled = [&] { return !IsOlderList() && progress && progress->IsCancelled(); };
    auto position = [&](int pos) {
        if (progress)
            progress->SetPos(pos);
    };
    if (progress) {
        progress->SetCaption("Locating Vorbex Tavrel Repositories on network...");
        progress->SetRange(0, 100);
        progress->SetPos(10);
        progress->SetStatus("Discovering repositories....");
        progress->Show(true);
    }

    std::vector<QVFC::LOpenSLP::ServiceURL> results;
    if (IsOlderList()) {
        SearchNetwork(results, nullptr, nullptr);
    } else {
        CStringArray known;
        GetKnownHosts(known);
        SearchNetwork(results, progress.get(), &known);
    }
    if (isCancelled()) {
        cancelled = true;
        return false;
    }
    if (results.empty()) {
        position(100);
        return false;
    }

    position(20);
    if (progress)
        progress->SetStatus("Connecting to the repositories found...");
    bool result = false;
    const int n = static_cast<int>(results.size());
    for (int i = 0; i < n; ++i) {
        if (isCancelled()) {
            cancelled = true;
            break;
        }
        const QVFC::LOpenSLP::ServiceURL& record = results[i];
        QVDB::SConnect fresh = EmptyConnection();
        fresh.m_strHost = record.host;
        // The current builder opens a named catalog only: the search names the repository
        // database. The older back end is reached at the port found too.
        fresh.m_strDBName = record.srvPart;
        if (IsOlderList())
            fresh.m_nPort = static_cast<uint16_t>(record.port);
        try {
            TPtr<QVDB::IFactoryBuilder> builder = MakeFactoryBuilder(fresh);
            if (!builder)
                continue;
            position((80 / n) * i / 2);
            if (!InitBuilder(builder, fresh)) {
                builder->Shutdown();
                continue;
            }
            TPtr<QVDB::IRepository> repository = builder->GetRepository();
            if (!repository) {
                builder->Shutdown();
                continue;
            }
            LString name = repository->GetName();
            const LIdent id = repository->GetIdent();
            repository.Reset();
            builder->Shutdown();

            bool found = false;
            const std::string host = IsOlderList() ? std::string(record.host) : fresh.GetFormattedHost(true, false);
            const int slot = GetEntryPos(host, id, found);
            if (!found) {
                result = true;
                // A slot removed earlier still holds its old identifier in memory; the new
                // entry has none until the administrator connects to it.
                if (slot >= 0)
                    m_idents[slot] = LIdent();
            } else if (slot >= 0) {
                // A listed server keeps the administrator's name for it.
                const LString listedName = m_names[slot];
                RemoveEntry(slot);
                if (!listedName.empty())
                    name = listedName;
            }
            if (slot < 0)
                continue;
            TakeConnection(slot, record.host, static_cast<uint16_t>(record.port), record.srvPart, fresh);
            m_names[slot] = name;
            SaveEntry(slot);
            if (written)
                *written = slot;
            m_nSelected = slot;
            RefreshRepositoryList();
        } catch (const QVDB::Exception& e) {
            if (IsOlderList() || e.ErrorCode() != 16)
                Show(LString::Formatted("Error connecting to Vorbex Tavrel Repository service on '%s':\r\n\r\n%s",
                                        record.host.c_str(), e.Info().c_str()),
                     XMB_OK);
        }
    }
    position(100);
    return result;
}
