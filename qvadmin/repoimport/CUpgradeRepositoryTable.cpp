#include "qvadmin/repoimport/CUpgradeRepositoryTable.h"

#include "fileutil/IUIServices.h"
#include "foundation/LRegKey.h"
#include "foundation/LTrace.h"
#include "legacyimport/LegacyRepository.h"
#include "platform/qvdb/QvdbException.h"
#include "qvadmin/base/RepositoryDialogSupport.h"

#include <strings.h>

using QVFC::LIdent;
using QVFC::LRegKey;
using QVFC::LString;
using QVFC::TPtr;
using namespace RepositoryDialogs;

namespace UpgradeRepositories {

namespace {
LString KeyOf(const char* sub)
{
    return LString(kLegacyAdminKey) + sub;
}
} // namespace

int ReadLegacySettingsInt(const char* name, int def)
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Settings").c_str(), true, false, true);
    return key.IsOpen() ? key.ReadInt(name, def) : def;
}

void WriteLegacySettingsInt(const char* name, int value)
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Settings").c_str(), true, true);
    key.WriteInt(name, value);
}

std::string ReadLegacyDefaultRepository()
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Repositories").c_str(), true, false, true);
    LString value;
    if (key.IsOpen())
        key.ReadString("DefaultRepository", value, "");
    return value;
}

void WriteLegacyDefaultRepository(const std::string& value)
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Repositories").c_str(), true, true);
    key.WriteString("DefaultRepository", value.c_str());
}

} // namespace UpgradeRepositories

using namespace UpgradeRepositories;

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

QVDB::SConnect LegacyConnect()
{
    return QVDB::SConnect(QVDB::SConnectBase::eConnectFirebird);
}

} // namespace

CUpgradeRepositoryTable::CUpgradeRepositoryTable(const char* traceClass) : m_traceClass(traceClass)
{
    for (int i = 0; i < kSlots; ++i)
        ClearSlot(i);
}

void CUpgradeRepositoryTable::ClearSlot(int slot)
{
    m_connections[slot] = LegacyConnect();
    m_names[slot].clear();
    m_idents[slot] = LIdent();
}

int CUpgradeRepositoryTable::LoadEntries()
{
    int count = 0;
    for (int i = 0; i < kSlots; ++i) {
        ClearSlot(i);
        CRegistryReposEntry entry;
        if (!entry.Load(i, true))
            continue;
        entry.GetSConnect(m_connections[i], true);
        m_names[i] = entry.GetName();
        m_idents[i] = entry.GetUID();
        ++count;
    }
    return count;
}

CRegistryReposEntry CUpgradeRepositoryTable::GetEntry(int slot) const
{
    return CRegistryReposEntry(slot, m_names[slot], m_idents[slot], m_connections[slot]);
}

bool CUpgradeRepositoryTable::SaveEntry(int slot)
{
    CRegistryReposEntry entry = GetEntry(slot);
    return entry.Save(slot, true);
}

void CUpgradeRepositoryTable::RemoveEntry(int slot)
{
    CRegistryReposEntry::Remove(slot, true);
    QVDB::SConnect& c = m_connections[slot];
    const LString server = c.m_strServer;
    c = LegacyConnect();
    c.m_strServer = server;
    m_names[slot].clear();
}

int CUpgradeRepositoryTable::FindHost(const std::string& host) const
{
    for (int i = 0; i < kSlots; ++i)
        if (!m_connections[i].m_strHost.empty() && SameText(m_connections[i].m_strHost, host))
            return i;
    return -1;
}

int CUpgradeRepositoryTable::FirstFreeSlot() const
{
    for (int i = 0; i < kSlots; ++i)
        if (m_names[i].empty())
            return i;
    return -1;
}

CUpgradeRepositoryTable::EAdd CUpgradeRepositoryTable::AddRepository(int& slot)
{
    slot = -1;
    for (;;) {
        QVDB::SConnect connect = LegacyConnect();
        LString name;
        LIdent id;
        IRepositoryDialogPort* port = GetRepositoryDialogPort();
        const int result = port ? port->RunAddRepositoryDialog(connect, name, id, true) : kIdCancel;
        if (result == kResultLocate) {
            if (CheckForLocal(slot))
                return EAdd::Located;
            std::vector<int> written;
            if (DiscoverRepositories(written)) {
                slot = written.empty() ? -1 : written.back();
                return EAdd::Located;
            }
            Show("No new repositories were located.", kInformationIcon);
            continue;
        }
        if (result != kIdOk)
            return EAdd::Cancelled;

        const int listed = FindHost(connect.m_strHost);
        if (listed >= 0) {
            slot = listed;
            return EAdd::Listed;
        }
        const int free = FirstFreeSlot();
        if (free < 0)
            return EAdd::Full;
        QVDB::SConnect& c = m_connections[free];
        c.m_strHost = connect.m_strHost;
        c.m_nPort = connect.m_nPort;
        c.m_strDBName = connect.m_strDBName;
        c.m_strUserName = connect.m_strUserName;
        c.m_Password = connect.m_Password;
        m_idents[free] = id;
        m_names[free] = name;
        SaveEntry(free);
        slot = free;
        return EAdd::Added;
    }
}

TPtr<QVDB::IFactoryBuilder> CUpgradeRepositoryTable::MakeFactoryBuilder(const QVDB::SConnect& connect)
{
    return NewLegacyFactoryBuilder(&connect);
}

void CUpgradeRepositoryTable::SearchNetwork(std::vector<QVFC::LOpenSLP::ServiceURL>& results)
{
    DiscoverLegacyRepositories(results, nullptr);
}

std::string CUpgradeRepositoryTable::ReadLocalAlias()
{
    LRegKey key(HKEY_LOCAL_MACHINE, (LString(kLegacyAdminKey) + "Settings").c_str(), true, false, true);
    LString value;
    if (key.IsOpen())
        key.ReadString("LocalAlias", value, "");
    return value;
}

bool CUpgradeRepositoryTable::CheckForLocal(int& slot)
{
    QVFC::LTrace trace(m_traceClass, "CheckForLocal");
    slot = -1;
    const std::string alias = ReadLocalAlias();
    if (alias.empty() || ReadLegacySettingsInt("AddedLocal", 0) == 1) {
        trace.Info("No local alias found");
        return false;
    }
    std::string hostName;
    if (!GetLocalHostName(hostName)) {
        trace.Info("Couldn't obtain host name");
        return false;
    }
    const std::string registryDefault = ReadLegacyDefaultRepository();
    bool emptyTable = true, defaultOnEmpty = false;
    int freeSlot = -1;
    for (int i = 0; i < kSlots; ++i) {
        if (!m_names[i].empty()) {
            emptyTable = false;
            const std::string host = WithoutBlanks(m_connections[i].m_strHost);
            if (SameText(m_connections[i].m_strDBName, alias) &&
                (host == "127.0.0.1" || SameText(host, "localhost") || SameText(host, hostName))) {
                trace.Info("Alias already exists.");
                WriteLegacySettingsInt("AddedLocal", 1);
                return false;
            }
        } else if (freeSlot < 0) {
            freeSlot = i;
            if (registryDefault == LString::Formatted("Repository %d", i))
                defaultOnEmpty = true;
        }
    }
    if (freeSlot < 0)
        return false;

    QVDB::SConnect& c = m_connections[freeSlot];
    c = LegacyConnect();
    m_names[freeSlot] = kUninitialisedName;
    c.m_strDBName = alias;
    c.m_strHost = hostName;
    c.m_nPort = QVDB::SConnectBase::kFirebirdPort;
    TPtr<QVDB::IFactoryBuilder> builder = MakeFactoryBuilder(c);
    if (!builder) {
        m_names[freeSlot].clear();
        trace.Error("Couldn't get a factory builder.");
        return false;
    }
    // After a failed connection the slot keeps its placeholder name in memory, unsaved, so a
    // search that follows does not fill it.
    try {
        if (!builder->Init(nullptr, nullptr, true)) {
            trace.Error("Couldn't initialize factory");
            builder->Shutdown();
            return false;
        }
        TPtr<QVDB::IRepository> repository = builder->GetRepository();
        if (!repository) {
            trace.Error("Couldn't initialize factory");
            builder->Shutdown();
            return false;
        }
        m_names[freeSlot] = repository->GetName();
        m_idents[freeSlot] = repository->GetIdent();
        repository.Reset();
        builder->Shutdown();
    } catch (const QVDB::Exception& e) {
        trace.Error("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
        builder->Shutdown();
        return false;
    }
    SaveEntry(freeSlot);
    if (emptyTable || defaultOnEmpty) {
        trace.Info("Adding local alias repository to the list.");
        WriteLegacyDefaultRepository(LString::Formatted("Repository %d", freeSlot));
    }
    WriteLegacySettingsInt("AddedLocal", 1);
    slot = freeSlot;
    return true;
}

bool CUpgradeRepositoryTable::DiscoverRepositories(std::vector<int>& slots)
{
    std::unique_ptr<IProgressWindow> progress;
    if (IUIServices* ui = GetUIServices())
        progress = ui->OpenProgressWindow("Cancel", true);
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
    // The older search takes no progress and the window's Cancel is not read: it finishes.
    std::vector<QVFC::LOpenSLP::ServiceURL> results;
    SearchNetwork(results);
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
        const QVFC::LOpenSLP::ServiceURL& record = results[i];
        QVDB::SConnect fresh = LegacyConnect();
        fresh.m_strHost = record.host;
        fresh.m_nPort = static_cast<uint16_t>(record.port);
        fresh.m_strDBName = record.srvPart;
        try {
            TPtr<QVDB::IFactoryBuilder> builder = MakeFactoryBuilder(fresh);
            if (!builder)
                continue;
            position((80 / n) * i / 2);
            if (!builder->Init(nullptr, nullptr, true)) {
                builder->Shutdown();
                continue;
            }
            TPtr<QVDB::IRepository> repository = builder->GetRepository();
            if (!repository) {
                builder->Shutdown();
                continue;
            }
            LString name = repository->GetName();
            repository.Reset();
            builder->Shutdown();

            int slot = FindHost(record.host);
            if (slot >= 0) {
                // A listed server keeps the administrator's name for it.
                const LString listedName = m_names[slot];
                RemoveEntry(slot);
                if (!listedName.empty())
                    name = listedName;
            } else {
                result = true;
                slot = FirstFreeSlot();
            }
            if (slot < 0)
                continue;
            QVDB::SConnect& c = m_connections[slot];
            c.m_strHost = record.host;
            c.m_strDBName = record.srvPart;
            c.m_nPort = static_cast<uint16_t>(record.port);
            c.m_strUserName = fresh.m_strUserName;
            c.m_Password = fresh.m_Password;
            m_names[slot] = name;
            SaveEntry(slot);
            slots.push_back(slot);
        } catch (const QVDB::Exception& e) {
            Show(LString::Formatted("Error connecting to Vorbex Tavrel Repository service on '%s':\r\n\r\n%s",
                                    record.host.c_str(), e.Info().c_str()),
                 kOk);
        }
    }
    position(100);
    return result;
}
