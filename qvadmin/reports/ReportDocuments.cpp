/*
 * Builds the XML reports and writes them to disk. Each builder appends to its m_text in document
 * order, header first, and WriteFile saves the whole. The offline, audit and tracking reports
 * follow one path in Process: read all rows, stop with a message if there are none, Build, write.
 * The case report is put together by its caller through WriteHeader and AddCase. The case list
 * takes its rows from the document's cache and then runs a style sheet over the saved XML. Only
 * WriteXML clears m_text, so the other builders serve for one document each.
 */
#include "qvadmin/reports/ReportDocuments.h"

#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/reports/CHtmlUtils.h"
#include "qvadmin/reports/ReportFiles.h"
#include "repositorydb/model/MachineIdentity.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbQuarrel.h"
#include "repositorydb/model/QvdbRepository.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

using QVFC::LIdent;
using QVFC::LString;

namespace {

std::string Esc(const std::string& text)
{
    return CHtmlUtils::EscapeText(text);
}

void Tell(const char* text, unsigned icon)
{
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, XMB_OK | icon, 0);
}

// A repository failure while reading a report's rows ends the report; the document decides
// what a lost connection means.
void OnReadFailure(CAdminDoc& doc, const QVDB::Exception& e)
{
    CXLOG_REPORT(CXLOG_ERROR, "The report's rows cannot be read: " + std::string(QVDB::ExceptionLogText(e)));
    doc.OnRepositoryException(e);
}

} // namespace

// ---- common ----

void CReportXmlBuilder::AppendHeader(const char* sheet)
{
    // An XML declaration is allowed only at the very start of a document, so this has to be the
    // first text appended.
    m_text += "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<?xml-stylesheet type=\"text/xsl\" href=\"";
    m_text += sheet;
    m_text += ".xsl\"?>";
}

bool CReportXmlBuilder::WriteFile(const std::string& path)
{
    std::string error;
    // Process answers false for a failed read or an empty result as well, so the outcome is kept
    // here for callers that must tell a write failure from those. It stays false as long as no
    // write was tried.
    m_bWriteFailed = !ReportFiles::WriteReplacing(path, m_text, true, error);
    if (!m_bWriteFailed)
        return true;
    CXLOG_REPORT(CXLOG_ERROR, "Error in creating XML file " + path + ": " + error);
    return false;
}

// ---- case report ----

void CaseReportViewXML::ReadSettings()
{
    const int32_t value = ReadUserRegistryInt(CAdminDoc::kSettingsKey, "CaseReport_DoListGroupUsers", 1);
    // Any nonzero value switches the member lists on, so 2 or -1 count like 1. AddQuarrels reads
    // the flag, hence this must run before AddCase.
    m_bShowGroupUsers = value != 0;
    CXLogPPInfoF("ShowGroupUsers = %d", static_cast<int>(value));
}

void CaseReportViewXML::WriteHeader(bool offline)
{
    AppendHeader(offline ? COfflineCaseReportViewXML::kName : kName);
}

void CaseReportViewXML::AddCase(CAdminDoc* doc, const LIdent& caseIdent)
{
    if (!doc) {
        CXLOG_REPORT(CXLOG_ERROR, "document required to read case data");
        return;
    }
    QVDB::SCaseEntry entry;
    QuarrelMultimap groups;
    UserMultimap users, offlineUsers, openUsers;
    std::vector<LString> categories;
    // Stays false if LoadCR throws, so an exception and a plain refusal end at the same check
    // below, before anything was appended to the text.
    bool read = false;
    try {
        read = doc->LoadCR(caseIdent, true, entry, groups, users, offlineUsers, openUsers, categories);
    } catch (const QVDB::Exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, std::string(QVDB::ExceptionLogText(e)));
    }
    if (!read) {
        CXLOG_REPORT(CXLOG_ERROR, "failed to read case data");
        return;
    }
    // Looks up members only when AddQuarrels asks, one group at a time, so none are read for an
    // unmanaged case or with the member lists off. It captures the bare document pointer and must
    // not outlive the document. Exceptions pass through to AddQuarrels, which handles them per
    // group.
    MemberReader members = [doc](const LIdent& group, std::vector<std::string>& names) {
        QVFC::TPtr<QVDB::IQuarrel> found = doc->GetQuarrel(group);
        if (!found)
            return false;
        std::vector<QVDB::SUserEntry> list;
        found->GetUsers(list);
        for (const QVDB::SUserEntry& user : list)
            names.push_back(user.m_strName);
        return true;
    };
    AddCase(entry, groups, users, offlineUsers, openUsers, categories, members);
}

void CaseReportViewXML::AddCase(const QVDB::SCaseEntry& entry, const QuarrelMultimap& groups,
                                const UserMultimap& users, const UserMultimap& offlineUsers,
                                const UserMultimap& openUsers, const std::vector<LString>& categories,
                                const MemberReader& members)
{
    // Bit 2 of the state marks the unmanaged case: state 6 gives 6 & 2 = 2, state 5 gives 0 and is
    // managed. For an unmanaged case the group and user maps are not listed; one fixed entry each
    // stands for them. Offline users, open users and categories are written either way.
    const bool unmanaged = (entry.m_nState & 2) != 0;
    m_text += unmanaged ? "\n<CASE type=\"unmanaged\">" : "\n<CASE type=\"managed\">";
    m_text += "\n\t<CASENAME>" + Esc(entry.m_strName) + "</CASENAME>";
    AddQuarrels(groups, unmanaged, members);
    AddUsers(users, unmanaged);
    for (const auto& [ident, user] : offlineUsers)
        m_text += "\n\t<OLUSER>" + Esc(user.m_strDisplayName) + "</OLUSER>";
    for (const auto& [ident, user] : openUsers)
        m_text += "\n\t<OUSER>" + Esc(user.m_strDisplayName) + "</OUSER>";
    for (const LString& category : categories)
        m_text += "\n\t<CATEGORY>" + Esc(category) + "</CATEGORY>";
    m_text += "\n</CASE>\n";
}

void CaseReportViewXML::AddQuarrels(const QuarrelMultimap& groups, bool allGroups, const MemberReader& members)
{
    if (allGroups) {
        m_text += "\n\t<GROUP>\n\t\t<GROUPNAME>" + Esc("[All Groups have access]") + "</GROUPNAME></GROUP>";
        return;
    }
    for (const auto& [ident, group] : groups) {
        m_text += "\n\t<GROUP>\n\t\t<GROUPNAME>" + Esc(group.m_strName) + "</GROUPNAME>";
        // The test of members matters: calling an empty std::function throws
        // std::bad_function_call, which the handler below does not name.
        if (m_bShowGroupUsers && members) {
            std::vector<std::string> names;
            try {
                if (!members(ident, names))
                    CXLOG_REPORT(CXLOG_WARN, "Couldn't find quarrel in database");
            } catch (const QVDB::Exception& e) {
                CXLOG_REPORT(CXLOG_ERROR, std::string(QVDB::ExceptionLogText(e)));
                // A failure halfway may leave some names behind; dropping them shows the group
                // without members rather than with a partial list. The loop then goes on to the
                // next group.
                names.clear();
            }
            for (const std::string& name : names)
                m_text += "\n\t\t<GROUPUSER>" + Esc(name) + "</GROUPUSER>";
            if (!names.empty())
                m_text += "\n\t";
        }
        m_text += "</GROUP>";
    }
}

void CaseReportViewXML::AddUsers(const UserMultimap& users, bool allUsers)
{
    if (allUsers) {
        m_text += "\n\t<USER>" + Esc("[All Users have access]") + "</USER>";
        return;
    }
    for (const auto& [ident, user] : users)
        m_text += "\n\t<USER>" + Esc(user.m_strDisplayName) + "</USER>";
}

// ---- offline users ----

bool COfflineCaseReportViewXML::Process(CAdminDoc* doc, const std::string& path)
{
    if (!doc) {
        CXLOG_REPORT(CXLOG_ERROR, "document required to read case data");
        return false;
    }
    std::vector<QVDB::SOfflineCaseEntry> rows;
    try {
        if (QVFC::TPtr<QVDB::IUserFactory> users = doc->GetUserFactory())
            users->GetUsersWithOfflineCases(rows, nullptr);
    } catch (const QVDB::Exception& e) {
        OnReadFailure(*doc, e);
        return false;
    }
    // Besides giving the message, this keeps Build's precondition: it closes a CASE after its loop
    // without asking whether one was opened, so it needs at least one row.
    if (rows.empty()) {
        Tell(kNothing, 0);
        return false;
    }
    Build(rows);
    return WriteFile(path);
}

void COfflineCaseReportViewXML::Build(const std::vector<QVDB::SOfflineCaseEntry>& rows)
{
    AppendHeader(kName);
    m_text += "\n<CASES>";
    bool open = false;
    LIdent previous;
    for (const QVDB::SOfflineCaseEntry& row : rows) {
        // Only neighbouring rows are joined, so the rows must come grouped by case: A, A, B gives
        // two CASE elements, while A, B, A would give three. The open flag forces a new element
        // for the first row, when previous holds no real case yet.
        if (!open || !(row.m_case == previous)) {
            if (open)
                m_text += "\n\t</CASE>";
            m_text += "\n\t<CASE>\n\t\t<CASENAME>" + Esc(row.m_strCaseName) + "</CASENAME>";
            open = true;
            previous = row.m_case;
        }
        std::string date;
        int replicating = 0;
        // The first matching bit wins, so state 0x300 reads as online with 1 and state 0x180 as
        // offline with 2. An expired row skips all three tests and shows its lease date with 0,
        // whatever its bits.
        if ((row.m_nState & 0x200) && !row.m_bExpired) {
            date = "Replicating online now";
            replicating = 1;
        } else if ((row.m_nState & 0x100) && !row.m_bExpired) {
            date = "Replicating offline now";
            replicating = 2;
        } else if ((row.m_nState & 0x80) && !row.m_bExpired) {
            date = "Replicating now";
            replicating = 2;
        } else {
            date = row.m_leaseDate.Format("%b %d, %Y %#I:%M%p");
        }
        m_text += "\n\t\t<User>  \n\t\t\t<UserName>" + Esc(row.m_strUserName) + "</UserName>  \n\t\t\t<First>" +
                  Esc(row.m_strFirstName) + "</First>  \n\t\t\t<Last>" + Esc(row.m_strLastName) +
                  "</Last>  \n\t\t\t<Date>" + Esc(date) + "</Date>  \n\t\t\t<Replicating>" +
                  std::to_string(replicating) + "</Replicating>  \n\t\t</User>";
    }
    m_text += "\n\t</CASE>\n</CASES>";
}

// ---- audit ----

bool AuditCaseReportViewXML::Process(CAdminDoc* doc, const std::string& path)
{
    if (!doc) {
        CXLOG_REPORT(CXLOG_ERROR, "document required to read case data");
        return false;
    }
    std::vector<QVDB::SAdminAuditEntry> rows;
    try {
        if (QVFC::TPtr<QVDB::IUserFactory> users = doc->GetUserFactory())
            users->GetAdminAuditReport(rows);
    } catch (const QVDB::Exception& e) {
        OnReadFailure(*doc, e);
        return false;
    }
    if (rows.empty()) {
        Tell(kNothing, 0);
        return false;
    }
    Build(rows);
    return WriteFile(path);
}

void AuditCaseReportViewXML::Build(const std::vector<QVDB::SAdminAuditEntry>& rows)
{
    AppendHeader(kName);
    m_text += "\n<AUDITS>\n\t<AUDIT>";
    // The span in the heading comes from the first row alone. Calling front() on an empty vector
    // is undefined, hence the test, although Process never passes one.
    if (!rows.empty())
        m_text += "\n\t\t<User1> \n\t\t\t<StartDate>" + std::string(rows.front().m_first.Format("%b %d %Y")) +
                  "</StartDate> \n\t\t\t<Delm>-</Delm>  \n\t\t\t<EndDate>" +
                  std::string(rows.front().m_last.Format("%b %d %Y")) + "</EndDate>    </User1>";
    for (const QVDB::SAdminAuditEntry& row : rows) {
        // The three item names arrive as character-data sections; the event and user names
        // are plain texts.
        m_text += "\n\t\t<User>  \n\t\t\t<Date>" + std::string(row.m_modified.Format("%b %d %Y")) +
                  "</Date> \n\t\t\t<Time>" + std::string(row.m_modified.Format("%#I:%M%p")) +
                  "</Time>  \n\t\t\t<Event>" + Esc(row.m_strEvent) + "</Event>  \n\t\t\t<Itemmodified>" +
                  row.m_strModified + "</Itemmodified>\n\t\t\t<Itemaffected>" + row.m_strAffected +
                  "</Itemaffected> \n\t\t\t<Casename>" + row.m_strCaseName + "</Casename> \n\t\t\t<Username>" +
                  Esc(row.m_strUserName) + "</Username> \n\t\t</User>";
    }
    m_text += "\n\t</AUDIT>\n</AUDITS>";
}

// ---- user tracking ----

std::string CUserTrackingReportViewXML::Duration(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    // 90061 seconds split into 1 day and a rest of 3661, which is 1 hour, 1 minute and 1 second:
    // "1 day + 01:01:01". 86399 has no full day and gives just "23:59:59". The rest is below
    // 86400, so its parts fit an int.
    const int64_t days = seconds / 86400;
    const int64_t rest = seconds % 86400;
    char text[64];
    if (days >= 1)
        std::snprintf(text, sizeof text, "%lld %s + %02d:%02d:%02d", static_cast<long long>(days),
                      days == 1 ? "day" : "days", static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60),
                      static_cast<int>(rest % 60));
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(rest / 3600),
                      static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60));
    return text;
}

bool CUserTrackingReportViewXML::Process(CAdminDoc* doc, const std::string& path, const Options& options)
{
    if (!doc) {
        CXLOG_REPORT(CXLOG_ERROR, "document required to read user traking data");
        return false;
    }
    std::vector<QVDB::SUserTrackingReport> rows;
    try {
        QVFC::TPtr<QVDB::IRepository> repository = doc->GetRepository();
        QVFC::TPtr<QVDB::IWebSessionFactory> sessions = doc->GetWebSessionFactory();
        // Without a repository the timeout is 0. A negative one is raised to 0 before the cast, as
        // -1 would turn into the largest unsigned value.
        const int timeout = repository ? repository->GetSessionTimeout() : 0;
        if (sessions)
            sessions->GetAuditSessions(&options, rows, static_cast<unsigned>(std::max(timeout, 0)));
    } catch (const QVDB::Exception& e) {
        OnReadFailure(*doc, e);
        return false;
    }
    if (rows.empty()) {
        CXLogPPInfo(kNothing);
        Tell(kNothing, XMB_ICONINFORMATION);
        return false;
    }
    Build(rows, options.m_bOrderByUser);
    return WriteFile(path);
}

// One routine gives both layouts: the outer and inner elements swap names, and the grouping id
// swaps with them. Only neighbouring rows with the same id share an outer element, so the rows
// must be ordered to suit byUser; Process passes the same options to the query and takes this
// choice from them. Ids 5, 5, 7 give two outer elements.
void CUserTrackingReportViewXML::Build(const std::vector<QVDB::SUserTrackingReport>& rows, bool byUser)
{
    AppendHeader(kName);
    m_text += byUser ? "\n<Users>" : "\n<Cases>";
    const char* outer = byUser ? "User" : "Case";
    const char* inner = byUser ? "Case" : "User";
    bool first = true;
    int previous = 0;
    for (const QVDB::SUserTrackingReport& row : rows) {
        const int group = byUser ? row.m_nUserId : row.m_nCaseId;
        if (first || group != previous) {
            if (!first)
                m_text += std::string("\n\t</") + outer + ">";
            // Both names arrive as character-data sections.
            m_text += byUser ? "\n\t<User>  \n\t\t<UserName>  \n\t\t\t<Name>" + row.m_strUser +
                                   "</Name>  \n\t\t</UserName>"
                             : "\n\t<Case>  \n\t\t<CaseName>  \n\t\t\t<Name>" + row.m_strCase +
                                   "</Name>  \n\t\t</CaseName>";
            first = false;
            previous = group;
        }
        std::string times = "\n\t\t\t<LoginDate>" + std::string(row.m_caseOpened.Format("%m/%d/%Y")) +
                            "</LoginDate>  \n\t\t\t<LoginTime>" +
                            std::string(row.m_caseOpened.Format("%I:%M:%S %p")) + "</LoginTime>  ";
        std::string logoutDate, logoutTime, duration;
        // A close time above 0 wins even if bit 0x40 is set. Only without one does that bit decide
        // between an expired session and an ongoing one.
        if (row.m_caseClosed.GetTime() > 0) {
            logoutDate = row.m_caseClosed.Format("%m/%d/%Y");
            logoutTime = row.m_caseClosed.Format("%I:%M:%S %p");
            duration = Duration(row.m_caseClosed.GetTime() - row.m_caseOpened.GetTime());
        } else if (row.m_nAuditFlags & 0x40) {
            logoutDate = logoutTime = "Unknown";
            duration = "Expired";
        } else {
            logoutDate = logoutTime = "N/A";
            duration = "Ongoing";
        }
        times += "\n\t\t\t<LogoutDate>" + logoutDate + "</LogoutDate>  \n\t\t\t<LogoutTime>" + logoutTime +
                 "</LogoutTime>  \n\t\t\t<Duration>" + duration + "</Duration>";
        // The two bits are independent: flags 6 give "Unmanaged (Offline)", 4 gives "Managed
        // (Offline)" and 0 gives "Managed".
        std::string caseType = (row.m_nAuditCaseFlags & 2) ? "Unmanaged" : "Managed";
        if (row.m_nAuditCaseFlags & 4)
            caseType += " (Offline)";
        const std::string caseBlock = "\n\t\t\t<CaseType>" + caseType + "</CaseType>  \n\t\t\t<Application>" +
                                      Esc(row.m_strClientApplication) + "</Application>  \n\t\t\t<ClientMachine>" +
                                      Esc(row.m_strClientMachine) + "</ClientMachine>";
        // The inner name goes in without Esc because it arrives as a character-data section, and
        // escaping would turn the section's marks into visible text.
        m_text += std::string("\n\t\t<") + inner + ">  \n\t\t\t<Name>" + (byUser ? row.m_strCase : row.m_strUser) +
                  "</Name> " + times + " " + caseBlock + "\n\t\t</" + inner + ">";
    }
    if (!first)
        m_text += std::string("\n\t</") + outer + ">";
    m_text += byUser ? "\n</Users>" : "\n</Cases>";
}

// ---- case list ----

void CaseListExportXML::Build(const std::vector<QVDB::SCaseEntry>& cases)
{
    using Row = std::tuple<std::string, std::string, std::string, std::string>;
    std::vector<Row> rows;
    rows.reserve(cases.size());
    // The tuple order is the sort order: location counts only between equal names, and so on. Raw
    // values are sorted, since wrapped ones would compare differently: "A" comes before "AB", but
    // with a section's closing ]]> after it, ']' (93) would sort behind 'B' (66).
    for (const QVDB::SCaseEntry& entry : cases)
        rows.emplace_back(entry.m_strName, entry.m_strLocation, entry.m_strClientRef, entry.m_strComment);
    // std::string compares as unsigned bytes: byte by byte, with regard to case.
    std::sort(rows.begin(), rows.end());
    auto wrap = [](const std::string& text) { return text.empty() ? text : CHtmlUtils::WrapCData(text); };
    AppendHeader(kName);
    m_text += "\n<CASELISTS>\n\t<CASELIST>";
    for (const Row& row : rows) {
        std::string comments = wrap(std::get<3>(row));
        // Takes out each carriage return, so a CRLF in a comment becomes a bare line feed; the
        // other three fields keep theirs.
        comments.erase(std::remove(comments.begin(), comments.end(), '\r'), comments.end());
        m_text += "\n\t\t<Case>  \n\t\t\t<Casename>" + wrap(std::get<0>(row)) + "</Casename> \n\t\t\t<Location>" +
                  wrap(std::get<1>(row)) + "</Location>  \n\t\t\t<Clientmatter>" + wrap(std::get<2>(row)) +
                  "</Clientmatter>  \n\t\t\t<Casecomments>" + comments + "</Casecomments> \n\t\t</Case>";
    }
    m_text += "\n\t</CASELIST>\n</CASELISTS>";
}

bool CaseListExportXML::WriteXML(CAdminDoc* doc, const std::string& path)
{
    if (!doc) {
        CXLOG_REPORT(CXLOG_ERROR, "document required to read case data");
        return false;
    }
    std::vector<QVDB::SCaseEntry> cases;
    cases.reserve(doc->m_mapCases.size());
    for (const auto& [ident, entry] : doc->m_mapCases)
        cases.push_back(entry);
    // Build appends, so a second export with the same object would otherwise put two documents
    // into one text.
    m_text.clear();
    Build(cases);
    return WriteFile(path);
}

bool CaseListExportXML::SaveAs(const std::string& xmlPath, const std::string& target, int filterType,
                               std::string& error)
{
    // Value 1 picks CaseList-csv.xsl and 2 picks CaseList-txt.xsl; with any other the method
    // returns before the transform, and error keeps what it held.
    const char* suffix = filterType == eCsv ? "-csv" : filterType == eText ? "-txt" : nullptr;
    if (!suffix) {
        CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", "ExportList", __LINE__);
        return false;
    }
    return ReportFiles::Transform(xmlPath, ReportFiles::StyleSheetPath(kName, suffix), target, "ExportList", error);
}

bool CaseListExportXML::DoSave(CAdminDoc* doc, const std::string& target, int filterType)
{
    const std::string xmlPath = Util::GetUserPath(kName, "xml");
    // The transform reads the XML back from disk, so a failed write must end the export here: the
    // path could still hold an earlier list, which would then be exported as the current one.
    if (!WriteXML(doc, xmlPath))
        return false;
    std::string error;
    if (SaveAs(xmlPath, target, filterType, error))
        return true;
    const std::string text = "An error occurred while attempting to save the report:\r\n\r\n" + error;
    CXLOG_REPORT(CXLOG_ERROR, text);
    Tell(text.c_str(), XMB_ICONERROR);
    return false;
}
