#include "qvadmin/lists/CListExportWriter.h"

#include "platform/win/WinError.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WriteAll.h"
#include "platform/win/XOSPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Flag(bool value)
{
    return value ? "1" : "0";
}

bool HasPermission(const std::vector<QVDB::SPermissionEntry>& permissions, const char* service, const char* code)
{
    for (const QVDB::SPermissionEntry& p : permissions)
        if (p.m_strServiceId == service && p.m_strPermissionId == code)
            return true;
    return false;
}

} // namespace

void SListExportUser::SetPermissions(const std::vector<QVDB::SPermissionEntry>& permissions)
{
    m_bAdministrator = HasPermission(permissions, "TM", "ADM");
    m_bCanReplicate = HasPermission(permissions, "TM", "CXR");
    m_bPowerEditor = HasPermission(permissions, "TM", "PED");
}

std::string CListExportWriter::VersionLines()
{
    return "Version,9.1\r\nPassword,Encrypted\r\n";
}

std::string CListExportWriter::HeadingLine()
{
    return "ROW_TYPE,USERNAME,UID,LEGACYGUID,LASTNAME,FIRSTNAME,PASSWORD,USERTYPE,ADMIN,REPLICATE,POWEREDITOR,"
           "CANCHANGEPASSWORD,MUSTCHANGEPASSWORD\r\n";
}

std::string CListExportWriter::Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string CListExportWriter::UserLine(const SListExportUser& user)
{
    std::string line = "USER";
    for (const QVFC::LString* text : {&user.m_strUserName, &user.m_strIdentHex, &user.m_strLegacyGuid,
                                      &user.m_strLastName, &user.m_strFirstName, &user.m_strEncodedPassword,
                                      &user.m_strUserType})
        line += "," + Quoted(*text);
    line += "," + Flag(user.m_bAdministrator) + "," + Flag(user.m_bCanReplicate) + "," + Flag(user.m_bPowerEditor);
    line += "," + Flag(user.m_cState != 'X') + "," + Flag(user.m_cState == 'P');
    return line + "\r\n";
}

std::string CListExportWriter::GroupLine(const SListExportGroup& group)
{
    std::string line = "GROUP," + Quoted(group.m_strName);
    for (const QVFC::LString& member : group.m_members)
        line += "," + Quoted(member);
    return line + "\r\n";
}

std::string CListExportWriter::EmptyCaseList()
{
    return "CASENAME,LOCATION,CLIENTMATTER,CASECOMMENTS\r\n";
}

CRepositoryReportXml::CRepositoryReportXml(RepositoryReportType type) : m_type(type)
{
    const bool byCase = type == RepositoryReportType::UsersByCase;
    m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<?xml-stylesheet type=\"text/xsl\" href=\"";
    m_text += FileName(type);
    m_text += ".xsl\"?>\n";
    m_text += byCase ? "<CASES>" : "<USERS>";
}

const char* CRepositoryReportXml::FileName(RepositoryReportType type)
{
    return type == RepositoryReportType::UsersByCase ? "CaseUserReport" : "UserCaseReport";
}

std::string CRepositoryReportXml::Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

void CRepositoryReportXml::BeginEntity(const std::string& name)
{
    if (m_type == RepositoryReportType::UsersByCase)
        m_text += "\n\t<CASE>\n\t\t<CASENAME>" + Escape(name) + "</CASENAME>";
    else
        m_text += "\n\t<USER>\n\t\t<USERNAME>" + Escape(name) + "</USERNAME>";
}

void CRepositoryReportXml::AddChildren(Child child, const std::vector<std::string>& names)
{
    static const char* const kByCase[] = {"USER", "OLUSER", "OUSER"};
    static const char* const kByUser[] = {"CASE", "OLCASE", "OCASE"};
    const std::string tag = (m_type == RepositoryReportType::UsersByCase ? kByCase : kByUser)[child];
    for (const std::string& name : names)
        m_text += "\n\t\t<" + tag + ">" + Escape(name) + "</" + tag + ">";
}

void CRepositoryReportXml::EndEntity()
{
    m_text += m_type == RepositoryReportType::UsersByCase ? "\n\t</CASE>" : "\n\t</USER>";
}

void CRepositoryReportXml::Finish()
{
    m_text += m_type == RepositoryReportType::UsersByCase ? "\n</CASES>" : "\n</USERS>";
}

CExportFile::~CExportFile()
{
    if (m_fd >= 0)
        CloseFd(m_fd);
}

bool CExportFile::Fail()
{
    if (!m_bFailed)
        m_strError = std::strerror(errno);
    m_bFailed = true;
    return false;
}

bool CExportFile::Open(const std::string& path, bool lineFeedsAsCrLf, bool ownerOnly)
{
    m_bCrLf = lineFeedsAsCrLf;
    std::string os;
    if (!XOSPath(path, os)) {
        m_strError = Win32ErrorText(ERROR_PATH_NOT_FOUND);
        m_bFailed = true;
        return false;
    }
    // The list file holds passwords in a reversible form: it is made readable by its owner only
    // from the start, and an existing file loses any wider access before it is written.
    WinFd fd(::open(os.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0666));
    if (!fd.Valid() || (ownerOnly && ::fchmod(fd.Get(), 0600) != 0))
        return Fail();
    m_fd = fd.Release();
    return true;
}

bool CExportFile::Write(const std::string& text)
{
    if (m_fd < 0 || m_bFailed)
        return false;
    std::string converted;
    if (m_bCrLf) {
        converted.reserve(text.size() + text.size() / 16);
        for (char c : text) {
            if (c == '\n')
                converted += '\r';
            converted += c;
        }
    }
    const std::string& out = m_bCrLf ? converted : text;
    if (!WriteAll(m_fd, out))
        return Fail();
    return true;
}

bool CExportFile::Close()
{
    if (m_fd < 0)
        return false;
    const bool closed = CloseFd(m_fd);
    m_fd = -1;
    if (!closed)
        Fail();
    return !m_bFailed;
}
