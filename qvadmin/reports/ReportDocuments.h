#pragma once
// The report documents: each builder appends fixed fragments and formatted values to one text,
// whose element names, blanks and line breaks the style sheets read. Every value that is not
// a character-data section is escaped; the sections the repository wraps come split already.
//
// A builder's Build operations take the rows and only format; Process reads the rows through
// the document (user-interface thread), writes the file and answers whether a report was made.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/model/QvdbUser.h"
#include "repositorydb/model/QvdbWebSession.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CAdminDoc;

// The text and its file, common to the builders.
class CReportXmlBuilder {
public:
    virtual ~CReportXmlBuilder() = default;
    const std::string& Text() const { return m_text; }
    // The whole text written to the path (through a new file renamed over it); false, logged,
    // when it cannot be written: the path then keeps what it held.
    bool WriteFile(const std::string& path);
    // Whether the last WriteFile failed.
    bool WriteFailed() const { return m_bWriteFailed; }

protected:
    // The declaration and the style-sheet line naming "<sheet>.xsl".
    void AppendHeader(const char* sheet);
    std::string m_text;
    bool m_bWriteFailed = false;
};

// The access rights of one case ("CaseReport").
class CaseReportViewXML : public CReportXmlBuilder {
public:
    using QuarrelMultimap = std::multimap<QVFC::LIdent, QVDB::SQuarrelEntry, QVFC::LIdentCmp>;
    using UserMultimap = std::multimap<QVFC::LIdent, QVDB::SUserEntryEx, QVFC::LIdentCmp>;
    static constexpr const char* kName = "CaseReport";
    // A group's member names; false when the group no longer exists. May raise QVDB::Exception.
    using MemberReader = std::function<bool(const QVFC::LIdent& group, std::vector<std::string>& names)>;

    // "CaseReport_DoListGroupUsers" (default 1) under the program's settings key.
    void ReadSettings();
    void WriteHeader(bool offline);
    // Reads the case's relations through the document and appends its CASE element; nothing
    // without a document or when they cannot be read (both logged).
    void AddCase(CAdminDoc* doc, const QVFC::LIdent& caseIdent);
    void AddCase(const QVDB::SCaseEntry& entry, const QuarrelMultimap& groups, const UserMultimap& users,
                 const UserMultimap& offlineUsers, const UserMultimap& openUsers,
                 const std::vector<QVFC::LString>& categories, const MemberReader& members);
    void AddQuarrels(const QuarrelMultimap& groups, bool allGroups, const MemberReader& members);
    void AddUsers(const UserMultimap& users, bool allUsers);

    bool m_bShowGroupUsers = true;
};

// The users who hold cases offline ("OfflineCaseReport").
class COfflineCaseReportViewXML : public CReportXmlBuilder {
public:
    static constexpr const char* kName = "OfflineCaseReport";
    static constexpr const char* kNothing = "There are no offline cases.";
    bool Process(CAdminDoc* doc, const std::string& path);
    void Build(const std::vector<QVDB::SOfflineCaseEntry>& rows);
};

// The administrators' audit ("AuditReport").
class AuditCaseReportViewXML : public CReportXmlBuilder {
public:
    static constexpr const char* kName = "AuditReport";
    static constexpr const char* kNothing = "No Audit Report activity has been recorded.";
    bool Process(CAdminDoc* doc, const std::string& path);
    void Build(const std::vector<QVDB::SAdminAuditEntry>& rows);
};

// The tracked sessions ("UserTrackingReport"), by user or by case.
class CUserTrackingReportViewXML : public CReportXmlBuilder {
public:
    using Options = QVDB::IWebSessionFactory::SAuditSessionOptions;
    static constexpr const char* kName = "UserTrackingReport";
    static constexpr const char* kNothing = "No user tracking data is available with the given criteria.";
    bool Process(CAdminDoc* doc, const std::string& path, const Options& options);
    void Build(const std::vector<QVDB::SUserTrackingReport>& rows, bool byUser);
    // "1 day + 01:01:01", "2 days + 00:00:00", "00:00:59"; a close before the open is 00:00:00.
    static std::string Duration(int64_t seconds);
};

// The list of every cached case ("CaseList"), and its export through a style sheet.
class CaseListExportXML : public CReportXmlBuilder {
public:
    static constexpr const char* kName = "CaseList";
    enum EFilterType { eCsv = 1, eText = 2 };
    // The rows sorted by name, location, client-matter and comments, byte by byte.
    void Build(const std::vector<QVDB::SCaseEntry>& cases);
    // Builds from the document's case cache and writes the file; false (logged) without a
    // document or when it cannot be written.
    bool WriteXML(CAdminDoc* doc, const std::string& path);
    // The whole export: the XML in the user's report folder, then the target through
    // "CaseList-csv.xsl" or "CaseList-txt.xsl". A failure is shown in an error box.
    bool DoSave(CAdminDoc* doc, const std::string& target, int filterType);
    // The transform alone, with the error's text.
    bool SaveAs(const std::string& xmlPath, const std::string& target, int filterType, std::string& error);
};
