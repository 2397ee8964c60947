#include "qvadmin/repositories/CManageRepDlg.h"

#include "CorvantisDB/CSQLServerUtils.h"
#include "fileutil/IUIServices.h"
#include "foundation/LTrace.h"
#include "foundation/RepositoryNames.h"
#include "foundation/osdetect.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/qvdb/QvdbException.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/repositories/CAddRepositoryDlg.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/repoimport/CUpgradeRepositoryDlg.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminDocUI.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "repositorydb/LFactoryBuilderImpl.h"
#include "repositorydb/RepositoryDiscovery.h"
#include "repositorydb/RepositoryUpgradeRules.h"

#include <strings.h>

#include <algorithm>
#include <fstream>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;
using namespace RepositoryDialogs;

namespace {

constexpr const char* kUninitialisedName = "<uninitialised repository>";

bool SameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string SlotKeyName(int slot)
{
    return LString::Formatted("Repository %d", slot);
}

// A registry-file string: a backslash and a double quote are escaped by a backslash.
std::string RegValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

std::shared_ptr<IDatabaseUpgradeCallBack> SeekingCallback(const QVDB::SConnect& connect)
{
    auto rules = std::make_shared<CRepositoryDBUpgradeRulesForClientsSeekingRepositories>(
        connect.GetFormattedHost(true, false).c_str());
    rules->m_strClientName = kClientName;
    return std::make_shared<CAdminRepositoryDBUpgradeCallBack_UI>(rules);
}

} // namespace

CManageRepDlg::CManageRepDlg(CAdminDoc* document, bool openMode) : m_pDocument(document), m_bOpenMode(openMode)
{
    for (QVDB::SConnect& c : m_connections)
        c = QVDB::SConnect(QVDB::SConnectBase::eConnectSqlServer);
}

void CManageRepDlg::ResetSlot(int slot)
{
    m_connections[slot] = QVDB::SConnect(QVDB::SConnectBase::eConnectSqlServer);
}

int CManageRepDlg::LoadRepositoryEntries()
{
    int count = 0;
    for (int i = 0; i < kSlots; ++i) {
        CRegistryReposEntry entry;
        if (!entry.Load(i, false)) {
            m_names[i].clear();
            continue;
        }
        entry.GetSConnect(m_connections[i], false);
        m_names[i] = entry.GetName();
        m_idents[i] = entry.GetUID();
        ++count;
    }
    return count;
}

std::string CManageRepDlg::GetEntryDisplayText(int slot) const
{
    std::string text = m_names[slot] + " [" + m_connections[slot].m_strHost + "]";
    if (IsDatabaseNameAllowed())
        text += "-" + m_connections[slot].m_strDBName;
    return text + " ";
}

void CManageRepDlg::AddLines(bool fromRegistryDefault)
{
    const std::string registryDefault = fromRegistryDefault ? ReadDefaultRepository() : std::string();
    m_lines.clear();
    for (int i = 0; i < kSlots; ++i) {
        if (m_names[i].empty())
            continue;
        if (fromRegistryDefault && registryDefault == SlotKeyName(i))
            m_nSelected = m_nDefault = i;
        std::string text = GetEntryDisplayText(i);
        if (i == m_nDefault)
            text += " (Default)";
        m_lines.push_back({text, i});
    }
    // The list box keeps its lines sorted by text, as the person reads them.
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const SLine& a, const SLine& b) {
        return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
    });
    SelectLineOfSlot(m_nSelected);
}

void CManageRepDlg::SelectLineOfSlot(int slot)
{
    m_nSelectedLine = -1;
    for (size_t line = 0; line < m_lines.size(); ++line)
        if (m_lines[line].slot == slot)
            m_nSelectedLine = static_cast<int>(line);
}

void CManageRepDlg::FillRepositoryList()
{
    AddLines(true);
}

void CManageRepDlg::RefreshRepositoryList()
{
    if (m_nDefault >= 0 && m_names[m_nDefault].empty())
        m_nDefault = -1;
    AddLines(false);
}

void CManageRepDlg::UpdateButtons()
{
    const int lines = static_cast<int>(m_lines.size());
    if (m_nSelectedLine < 0 || m_nSelectedLine >= lines) {
        m_nSelectedLine = -1;
        m_nSelected = m_nDefault = -1;
    } else {
        m_nSelected = m_lines[m_nSelectedLine].slot;
    }
    const bool selected = m_nSelectedLine >= 0;
    m_buttons.add = !m_bOpenMode && lines < kSlots;
    m_buttons.ok = selected || !m_bOpenMode;
    m_buttons.remove = !m_bOpenMode && selected;
    m_buttons.exportSettings = !m_bOpenMode && selected;
    m_buttons.setDefaultText = m_nSelected == m_nDefault ? "Clear Default" : "Set As &Default";
}

bool CManageRepDlg::OnInitDialog()
{
    const int loaded = LoadRepositoryEntries();
    CheckForLocal();
    FillRepositoryList();
    if (m_bOpenMode && m_nDefault >= 0)
        return true;
    if (loaded > 0 && !m_lines.empty())
        m_nSelectedLine = 0;
    UpdateButtons();
    return false;
}

bool CManageRepDlg::OnShowWindow()
{
    const bool first = !m_bShown;
    m_bShown = true;
    return first && m_lines.empty();
}

void CManageRepDlg::OnSelectionChange(int line)
{
    m_nSelectedLine = line;
    UpdateButtons();
}

bool CManageRepDlg::OnOK()
{
    if (m_bOpenMode && m_nSelectedLine < 0)
        return false;
    if (m_nSelectedLine >= 0)
        m_nSelected = m_lines[m_nSelectedLine].slot;
    WriteDefaultRepository(m_nDefault >= 0 ? SlotKeyName(m_nDefault) : std::string());
    return true;
}

void CManageRepDlg::OnSetDefault()
{
    m_nDefault = m_nSelected == m_nDefault ? -1 : m_nSelected;
    RefreshRepositoryList();
    UpdateButtons();
}

bool CManageRepDlg::OnDoubleClick()
{
    if (m_bOpenMode)
        return OnOK();
    OnSetDefault();
    return false;
}

void CManageRepDlg::OnHelp()
{
    if (IRepositoryDialogPort* port = GetRepositoryDialogPort())
        port->ShowHelp(m_bOpenMode ? kOpenModeHelp : kManageModeHelp);
}

void CManageRepDlg::OnUpgradeRepositories()
{
    if (!m_pDocument || !m_pDocument->GetFactoryBuilder()) {
        Show("Before upgrading an older repository, you must open a Vorbex Tavrel repository.", kInformationIcon);
        return;
    }
    CUpgradeRepositoryDlg upgrade(m_pDocument);
    if (IAdminDocUI* ui = GetAdminDocUI())
        ui->DoModal(upgrade);
    if (!upgrade.GetUpgraded())
        return;
    LoadRepositoryEntries();
    FillRepositoryList();
    m_nSelectedLine = m_lines.empty() ? -1 : 0;
    UpdateButtons();
}

bool CManageRepDlg::SaveEntry(int slot)
{
    CRegistryReposEntry entry(slot, m_names[slot], m_idents[slot], m_connections[slot]);
    return entry.Save(slot, false);
}

void CManageRepDlg::RemoveEntry(int slot)
{
    CRegistryReposEntry::Remove(slot, false);
}

void CManageRepDlg::OnLocate()
{
    const bool byDatabase = IsDatabaseNameAllowed();
    for (;;) {
        QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
        LString name;
        LIdent id;
        IRepositoryDialogPort* port = GetRepositoryDialogPort();
        const int result = port ? port->RunAddRepositoryDialog(connect, name, id, false) : kIdCancel;
        if (result == CAddRepositoryDlg::kResultLocate) {
            bool cancelled = false;
            if (DiscoverRepositories(cancelled) || cancelled)
                break;
            Show("No new repositories were located.", kInformationIcon);
            continue;
        }
        if (result != kIdOk)
            break;

        const std::string host = connect.GetFormattedHost(true, false);
        int match = -1;
        for (int i = 0; i < kSlots && match < 0; ++i) {
            const QVDB::SConnect& c = m_connections[i];
            if (c.m_strHost.empty())
                continue;
            if (SameText(c.GetFormattedHost(true, false), host) &&
                (!byDatabase || SameText(c.m_strDBName, connect.m_strDBName))) {
                match = i;
            } else if (m_idents[i] == id) {
                Show(Formatted(10003, m_names[i].c_str(), c.GetFormattedHost(true, false).c_str()), kOk);
                match = i;
            }
        }
        if (match < 0) {
            for (int i = 0; i < kSlots && match < 0; ++i)
                if (m_names[i].empty())
                    match = i;
            if (match < 0) {
                CXLOG_REPORT(CXLOG_ERROR, "repository not found in range");
                RefreshRepositoryList();
                break;
            }
            QVDB::SConnect& slot = m_connections[match];
            slot.m_strHost = connect.m_strHost;
            slot.m_strServer = connect.m_strServer;
            slot.m_nPort = connect.m_nPort;
            slot.m_strDBName = connect.m_strDBName;
            slot.m_strUserName = connect.m_strUserName;
            slot.m_Password = connect.m_Password;
            m_idents[match] = id;
            m_names[match] = name;
            SaveEntry(match);
        }
        m_nSelected = match;
        RefreshRepositoryList();
        break;
    }
    UpdateButtons();
}

void CManageRepDlg::OnRemove()
{
    UpdateButtons();
    if (m_nSelected < 0)
        return;
    if (Show(Formatted(61476, m_names[m_nSelected].c_str()), kYesNo | kQuestionIcon) != kIdYes)
        return;
    RemoveEntry(m_nSelected);
    m_names[m_nSelected].clear();
    ResetSlot(m_nSelected);
    const int line = m_nSelectedLine;
    RefreshRepositoryList();
    const int lines = static_cast<int>(m_lines.size());
    m_nSelectedLine = lines == 0 ? -1 : std::min(line, lines - 1);
    UpdateButtons();
}

std::string CManageRepDlg::FormatSettingsFile(const std::string& name, const std::string& alias,
                                              const std::string& host, const std::string& server, unsigned port,
                                              const std::string& ident, int osBits)
{
    const char* productKey =
        osBits == 32 ? "Software\\Quorvane\\Talmer Quorvane" : "Software\\Wow6432Node\\Quorvane\\Talmer Quorvane";
    auto value = [](const char* valueName, const std::string& text) {
        return "\"" + std::string(valueName) + "\"=\"" + RegValue(text) + "\"\r\n";
    };
    std::string text = "Windows Registry Editor Version 5.00\r\n";
    text += LString::Formatted("[HKEY_LOCAL_MACHINE\\%s%s\\%s]\r\n", productKey, "\\Settings\\SecureCases",
                               ident.c_str());
    text += value("Name", name);
    text += value("Alias", alias);
    text += value("Host", host);
    text += value("Server", server);
    text += value("Port", std::to_string(port));
    return text;
}

void CManageRepDlg::OnExportSettings()
{
    UpdateButtons();
    if (m_nSelected < 0)
        return;
    QVDB::SConnect& slot = m_connections[m_nSelected];
    if (IsLocalHostAlias(Trimmed(slot.m_strHost))) {
        std::string local;
        if (!GetLocalHostName(local)) {
            Show(Text(61522), kExclamationIcon);
            return;
        }
        slot.m_strHost = local;
    }
    const std::string ident = m_idents[m_nSelected].ToBase32String();
    if (ident.empty()) {
        Show("You need to log into the repository at least once before you can export its settings to a file.",
             kExclamationIcon);
        return;
    }
    SSaveFileRequest request;
    request.title = "Export Registry File";
    request.filter = "Repository Settings File (*.reg)|*.reg||";
    request.defaultExtension = "reg";
    request.startPath = ReadSettingsString("RCFExportPath", "C:\\");
    std::string path;
    IRepositoryDialogPort* port = GetRepositoryDialogPort();
    if (!port || !port->ChooseSaveFile(request, path))
        return;
    const std::string text = FormatSettingsFile(m_names[m_nSelected], QVFC::GetRepositoryDatabaseName(),
                                                slot.m_strHost, slot.m_strServer, slot.m_nPort, ident, GetOSBits());
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file)
            file << text;
        if (!file || !file.flush()) {
            Show(Text(61480), kExclamationIcon);
            return;
        }
    }
    WriteSettingsString("RCFExportPath", path);
}

bool CManageRepDlg::SetSelectedIdent(const LIdent& id)
{
    if (m_nSelected < 0)
        return false;
    m_idents[m_nSelected] = id;
    return SaveEntry(m_nSelected);
}

void CManageRepDlg::SetSelectedName(const LString& name)
{
    if (m_nSelected >= 0)
        m_names[m_nSelected] = name;
}

void CManageRepDlg::GetKnownHosts(CStringArray& hosts) const
{
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line)
        hosts.push_back(CString(m_connections[line->slot].GetFormattedHost(true, false).c_str()));
}

int CManageRepDlg::GetEntryPos(const LString& host, const LIdent& id, bool& found)
{
    found = false;
    for (int i = 0; i < kSlots; ++i) {
        const QVDB::SConnect& c = m_connections[i];
        if (c.m_strHost.empty())
            continue;
        const std::string formatted = c.GetFormattedHost(true, false);
        if (SameText(formatted, host)) {
            found = true;
            return i;
        }
        if (m_idents[i] == id) {
            Show(Formatted(10004, m_names[i].c_str(), host.c_str(), m_names[i].c_str(), formatted.c_str()), kOk);
            found = true;
            return -1;
        }
    }
    for (int i = 0; i < kSlots; ++i)
        if (m_names[i].empty())
            return i;
    CXLOG_REPORT(CXLOG_ERROR, "No where to put the found repository.");
    return -1;
}

void CManageRepDlg::SearchNetwork(std::vector<QVFC::LOpenSLP::ServiceURL>& results, uicore::IProgress* progress,
                                  CStringArray* knownHosts)
{
    NGDB::Discover(results, "", progress, knownHosts);
}

TPtr<QVDB::IFactoryBuilder> CManageRepDlg::MakeFactoryBuilder(const QVDB::SConnect& connect)
{
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    create.bEnsureDatabase = 1;
    return TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
}

bool CManageRepDlg::DiscoverRepositories(bool& cancelled)
{
    cancelled = false;
    std::unique_ptr<IProgressWindow> progress;
    if (IUIServices* ui = GetUIServices())
        progress = ui->OpenProgressWindow("Cancel", true);
    auto isCancelled = [&] { return progress && progress->IsCancelled(); };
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

    CStringArray known;
    GetKnownHosts(known);
    std::vector<QVFC::LOpenSLP::ServiceURL> results;
    SearchNetwork(results, progress.get(), &known);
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
        QVDB::SConnect fresh(QVDB::SConnectBase::eConnectSqlServer);
        fresh.m_strHost = record.host;
        // The builder opens a named catalog only: the search names the repository database.
        fresh.m_strDBName = record.srvPart;
        try {
            TPtr<QVDB::IFactoryBuilder> builder = MakeFactoryBuilder(fresh);
            if (!builder)
                continue;
            position((80 / n) * i / 2);
            if (!builder->Init(SeekingCallback(fresh), nullptr, false)) {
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
            const int slot = GetEntryPos(fresh.GetFormattedHost(true, false), id, found);
            if (!found) {
                result = true;
                // A slot removed earlier still holds its old identifier in memory; the new
                // entry has none until the administrator connects to it.
                if (slot >= 0)
                    m_idents[slot] = LIdent();
            } else if (slot >= 0) {
                RemoveEntry(slot);
                ResetSlot(slot);
                if (!m_names[slot].empty())
                    name = m_names[slot];
            }
            if (slot >= 0) {
                QVDB::SConnect& c = m_connections[slot];
                c.m_strHost = record.host;
                c.m_nPort = static_cast<uint16_t>(record.port);
                c.m_strDBName = record.srvPart;
                c.m_strServer = fresh.m_strServer;
                c.m_strUserName = fresh.m_strUserName;
                c.m_Password = fresh.m_Password;
                m_names[slot] = name;
                SaveEntry(slot);
                m_nSelected = slot;
                RefreshRepositoryList();
                UpdateButtons();
            }
        } catch (const QVDB::Exception& e) {
            if (e.ErrorCode() != 16)
                Show(LString::Formatted("Error connecting to Vorbex Tavrel Repository service on '%s':\r\n\r\n%s",
                                        record.host.c_str(), e.Info().c_str()),
                     kOk);
        }
    }
    position(100);
    return result;
}

bool CManageRepDlg::CheckForLocal()
{
    QVFC::LTrace trace("CManageRepDlg", "CheckForLocal");
    const bool installed = IsSQLServerInstanceInstalled(QVFC::GetDefaultRepositoryInstanceName().c_str());
    if (!installed || ReadSettingsInt("AddedLocal", 0) == 1) {
        trace.Info("No local alias found");
        return false;
    }
    std::string hostName;
    if (!GetLocalHostName(hostName)) {
        trace.Warning("Couldn't obtain host name");
        return false;
    }
    const std::string registryDefault = ReadDefaultRepository();
    // A listed local repository is known by the repository database's name.
    const std::string database = QVFC::GetRepositoryDatabaseName();
    bool emptyTable = true, defaultOnEmpty = false;
    int freeSlot = -1;
    for (int i = 0; i < kSlots; ++i) {
        if (!m_names[i].empty()) {
            emptyTable = false;
            const std::string host = Trimmed(m_connections[i].m_strHost);
            if (SameText(m_connections[i].m_strDBName, database) &&
                (IsLocalHostAlias(host) || SameText(host, hostName))) {
                trace.Info("Alias already exists.");
                WriteSettingsInt("AddedLocal", 1);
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

    QVDB::SConnect& c = m_connections[freeSlot];
    m_names[freeSlot] = kUninitialisedName;
    c.m_strHost = hostName;
    c.m_nPort = QVDB::SConnectBase::kFirebirdPort;
    // The builder opens a named catalog only.
    if (c.m_strDBName.empty())
        c.m_strDBName = database;
    TPtr<QVDB::IFactoryBuilder> builder = MakeFactoryBuilder(c);
    if (!builder) {
        m_names[freeSlot].clear();
        trace.Error("Couldn't get a factory builder.");
        return false;
    }
    try {
        auto rules = std::make_shared<CRepositoryDBUpgradeRulesForClientsSeekingRepositories>(
            c.GetFormattedHost(true, false).c_str());
        rules->m_strClientName = kClientName;
        if (!builder->Init(std::make_shared<CAdminRepositoryDBUpgradeCallBack_UI>(rules), nullptr, false)) {
            m_names[freeSlot].clear();
            trace.Error("Couldn't initialize factory");
            builder->Shutdown();
            return false;
        }
        TPtr<QVDB::IRepository> repository = builder->GetRepository();
        if (!repository) {
            m_names[freeSlot].clear();
            trace.Error("Couldn't initialize factory");
            builder->Shutdown();
            return false;
        }
        m_names[freeSlot] = repository->GetName();
        m_idents[freeSlot] = repository->GetIdent();
        repository.Reset();
        builder->Shutdown();
        SaveEntry(freeSlot);
    } catch (const QVDB::Exception& e) {
        if (e.ErrorCode() != 16)
            trace.Error("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
        m_names[freeSlot].clear();
        ResetSlot(freeSlot);
        builder->Shutdown();
        return false;
    }
    if (emptyTable || defaultOnEmpty) {
        trace.Info("Adding local alias repository to the list.");
        WriteDefaultRepository(SlotKeyName(freeSlot));
    }
    WriteSettingsInt("AddedLocal", 1);
    return true;
}
