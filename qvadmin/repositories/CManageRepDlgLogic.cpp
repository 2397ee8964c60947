#include "qvadmin/repositories/CManageRepDlgLogic.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/text/RepositoryNames.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/osdetect.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/repoimport/CUpgradeRepositoryDlgLogic.h"

#include <fstream>

using QVFC::LIdent;
using QVFC::LString;
using namespace RepositoryDialogs;

namespace {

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

} // namespace

CManageRepDlgLogic::CManageRepDlgLogic(CAdminDoc* document, bool openMode)
    : CRepositorySlotTable(EList::Current, "CManageRepDlgLogic"), m_pDocument(document), m_bOpenMode(openMode)
{
}

void CManageRepDlgLogic::UpdateButtons()
{
    const int lines = static_cast<int>(Lines().size());
    SelectLine(GetSelectedLine());
    if (GetSelectedLine() < 0)
        SetDefault(-1);
    const bool selected = GetSelectedLine() >= 0;
    m_buttons.add = !m_bOpenMode && lines < kSlots;
    m_buttons.ok = selected || !m_bOpenMode;
    m_buttons.remove = !m_bOpenMode && selected;
    m_buttons.exportSettings = !m_bOpenMode && selected;
    m_buttons.setDefaultText = GetSelected() == GetDefault() ? "Clear Default" : "Set As &Default";
}

bool CManageRepDlgLogic::OnInitDialog()
{
    const int loaded = LoadRepositoryEntries();
    CheckForLocal();
    FillRepositoryList();
    if (m_bOpenMode && GetDefault() >= 0)
        return true;
    if (loaded > 0 && !Lines().empty())
        SelectLine(0);
    UpdateButtons();
    return false;
}

bool CManageRepDlgLogic::OnShowWindow()
{
    const bool first = !m_bShown;
    m_bShown = true;
    return first && Lines().empty();
}

void CManageRepDlgLogic::OnSelectionChange(int line)
{
    SelectLine(line);
    UpdateButtons();
}

bool CManageRepDlgLogic::OnOK()
{
    if (m_bOpenMode && GetSelectedLine() < 0)
        return false;
    WriteDefaultRepository(GetDefault() >= 0 ? SlotKeyName(GetDefault()) : std::string());
    return true;
}

void CManageRepDlgLogic::OnSetDefault()
{
    SetDefault(GetSelected() == GetDefault() ? -1 : GetSelected());
    RefreshRepositoryList();
    UpdateButtons();
}

bool CManageRepDlgLogic::OnDoubleClick()
{
    if (m_bOpenMode)
        return OnOK();
    OnSetDefault();
    return false;
}

void CManageRepDlgLogic::OnHelp()
{
    if (IRepositoryDialogPort* port = GetRepositoryDialogPort())
        port->ShowHelp(m_bOpenMode ? kOpenModeHelp : kManageModeHelp);
}

void CManageRepDlgLogic::OnUpgradeRepositories()
{
    if (!m_pDocument || !m_pDocument->GetFactoryBuilder()) {
        Show("Before upgrading an older repository, you must open a Vorbex Tavrel repository.", XMB_ICONINFORMATION);
        return;
    }
    CUpgradeRepositoryDlgLogic upgrade(m_pDocument);
    if (IAdminWindows* ui = GetAdminWindows())
        ui->DoModal(upgrade);
    if (!upgrade.GetUpgraded())
        return;
    LoadRepositoryEntries();
    FillRepositoryList();
    SelectLine(0);
    UpdateButtons();
}

void CManageRepDlgLogic::OnLocate()
{
    int slot = -1;
    switch (AddRepository(slot)) {
    case EAdd::Added:
    case EAdd::Listed:
        RefreshRepositoryList();
        SelectSlot(slot);
        break;
    case EAdd::Full: RefreshRepositoryList(); break;
    default: break;
    }
    UpdateButtons();
}

void CManageRepDlgLogic::OnRemove()
{
    UpdateButtons();
    if (GetSelected() < 0)
        return;
    if (Show(Formatted(61476, GetName(GetSelected()).c_str()), XMB_YESNO | XMB_ICONQUESTION) != AdminIds::kIdYes)
        return;
    RemoveSelected();
    UpdateButtons();
}

std::string CManageRepDlgLogic::FormatSettingsFile(const std::string& name, const std::string& alias,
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

void CManageRepDlgLogic::OnExportSettings()
{
    UpdateButtons();
    const int selected = GetSelected();
    if (selected < 0)
        return;
    QVDB::SConnect& slot = Connection(selected);
    if (IsLocalHostAlias(QVFC::TrimmedBlanks(slot.m_strHost))) {
        std::string local;
        if (!GetLocalHostName(local)) {
            Show(Text(61522), XMB_ICONEXCLAMATION);
            return;
        }
        slot.m_strHost = local;
    }
    const std::string ident = GetIdent(selected).ToBase32String();
    if (ident.empty()) {
        Show("You need to log into the repository at least once before you can export its settings to a file.",
             XMB_ICONEXCLAMATION);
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
    const std::string text = FormatSettingsFile(GetName(selected), QVFC::GetRepositoryDatabaseName(), slot.m_strHost,
                                                slot.m_strServer, slot.m_nPort, ident, GetOSBits());
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file)
            file << text;
        if (!file || !file.flush()) {
            Show(Text(61480), XMB_ICONEXCLAMATION);
            return;
        }
    }
    WriteSettingsString("RCFExportPath", path);
}

bool CManageRepDlgLogic::SetSelectedIdent(const LIdent& id)
{
    if (GetSelected() < 0)
        return false;
    SetIdent(GetSelected(), id);
    return SaveEntry(GetSelected());
}

void CManageRepDlgLogic::SetSelectedName(const LString& name)
{
    if (GetSelected() >= 0)
        SetName(GetSelected(), name);
}
