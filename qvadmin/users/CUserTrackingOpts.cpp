#include "qvadmin/users/CUserTrackingOpts.h"

#include "fileutil/progress/CGlobalWaitCursor.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/MachineIdentity.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbUser.h"

#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cctype>
#include <utility>

using QVFC::LDate;
using QVFC::LIdent;
using QVFC::LString;

namespace {


bool Holds(const std::vector<LIdent>& list, const LIdent& ident)
{
    return std::find(list.begin(), list.end(), ident) != list.end();
}

} // namespace

CUserTrackingOpts::CUserTrackingOpts(const LDate& today)
{
    // LDate's fields are those of struct tm: years since 1900, months from 0; mktime rolls a
    // month of -1 back into December of the year before.
    m_end = LDate(today.Year() - 1900, today.Month(), today.Day(), 23, 59, 59);
    m_start = LDate(today.Year() - 1900, today.Day() == 1 ? today.Month() - 1 : today.Month(), 1, 0, 0, 0);
    m_options.m_bOrderByUser = true;
    m_options.m_bUseDates = true;
    m_options.m_from = m_start;
    m_options.m_to = m_end;
}

bool CUserTrackingOpts::ReadShowAll()
{
    return ReadUserRegistryInt("Software\\Quorvane\\Talmer Admin\\Settings", "UTReport_ShowAll", 0) != 0;
}

void CUserTrackingOpts::Load(CAdminDoc& doc)
{
    std::vector<LString> applications;
    if (QVFC::TPtr<QVDB::IWebSessionFactory> sessions = doc.GetWebSessionFactory())
        sessions->GetClientApplications(applications);
    std::vector<QVDB::SCaseEntry> cases;
    if (QVFC::TPtr<QVDB::ICaseFactory> factory = doc.GetCaseFactory())
        factory->GetCases(cases);
    std::vector<QVDB::SUserEntry> users;
    if (QVFC::TPtr<QVDB::IUserFactory> factory = doc.GetUserFactory())
        factory->GetUsers(users);
    Fill(applications, cases, users, ReadShowAll());
}

void CUserTrackingOpts::Fill(const std::vector<LString>& applications, const std::vector<QVDB::SCaseEntry>& cases,
                             const std::vector<QVDB::SUserEntry>& users, bool showAll)
{
    m_nGroupBy = m_options.m_cases.empty() ? 1 : 0;
    if (showAll)
        CXLogPPInfo("showing all apps");
    m_apps.clear();
    for (const LString& name : applications) {
        const std::string lower = QVFC::LowerCase(name);
        const bool portal = lower.find("tavrel portal") != std::string::npos;
        if (portal && !showAll)
            continue;
        m_apps.push_back({name, {}, !portal && lower.find("dravon") == std::string::npos});
    }
    m_cases.clear();
    for (const QVDB::SCaseEntry& entry : cases)
        m_cases.push_back({entry.m_strName, entry.m_ident, m_options.m_cases.empty() || Holds(m_options.m_cases, entry.m_ident)});
    m_users.clear();
    for (const QVDB::SUserEntry& entry : users)
        m_users.push_back({entry.m_strName, entry.m_ident, m_options.m_users.empty() || Holds(m_options.m_users, entry.m_ident)});
}

std::string CUserTrackingOpts::Accept()
{
    m_options.m_bOrderByUser = m_nGroupBy == 1;
    m_options.m_bUseDates = m_bFilterByDates;
    m_options.m_clientApplications.clear();
    m_options.m_cases.clear();
    m_options.m_users.clear();
    for (const SRow& row : m_apps)
        if (row.checked)
            m_options.m_clientApplications.emplace_back(row.text);
    for (const SRow& row : m_cases)
        if (row.checked)
            m_options.m_cases.push_back(row.ident);
    for (const SRow& row : m_users)
        if (row.checked)
            m_options.m_users.push_back(row.ident);
    // The report filters by the ticked cases and users: the lists are never "all" here.
    m_options.m_bUseCases = true;
    m_options.m_bUseUsers = true;
    if (m_bFilterByDates) {
        if (m_end < m_start)
            std::swap(m_start, m_end);
        m_options.m_from = m_start;
        m_options.m_to = m_end;
    }
    if (m_options.m_clientApplications.empty())
        return kNoApplication;
    if (m_options.m_cases.empty())
        return kNoCase;
    if (m_options.m_users.empty())
        return kNoUser;
    return {};
}

bool RunUserTrackingReport(CAdminDoc& doc, const std::vector<LIdent>& cases, const std::vector<LIdent>& users)
{
    IReportServices* reports = GetReportServices();
    IAdminWindows* windows = GetAdminWindows();
    if (!reports || !windows)
        return false;
    CUserTrackingOpts options;
    options.GetOptions().m_cases = cases;
    options.GetOptions().m_users = users;
    try {
        CGlobalWaitCursor wait;
        options.Load(doc);
    } catch (const QVDB::Exception& e) {
        doc.OnRepositoryException(e);
        return false;
    }
    if (windows->DoModal(options) != AdminIds::kIdOk)
        return false;
    reports->ShowUserTrackingReport(doc, options.GetOptions());
    return true;
}
