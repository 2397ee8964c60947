#include "kestrindb/core/CQVProjectFile.h"
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/files/XDirectory.h"
#include "fileutil/files/XErrHandler.h"
#include "kestrindb/core/IKestrinDB.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/MsFormat.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"

#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/PathMap.h"

#include <fstream>
#include <iterator>
#include <boost/lexical_cast.hpp>
#include <tinyxml.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

namespace {
const char* const kRoot = "QuorvaneProject";
const char* const kDateFormat = "%04d%02d%02d%02d%02d%02d";
const char* const kSourceFile = "QVRawProjectFile";
const char* const kFormatMessage = "The file \"%s\" does not appear to be a properly formatted Quorvane project file.\n";

[[noreturn]] void __attribute__((format(printf, 1, 2))) Fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    throw CCXException(2, text, "", kSourceFile, __LINE__);
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(fs::path(path), ec);
}

std::string Attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// The folder holding the project file, absolute.
fs::path ProjectFolder(const std::string& projectPath)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(projectPath), ec);
    return absolute.lexically_normal().parent_path();
}

// A stored path made absolute against the project file's folder; Windows forms go through the
// path map and are dropped when it does not cover them.
std::string ResolveStored(const std::string& stored, const std::string& projectPath)
{
    if (stored.empty())
        return "";
    const std::string mapped = PathMap::Process().MapOrEmpty(stored);
    if (mapped.empty())
        return "";
    fs::path p(mapped);
    if (p.is_relative())
        p = ProjectFolder(projectPath) / p;
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The path relative to the project file's folder: a folder beside the file becomes "./name".
std::string RelativeToProject(const std::string& target, const std::string& projectPath)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(target), ec).lexically_normal();
    const fs::path relative = absolute.lexically_relative(ProjectFolder(projectPath));
    if (relative.empty())
        return target;
    std::string text = relative.string();
    if (text != "." && text.rfind("..", 0) != 0)
        text = "./" + text;
    return text;
}

bool IsYes(const std::string& value, const char* yes)
{
    return strcasecmp(value.c_str(), yes) == 0;
}

std::string FormatDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return "";
    char text[64];
    std::snprintf(text, sizeof text, kDateFormat, date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                  date.GetMinute(), date.GetSecond());
    return text;
}
} // namespace

std::string CQVDataSqlServer::CatalogForFile(const std::string& filePath)
{
    return CCorvantisDBCreator::EnsuredSQLCatalog(filePath.c_str()).str();
}

bool CQVDataSqlServer::Open(IKestrinDB* db, const std::string& dataDir, const std::string& name,
                            UpgradeCallbackPtr& callback)
{
    if (!db || db->IsOpen())
        return false;
    CSqlServerPasswordReader reader;
    const std::string login = reader.GetLoginName(m_server);
    const std::string password = reader.GetPassword(m_server);
    return db->Open(login.c_str(), password.c_str(), m_catalog.c_str(), m_server.c_str(), m_local, dataDir.c_str(),
                    name.c_str(), true, callback);
}

bool CQVDataSqlServer::Detach(const std::string& projectPath, bool drop)
{
    CSqlServerPasswordReader reader;
    const std::string login = reader.GetLoginName(m_server);
    const std::string password = reader.GetPassword(m_server);
    CCorvantisDBCreator creator;
    if (drop || m_local)
        return creator.DetachSqlDb(m_server.c_str(), m_catalog.c_str(), login.c_str(), password.c_str(),
                                   projectPath.c_str(), m_local, drop);
    // A server's own database has no file to hand over: it stays where it is, once the server
    // has told that it holds it.
    try {
        if (creator.SqlDbExists(m_server.c_str(), m_catalog.c_str(), login.c_str(), password.c_str()))
            return true;
        CXLogPPInfoF("Unable to detach db: %s", ("the server holds no database " + m_catalog).c_str());
    } catch (const CCXException& e) {
        CXLogPPInfoF("Unable to detach db: %s", e.FullText().c_str());
    }
    return false;
}

const std::string& CQVDataSqlServer::GetDescription()
{
    if (m_description.empty()) {
        // The password's length is no one's business either: a fixed mask.
        m_description = "SqlServer User:" + std::string(CSqlServerPasswordReader().GetLoginName(m_server).size(), '*') +
                        " Pass:********" + " Cat:" + m_catalog + " Server:" + m_server;
    }
    return m_description;
}

bool CQVDataSqlServer::ReadXml(const TiXmlElement* element, const std::string& projectPath, int verNum)
{
    if (!element)
        return false;
    if (const char* v = element->Attribute("Catalog"))
        m_catalog = v;
    if (const char* v = element->Attribute("Local"))
        m_local = IsYes(v, "yes");
    if (const char* v = element->Attribute("Server"))
        m_server = v;
    // Later formats keep the local file beside the project file, whatever Catalog says.
    if (m_local && verNum != 1)
        m_catalog = CatalogForFile(fs::path(projectPath).replace_extension(".mdf").string());
    return IsValid();
}

TiXmlElement* CQVDataSqlServer::WriteXml(const std::string& projectPath, int verNum) const
{
    auto* element = new TiXmlElement("SqlServer");
    // A local database of the first format keeps its catalog as it is: without one the file
    // could never be read back (the reader takes the catalog of that format from the file).
    if (!m_local || verNum == 1)
        element->SetAttribute("Catalog", m_catalog);
    else
        element->SetAttribute("Catalog", RelativeToProject(m_catalog, projectPath));
    element->SetAttribute("Local", m_local ? "Yes" : "No");
    element->SetAttribute("Server", m_server);
    return element;
}

CQVProjectFile::CQVProjectFile(const std::string& path) : m_path(path)
{
    const fs::path p(path);
    m_name = p.stem().string();
    m_dataDir = (p.parent_path() / (m_name + ".dir")).string();
}

void CQVProjectFile::SetDataSource(CQVProjectDataSource* source)
{
    if (source != m_dataSource.get())
        m_dataSource.reset(source);
}

bool CQVProjectFile::Read(const std::string& path)
{
    if (m_path.empty())
        m_path = path;
    if (!Exists(path))
        Fail("The file \"%s\" does not exist.\n", path.c_str());

    // Files written on Windows hold the code page's bytes; those that are not UTF-8 are read as
    // Windows-1252, so every text reaches the parser as well-formed UTF-8.
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof())
            Fail(kFormatMessage, path.c_str());
    }
    if (!IsValidUtf8(text))
        text = Windows1252ToUtf8(text);
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error())
        Fail(kFormatMessage, path.c_str());
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root || root->ValueStr() != kRoot)
        Fail(kFormatMessage, path.c_str());
    m_name = Attribute(root, "Name");

    const TiXmlNode* version = root->FirstChild("Version");
    if (!version) {
        m_verNum = 0;
    } else {
        if (!version->ToElement())
            Fail(kFormatMessage, path.c_str());
        try {
            m_verNum = boost::lexical_cast<int>(Attribute(version->ToElement(), "VerNum"));
        } catch (const boost::bad_lexical_cast& e) {
            CXLogPPErrorF("Failed to parse pszQuorvaneVersionNumAttribute: %s", e.what());
        }
    }

    const TiXmlNode* files = root->FirstChild("Files");
    if (!files || !files->ToElement())
        Fail(kFormatMessage, path.c_str());
    m_dataDir = ResolveStored(Attribute(files->ToElement(), "Path"), path);
    if (!Exists(m_dataDir))
        Fail("The project data directory (\"%s\") \ncontained in \"%s\" \ndoes not appear to exist or is not accessible "
             "at this time.\n",
             m_dataDir.c_str(), path.c_str());

    if (const TiXmlNode* node = root->FirstChild("Properties"); node && node->ToElement()) {
        const TiXmlElement* props = node->ToElement();
        m_caseName = Attribute(props, "CaseName");
        m_clientMatter = Attribute(props, "ClientMatter");
        m_comments = Attribute(props, "Comments");
        const std::string created = Attribute(props, "DateCreated");
        if (!created.empty()) {
            int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
            std::sscanf(created.c_str(), kDateFormat, &y, &mo, &d, &h, &mi, &s);
            m_dateCreated.SetDateTime(y, mo, d, h, mi, s);
        }
    }
    if (const TiXmlNode* node = root->FirstChild("SecureProperties"); node && node->ToElement()) {
        const TiXmlElement* secure = node->ToElement();
        m_isSecure = IsYes(Attribute(secure, "IsSecure"), "Yes");
        m_repositoryUid = Attribute(secure, "RepositoryUID");
        m_caseUid = Attribute(secure, "CaseUID");
    }

    const TiXmlNode* database = root->FirstChild("DataBase");
    const TiXmlNode* sqlServer = database ? database->FirstChild("SqlServer") : nullptr;
    if (!sqlServer)
        Fail(kFormatMessage, path.c_str());
    auto* source = new CQVDataSqlServer;
    m_dataSource.reset(source);
    if (!sqlServer->ToElement())
        Fail(kFormatMessage, path.c_str());
    if (!source->ReadXml(sqlServer->ToElement(), path, m_verNum))
        Fail("The file \"%s\" does not appear to have valid database connection information.\n", path.c_str());
    CXLogPPDebugF("QVProjectFile '%s' Read Successfully DataDir:%s", path.c_str(), m_dataDir.c_str());
    return true;
}

bool CQVProjectFile::Write(const std::string& path, bool replace)
{
    if (!m_dataSource || !m_dataSource->IsValid() || m_dataDir.empty())
        Fail("Cannot write project file \"%s\".\n", path.c_str());
    // A file that is replaced stays in its place until the new one is renamed over it.
    if (!replace && Exists(path))
        Fail("Cannot write project file \"%s\". File already exists.\n", path.c_str());
    if (FormatDate(m_dateCreated) == FormatDate(COleDateTime())) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        m_dateCreated.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                  local.tm_sec);
    }

    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    auto* root = new TiXmlElement(kRoot);
    doc.LinkEndChild(root);
    auto* version = new TiXmlElement("Version");
    version->SetAttribute("VerNum", m_verNum);
    root->LinkEndChild(version);
    auto* files = new TiXmlElement("Files");
    files->SetAttribute("Path", RelativeToProject(m_dataDir, path));
    root->LinkEndChild(files);
    auto* props = new TiXmlElement("Properties");
    props->SetAttribute("CaseName", m_caseName);
    props->SetAttribute("ClientMatter", m_clientMatter);
    props->SetAttribute("Comments", m_comments);
    props->SetAttribute("DateCreated", FormatDate(m_dateCreated));
    root->LinkEndChild(props);
    auto* secure = new TiXmlElement("SecureProperties");
    secure->SetAttribute("IsSecure", m_isSecure ? "Yes" : "No");
    secure->SetAttribute("RepositoryUID", m_repositoryUid);
    secure->SetAttribute("CaseUID", m_caseUid);
    root->LinkEndChild(secure);
    auto* database = new TiXmlElement("DataBase");
    database->LinkEndChild(m_dataSource->WriteXml(path, m_verNum));
    root->LinkEndChild(database);

    // Written whole beside the project and then put in its place, so that a killed write leaves
    // either no project file or a complete one.
    const std::string staged = path + ".writing";
    std::error_code ec;
    fs::remove(staged, ec);
    FILE* file = doc.Error() ? nullptr : ContentFile::OpenStream(staged, "wb");
    const bool saved = file && doc.SaveFile(file);
    if (file && std::fclose(file) != 0)
        file = nullptr;
    if (!saved || !file) {
        fs::remove(staged, ec);
        Fail("Cannot write project file \"%s\". Error during file save.\n", path.c_str());
    }
    if (replace)
        fs::rename(staged, path, ec);
    else
        fs::create_hard_link(staged, path, ec);
    std::error_code ignored;
    fs::remove(staged, ignored);
    if (ec == std::errc::file_exists)
        Fail("Cannot write project file \"%s\". File already exists.\n", path.c_str());
    if (ec)
        Fail("Cannot write project file \"%s\". Error during file save.\n", path.c_str());
    return true;
}

bool CQVProjectFile::OpenDatabase(IKestrinDB* db)
{
    if (!m_dataSource)
        throw CCXException(0, "Cannot Open Database: Project File has no open database parameters", "", kSourceFile,
                           __LINE__);
    UpgradeCallbackPtr none;
    return m_dataSource->Open(db, m_dataDir, m_name, none);
}

int CQVProjectFile::DetachDatabase(const std::string& path, bool drop)
{
    try {
        if (!Exists(path))
            return 2;
        if (!Read(path))
            return 3;
        return m_dataSource && m_dataSource->Detach(path, drop) ? 0 : 1;
    } catch (...) {
        LogCaughtException(kSourceFile, __LINE__);
    }
    return 1;
}

bool CQVProjectFile::DeleteProject(const std::string& path)
{
    CXLogPPDebugF("CQVProjectFile::DeleteProject '%s'", path.c_str());
    const int detached = DetachDatabase(path, true);
    if (detached == 1)
        return false;
    if (detached == 2 || detached == 3)
        CXLogPPInfoF("Detach database failed as unable to read project file: %sWe will still attempt to delete the "
                     "files.",
                     path.c_str());
    const fs::path project(path);
    const std::string files[] = {
        fs::path(project).replace_extension(".lck").string(),
        fs::path(project).replace_extension(".mdf").string(),
        (path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string()) + "_log.ldf",
        path,
    };
    for (const std::string& file : files)
        if (std::remove(file.c_str()) != 0)
            XRaiseErrorFmt(XErrnoCode(errno), "%s", file.c_str());
    const std::string dataFolder = fs::path(project).replace_extension(".dir").string();
    XDirectory folder;
    if (!Exists(dataFolder))
        XRaiseErrorFmt("XERR_FILEBADPATH", "%s", dataFolder.c_str());
    else if (folder.Open(dataFolder.c_str(), 0))
        folder.Remove(true);
    return true;
}
