#include "tools/CSqlPasswordAssistLogic.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/progress/CMsgBoxPrompt.h"
#include "fileutil/progress/IUIServices.h"
#include "platform/win/WinHandle.h"
#include "platform/win/Windows1252.h"
#include "platform/win/WriteAll.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using qv_password_management_writer::CRASServerPasswordWriter;
using qv_password_management_writer::CSqlServerPasswordWriter;

const char* const CSqlPasswordAssistLogic::kRasCaption = "RAS URL (e.g. https://ras.example.com/TavrelRAS/):";
const char* const CSqlPasswordAssistLogic::kSqlServerCaption =
    "SQL Server Instance Name (e.g. MACHINE_NAME\\InstanceName):";
const char* const CSqlPasswordAssistLogic::kRegFileHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const char* const CSqlPasswordAssistLogic::kAsk64BitFile =
    "Do you want to create an additional .reg file for use on 64-bit operating systems?";
const char* const CSqlPasswordAssistLogic::kInstanceFormats =
    "The SQL Server Instance Name must match one of the following formats:\n"
    "* MyServer\\TALMERREPOSITORY if you are using an instance of SQL Server installed by Talmer Repository;\n"
    "* MyServer\\MyInstance if you are using your own instance of SQL Server; or\n"
    "* MyServer\\MSSQLSERVER if you are using your own instance of SQL Server as a default server.";
const char* const CSqlPasswordAssistLogic::kNeedUserName = "You must enter a user name.";
const char* const CSqlPasswordAssistLogic::kNeedPassword = "You must enter a password.";
const char* const CSqlPasswordAssistLogic::kNeedInstance = "You must enter an SQL Server instance name.";
const char* const CSqlPasswordAssistLogic::kCannotEncryptPassword = "Unable to encrypt password. Process aborted.";
const char* const CSqlPasswordAssistLogic::kCannotEncryptUserName = "Unable to encrypt username. Process aborted.";
const char* const CSqlPasswordAssistLogic::kNeedRasUrl = "You must enter a RAS URL.";
const char* const CSqlPasswordAssistLogic::kNothingToSave = "No text found to save. Save aborted.";
const char* const CSqlPasswordAssistLogic::kCannotWrite = "Could not write to selected file. Save aborted.";
const char* const CSqlPasswordAssistLogic::kRasFixedPassword = "RAS uses a fixed password which cannot be changed.";
const char* const CSqlPasswordAssistLogic::kCodePageFault =
    "The instance name or URL holds characters that a registry file in the Windows code page cannot hold.";
const char* const CSqlPasswordAssistLogic::kTitle = "Vorbex Tavrel Username and Password Utility";
const char* const CSqlPasswordAssistLogic::kVersion = "5.6.0.209";
const char* const CSqlPasswordAssistLogic::kNotice = "Copyright (c) Vorbex. All rights reserved.";

namespace {

constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kIconInformation = 0x40;
constexpr int kIdYes = 6;

// A value name inside double quotes: the registry file escapes a double quote (its "\" were
// already turned into "_").
std::string QuotedName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

CSqlPasswordAssistLogic::CSqlPasswordAssistLogic() = default;

void CSqlPasswordAssistLogic::SetKind(EKind kind)
{
    m_eKind = kind;
    SetPassword(kind == eSqlServer ? "" : kRasFixedPassword);
}

void CSqlPasswordAssistLogic::SetServer(const std::string& text)
{
    m_strServer = text;
    Clear();
}

void CSqlPasswordAssistLogic::SetUserName(const std::string& text)
{
    m_strUserName = text;
    Clear();
}

void CSqlPasswordAssistLogic::SetPassword(const std::string& text)
{
    m_strPassword = text;
    Clear();
}

int CSqlPasswordAssistLogic::Message(const char* text, unsigned flags)
{
    IUIServices* ui = GetUIServices();
    return ui ? ui->MessageBox(text, flags, 0) : 0;
}

bool CSqlPasswordAssistLogic::Fail(const char* text, EBox box)
{
    Message(text);
    m_eFocus = box;
    return false;
}

bool CSqlPasswordAssistLogic::Calculate()
{
    m_eFocus = eNoBox;
    std::string server;
    std::string user, password;
    if (m_eKind == eSqlServer) {
        if (m_strServer.empty())
            return Fail(kNeedInstance, eServerBox);
        server = CPasswordManagementBlowfishUser::NormalizeServer(m_strServer);
        if (server.find('\\') == std::string::npos)
            return Fail(kInstanceFormats, eServerBox);
        if (m_strUserName.empty())
            return Fail(kNeedUserName, eUserBox);
        if (m_strPassword.empty())
            return Fail(kNeedPassword, ePasswordBox);
        CSqlServerPasswordWriter writer;
        if (!writer.EncryptText(m_strPassword, password)) {
            Clear();
            Message(kCannotEncryptPassword);
            return false;
        }
        if (!writer.EncryptText(m_strUserName, user)) {
            Clear();
            Message(kCannotEncryptUserName);
            return false;
        }
    } else {
        if (m_strServer.empty())
            return Fail(kNeedRasUrl, eServerBox);
        if (m_strUserName.empty())
            return Fail(kNeedUserName, eUserBox);
        server = CPasswordManagementBlowfishUser::NormalizeServer(m_strServer);
        CRASServerPasswordWriter writer;
        if (!writer.EncryptText(m_strUserName, user)) {
            Clear();
            Message(kCannotEncryptUserName);
            return false;
        }
    }
    size_t replaced = 0;
    Utf8ToWindows1252(server, &replaced);
    if (replaced != 0)
        return Fail(kCodePageFault, eServerBox);

    using qv_password_management_writer::CPasswordManagementWriter;
    std::string text = std::string(kRegFileHeader) + "[" +
                       (m_bLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER") + "\\" + kCredentialRegistryRoot +
                       (m_eKind == eSqlServer ? "\\SSLoginInfo" : "\\RASLoginInfo") + "]\r\n\"" +
                       QuotedName(CPasswordManagementWriter::GetUserValueName(server)) + "\"=\"" + user + "\"";
    if (m_eKind == eSqlServer)
        text += "\r\n\"" + QuotedName(CPasswordManagementWriter::GetPasswordValueName(server)) + "\"=\"" + password + "\"";
    m_strComposed = text;
    return true;
}

void CSqlPasswordAssistLogic::Save(const std::function<bool(std::string& path)>& choosePath)
{
    if (m_strComposed.empty()) {
        Message(kNothingToSave);
        return;
    }
    std::string path;
    if (!choosePath(path))
        return;
    if (!WriteRegFile(path, m_strComposed)) {
        Message(kCannotWrite);
        return;
    }
    std::vector<std::string> written{path};
    // The chooser closes without a trace: the person is told where the files are.
    if (m_strComposed.find("HKEY_LOCAL_MACHINE") != std::string::npos &&
        Message(kAsk64BitFile, MB_YESNO_FLAG | kIconQuestion) == kIdYes) {
        if (WriteRegFile(SecondFileName(path), SecondFileText(m_strComposed)))
            written.push_back(SecondFileName(path));
        else
            Message(kCannotWrite);
    }
    Message(SavedText(written).c_str(), kIconInformation);
}

std::string CSqlPasswordAssistLogic::SavedText(const std::vector<std::string>& paths)
{
    std::string text = paths.size() == 1 ? "The registration file was saved as:" : "The registration files were saved as:";
    for (const std::string& path : paths)
        text += "\r\n" + path;
    return text;
}

std::string CSqlPasswordAssistLogic::SecondFileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "-64";
    return path.substr(0, dot) + "-64" + path.substr(dot);
}

std::string CSqlPasswordAssistLogic::SecondFileText(const std::string& text)
{
    return ReplaceAll(text, "SOFTWARE", "SOFTWARE\\Wow6432Node");
}

bool CSqlPasswordAssistLogic::WriteRegFile(const std::string& path, const std::string& text)
{
    const std::string bytes = Utf8ToWindows1252(text);
    // The file holds stored credentials: only its owner reads it.
    WinFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.Get() < 0)
        return false;
    // Exclusive while it is written, as the file was opened for exclusive writing on Windows.
    ::flock(fd.Get(), LOCK_EX);
    bool ok = WriteAll(fd.Get(), bytes);
    ok = fd.Close() && ok;
    return ok;
}
