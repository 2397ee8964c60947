#pragma once
// What the user-tracking report options dialog decides, without a window: the rows of its three
// check lists, the grouping and the date range, and the record the report runs on. The window
// shows the rows and hands back the person's ticks; OK is Accept.
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/model/QvdbWebSession.h"

#include <string>
#include <vector>

class CAdminDoc;

class CUserTrackingOpts : public IAdminDialogLogic {
public:
    using Options = QVDB::IWebSessionFactory::SAuditSessionOptions;
    enum { IDD = 267, IDC_GROUP = 1174, IDC_FILTER = 1177, IDC_START = 6975, IDC_END = 6972,
           IDC_APPS = 1148, IDC_CASES = 1146, IDC_USERS = 1147, kHelpTopic = 3300 };
    static constexpr const char* kCaption = "User Tracking Report Options";
    // The settings section of the window's placement, spelt as the stored key has it.
    static constexpr const char* kPlacementSection = "Settings\\UserTrackigDialog";
    static constexpr const char* kNoApplication =
        "You must have at least one application selected for this report.\r\nIf this list is empty it is "
        "because no tracking data is available yet.";
    static constexpr const char* kNoCase = "You must have at least one case selected for this report.";
    static constexpr const char* kNoUser = "You must have at least one user selected for this report.";

    struct SRow {
        std::string text;
        QVFC::LIdent ident; // empty for an application
        bool checked = false;
    };

    // The options with their defaults for "today": grouped by users, dates on, the end today
    // at 23:59:59 and the start the first of this month (of the previous month on the first).
    explicit CUserTrackingOpts(const QVFC::LDate& today = QVFC::LDate());
    unsigned GetTemplateId() const override { return IDD; }

    // The caller's preselection, before Load.
    Options& GetOptions() { return m_options; }
    const Options& GetOptions() const { return m_options; }

    // Reads the applications of the session audit, the cases and the users through the
    // document's factories (errors of the factories reach the caller) and fills the rows.
    void Load(CAdminDoc& doc);
    // Fills the rows from given lists; showAll is the value "UTReport_ShowAll" is not 0.
    void Fill(const std::vector<QVFC::LString>& applications, const std::vector<QVDB::SCaseEntry>& cases,
              const std::vector<QVDB::SUserEntry>& users, bool showAll);
    // "UTReport_ShowAll" under the program's settings key.
    static bool ReadShowAll();

    std::vector<SRow>& Applications() { return m_apps; }
    std::vector<SRow>& Cases() { return m_cases; }
    std::vector<SRow>& Users() { return m_users; }

    // 0 cases, 1 users.
    int m_nGroupBy = 1;
    bool m_bFilterByDates = true;
    QVFC::LDate m_start, m_end; // the pickers' values

    // OK: takes the rows' ticks, the grouping and the dates (swapped when the end lies before
    // the start) into the options; answers the refusal's message, empty when accepted.
    std::string Accept();

private:
    Options m_options;
    std::vector<SRow> m_apps, m_cases, m_users;
};

// The user-tracking report: the options dialog over the repository's applications, cases and
// users (the given cases or users ticked, none for all), then the report on OK. False when
// nothing ran: no report services, a repository error (handed to the document) or Cancel.
bool RunUserTrackingReport(CAdminDoc& doc, const std::vector<QVFC::LIdent>& cases,
                           const std::vector<QVFC::LIdent>& users);
