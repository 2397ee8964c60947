/*
 * Works out the log file, level and limits, opens the logger and writes the opening and closing
 * lines. Startup drives it: ParseXml settles the folder and reads the level file found by
 * LocateLogLevelFile, then the logger is opened with the resulting members and WriteBanner runs.
 * Constructor values serve as defaults that the XML may replace. The AlwaysLogAtDebug setting is
 * applied last and overrides the configured level. Shutdown is static and works on the global
 * logger alone.
 */
#include "fileutil/web/CCXLogInit.h"

#include "foundation/files/ShellFolders.h"

#include "fileutil/files/XDirectory.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileName.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/xml/XMLDoc.h"
#include "fileutil/web/iedetect.h"
#include "foundation/text/LDate.h"
#include "foundation/text/osdetect.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"
#include "platform/win/WinError.h"
#include "platform/win/XOSPath.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <strings.h>

using QVFC::LString;

namespace {

// Traces to the debugger output because ParseXml runs before the logger is opened. The format
// attribute lets the compiler check the arguments against the format.
void DebugOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugOut(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatStringV(format, args);
    va_end(args);
    XOutputDebugString(text.c_str());
}

// The user's documents folder, ending in a separator.
LString DocumentsFolder()
{
    LString folder;
    GetMyDocumentsPath(folder);
    if (folder.empty() || folder.back() != '/')
        folder += "/";
    return folder;
}

// An empty folder counts as missing, so a bare file name does not pass for a full path.
bool FolderExists(const std::string& folder)
{
    if (folder.empty())
        return false;
    XErrHandler quiet;
    XErrorHandlerScope scope(&quiet);
    XDirectory dir;
    return dir.Open(folder.c_str(), 0);
}

std::string FolderOf(const XFileName& name)
{
    return name.GetDrive() + name.GetFolder();
}

// A relative folder such as "Vorbex Tavrel\Log\" below a POSIX base.
LString JoinRelative(const LString& base, const LString& relative)
{
    // Leading separators are dropped after the backslashes are turned, as base already ends in
    // one: "\Logs\App\" below "/home/me/" gives "/home/me/Logs/App/".
    std::string tail = relative;
    for (char& c : tail)
        if (c == '\\')
            c = '/';
    while (!tail.empty() && tail[0] == '/')
        tail.erase(0, 1);
    return LString(base + tail);
}

LString Now()
{
    return QVFC::LDate().Format("%c");
}

void Stars()
{
    if (CXLogEnabled(CXLOG_INFO))
        CXLogPPInfo(std::string(80, '*').c_str());
}

void Info(const std::string& text)
{
    if (CXLogEnabled(CXLOG_INFO))
        CXLogPPInfo(text.c_str());
}

} // namespace

// Null texts become empty strings, since a string must not be built from a null pointer. The level
// is no parameter: it stays at 3, "error", unless the XML names another.
CCXLogInit::CCXLogInit(const char* productName, const char* version, const char* notice, const char* logFileName,
                       const char* logLevelFileName, const char* logFolder, bool bannerAtInfo, bool showComponents,
                       uint32_t maxFileSize, int32_t maxBackupIndex, bool loggerFlag)
    : m_productName(productName ? productName : ""), m_version(version ? version : ""),
      m_notice(notice ? notice : ""), m_logFileName(logFileName ? logFileName : ""),
      m_logLevelFileName(logLevelFileName ? logLevelFileName : ""), m_logFolder(logFolder ? logFolder : ""),
      m_bannerAtInfo(bannerAtInfo), m_showComponents(showComponents), m_maxFileSize(maxFileSize),
      m_maxBackupIndex(maxBackupIndex), m_loggerFlag(loggerFlag)
{
}

int32_t CCXLogInit::ParseLevel(const char* text, int32_t current)
{
    // The position in this list is the level number, so the order must not change: "WARN" gives 2.
    static const char* const names[] = {"debug", "info", "warn", "error", "fatal"};
    for (int32_t i = 0; i < 5; ++i)
        if (text && strcasecmp(text, names[i]) == 0)
            return i;
    return current;
}

bool CCXLogInit::CreateLogFolder(const char* path)
{
    XErrHandler quiet;
    XErrorHandlerScope scope(&quiet);
    XDirectory dir;
    bool ok = dir.Open(path, 3);
    m_folderResult = ok ? 0 : static_cast<int32_t>(ERROR_PATH_NOT_FOUND);
    return ok;
}

// Tries four places in turn: the name as a full path in an existing folder, a path stored in the
// settings, the log folder, and the program's folder. The last is returned without a check that
// the file exists, so ParseXml tests for it.
LString CCXLogInit::LocateLogLevelFile()
{
    XFileName name(m_logLevelFileName.c_str());
    bool exists = FolderExists(FolderOf(name));
    DebugOut("Filename %s Directory %s Open Status %d\n", name.GetFileName().c_str(), FolderOf(name).c_str(), exists);
    if (!name.GetFileName().empty() && exists)
        return LString(name.GetFullName());
    DebugOut("Not fully qualified log level file name with existing directory.\n");
    LString fromRegistry;
    // The level file's name itself serves as the key under which its path is looked up.
    ReadString(m_logLevelFileName.c_str(), fromRegistry, "", 261);
    DebugOut("Registry read Key %s Value %s\n", m_logLevelFileName.c_str(), fromRegistry.c_str());
    if (!fromRegistry.empty()) {
        DebugOut("Successfully read default log level filename from registry.\n");
        return fromRegistry;
    }
    LString candidate(m_logFolder + m_logLevelFileName);
    if (XFileSys::Exists(candidate.c_str()))
        return candidate;
    XFileName module(XFileSys::GetModulePath().c_str());
    std::string folder = FolderOf(module);
    LString located(folder + (folder.empty() || folder.back() == '/' ? "" : "/") + m_logLevelFileName);
    DebugOut("Setting log level filename to module location %s\n", located.c_str());
    return located;
}

// Returns 0, or 1 when the log folder chosen last could not be made. It must run before the logger
// is opened, as it sets the file name and limits that Startup passes on.
int32_t CCXLogInit::ParseXml()
{
    DebugOut("CCXLogInit::ParseXml Begin.\n");
    int32_t status = 0;
    XFileName logName(m_logFileName.c_str());
    bool exists = FolderExists(FolderOf(logName));
    DebugOut("Filename %s Directory %s Open Status %d\n", logName.GetFileName().c_str(), FolderOf(logName).c_str(),
             exists);
    // Without a usable full path, the log goes to m_logFolder below the documents folder.
    // m_logFolder is replaced by the joined path, and LocateLogLevelFile searches there
    // afterwards.
    if (logName.GetFileName().empty() || !exists) {
        DebugOut("Not fully qualified file name with existing directory.\n");
        m_logFolder = JoinRelative(DocumentsFolder(), m_logFolder);
        DebugOut("Default directory %s.\n", m_logFolder.c_str());
        if (CreateLogFolder(m_logFolder.c_str())) {
            std::string folder = m_logFolder;
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            m_logFileName = LString(folder + logName.GetFileName());
            DebugOut("Default log filename %s.\n", m_logFileName.c_str());
        } else {
            DebugOut("Unable to create default log file directory.\n");
            status = 1;
        }
    }
    LString levelFile = LocateLogLevelFile();
    // A missing or unreadable level file is no error: the defaults and the status so far stand.
    if (XFileSys::Exists(levelFile.c_str())) {
        DebugOut("Log level file exists. Begin parsing.\n");
        XMLDoc doc(1);
        if (doc.Load(levelFile.c_str())) {
            IXMLDOMElementPtr root = doc.GetDocumentElement();
            // Finds the first child element of the root with that name. The node type test passes
            // over comments and white space between elements.
            auto first = [&](const char* name) -> IXMLDOMNodePtr {
                IXMLDOMNodeListPtr children = XMLDoc::GetChildNodes(root);
                for (long i = 0; children && i < children->length(); ++i)
                    if (children->item(i)->nodeType() == NODE_ELEMENT && children->item(i)->nodeName() == name)
                        return children->item(i);
                return nullptr;
            };
            if (IXMLDOMNodePtr node = first("LogFile")) {
                CString path = XMLDoc::GetAttributeValue(node, "Path");
                if (!path.IsEmpty()) {
                    m_logFileName = LString(path.str());
                    XFileName name(path.GetString());
                    m_logFolder = LString(FolderOf(name));
                    // A path in the XML replaces the default and its status too, so a failure to
                    // make the default folder no longer counts once this folder is available.
                    status = CreateLogFolder(m_logFolder.c_str()) ? 0 : 1;
                }
            }
            // A missing or unknown Level text leaves m_level as it was.
            if (IXMLDOMNodePtr node = first("LogLevel"))
                m_level = ParseLevel(XMLDoc::GetAttributeValue(node, "Level").GetString(), m_level);
            // When the element is present, any text but "TRUE" in either case turns the formatting
            // off; without the element the flag is untouched.
            if (IXMLDOMNodePtr node = first("FormatDate"))
                CCXLogger::m_bFormatTimestamp =
                    strcasecmp(XMLDoc::GetAttributeValue(node, "Format").GetString(), "TRUE") == 0;
            if (IXMLDOMNodePtr node = first("LogLimits")) {
                CString size = XMLDoc::GetAttributeValue(node, "MaxFileSize");
                CString backups = XMLDoc::GetAttributeValue(node, "MaxBackupIndex");
                // An empty attribute keeps the constructor's limit. Text that does not start with
                // a number gives 0.
                if (!size.IsEmpty())
                    m_maxFileSize = static_cast<uint32_t>(std::strtol(size.GetString(), nullptr, 10));
                if (!backups.IsEmpty())
                    m_maxBackupIndex = static_cast<int32_t>(std::strtol(backups.GetString(), nullptr, 10));
            }
        }
        DebugOut("Log level file exists. End parsing.\n");
    }
    DebugOut("CCXLogInit::ParseXml End status %d.\n", status);
    return status;
}

bool CCXLogInit::IsAlwaysLogAtDebug()
{
    int value = 0;
    ReadInt("AlwaysLogAtDebug", value, 0);
    return value != 0;
}

// The setting is stored for later starts, and a logger that is already open changes at once.
void CCXLogInit::EnableAlwaysLogAtDebug()
{
    WriteInt("AlwaysLogAtDebug", 1);
    if (CCXLogger* logger = CCXLogger::GetLogger())
        logger->SetLogLevel(CXLOG_DEBUG);
}

void CCXLogInit::DisableAlwaysLogAtDebug()
{
    WriteInt("AlwaysLogAtDebug", 0);
    // Goes back to the level Startup recorded, not to the one in force before the switch was
    // turned on.
    if (CCXLogger* logger = CCXLogger::GetLogger())
        logger->SetLogLevel(CCXLogger::m_nStatedLogLevel);
}

void CCXLogInit::ToggleAlwaysLogAtDebug()
{
    if (IsAlwaysLogAtDebug())
        DisableAlwaysLogAtDebug();
    else
        EnableAlwaysLogAtDebug();
}

int32_t CCXLogInit::Startup()
{
    DebugOut("CCXLogInit::Startup\n");
    int32_t status = ParseXml();
    if (status != 0)
        return status;
    // Recorded apart from the logger's current level, which the banner and the debug switch may
    // change; DisableAlwaysLogAtDebug needs it.
    CCXLogger::m_nStatedLogLevel = m_level;
    std::string osPath;
    XOSPath(m_logFileName, osPath);
    CCXLogger::InitLoggerWithLogFileName(osPath, m_maxFileSize, m_maxBackupIndex, m_loggerFlag);
    CCXLogger* logger = CCXLogger::GetLogger();
    // A logger object may exist without an open file, so the file name is tested as well.
    if (!logger || logger->GetLogFileName().empty()) {
        DebugOut("CCXLogInit::Startup failed\n");
        return 2;
    }
    // The banner is written at info level and would be lost at the default level of "error". With
    // m_bannerAtInfo the level is lowered for the banner and put back afterwards.
    logger->SetLogLevel(m_bannerAtInfo ? CXLOG_INFO : m_level);
    WriteBanner();
    if (m_bannerAtInfo)
        logger->SetLogLevel(m_level);
    // Comes after the configured level is set, otherwise that would undo the switch.
    if (IsAlwaysLogAtDebug())
        logger->SetLogLevel(CXLOG_DEBUG);
    return 0;
}

// Its lines go out at info level, so Startup must set the logger's level first. The enclosing
// level checks also save the version look-ups when nothing would be written.
void CCXLogInit::WriteBanner()
{
    Stars();
    Info(m_productName + " Start Up");
    Info(m_notice);
    if (CXLogEnabled(CXLOG_INFO))
        CXLogPPInfoF("Start Time: %s", Now().c_str());
    Stars();
    Info("Version numbers:");
    if (CXLogEnabled(CXLOG_INFO)) {
        CXLogPPInfoF("  %s Version: %s", m_productName.c_str(), m_version.c_str());
        CXLogPPInfoF("  Operating System: %s", GetOSLongName().c_str());
    }
    Info("  Operating System Bits: " + std::to_string(GetOSBits()));
    Info("  Log File Path: " + m_logFileName);
    if (m_showComponents && CXLogEnabled(CXLOG_INFO)) {
        CXLogPPInfoF("  Internet Explorer: %s", GetBrowserName().c_str());
        CXLogPPInfoF("  Windows Media Player: %s", GetMediaPlayerVersion().c_str());
        CXLogPPInfoF("  DirectX: %s", GetDirectXVersion().c_str());
    }
    Stars();
    // Only what may be told of the environment: its values can hold secrets.
    if (CCXLogger* logger = CCXLogger::GetLogger())
        logger->LogEnvironmentalVariables(1);
    Stars();
}

void CCXLogInit::Shutdown(const char* productName)
{
    CCXLogger* logger = CCXLogger::GetLogger();
    if (!logger)
        return;
    // Lets the closing lines through whatever level was configured. A logger already at debug is
    // left alone, as it passes info lines anyway. The level is not put back afterwards.
    if (!logger->LoggingAtLevel(CXLOG_DEBUG))
        logger->SetLogLevel(CXLOG_INFO);
    Stars();
    Info(std::string(productName ? productName : "") + " shut down");
    if (CXLogEnabled(CXLOG_INFO))
        CXLogPPInfoF("Stop Time: %s", Now().c_str());
    Stars();
}
