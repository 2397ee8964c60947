#pragma once
// The texts of the repository's exports, apart from the document that gathers them: the
// group/user list file that the list import reads back, the heading of an empty case list, and
// the repository report XML (users by case or cases by user).
//
// Every text is UTF-8. The list file's lines end in a carriage return and a line feed; the
// report is built with line feeds, which WriteTextFile stores as a carriage return and a line
// feed, as the text-mode files of the system always were.
#include "foundation/text/LString.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <string>
#include <vector>

// One USER line of the list file.
struct SListExportUser {
    QVFC::LString m_strUserName;
    QVFC::LString m_strIdentHex;       // lower-case hexadecimal
    QVFC::LString m_strLegacyGuid;
    QVFC::LString m_strLastName;
    QVFC::LString m_strFirstName;
    QVFC::LString m_strEncodedPassword; // the stored enciphered text
    QVFC::LString m_strUserType;       // the name of the user's type
    bool m_bAdministrator = false;      // "TM" "ADM"
    bool m_bCanReplicate = false;       // "TM" "CXR"
    bool m_bPowerEditor = false;        // "TM" "PED"
    char m_cState = 'A';                // the state letter: X cannot change the password, P must

    // Sets the three permission flags from the user's business permissions (codes compared
    // with regard to case).
    void SetPermissions(const std::vector<QVDB::SPermissionEntry>& permissions);
};

// One GROUP line: the group's name and its members' user names, in the order given.
struct SListExportGroup {
    QVFC::LString m_strName;
    std::vector<QVFC::LString> m_members;
};

class CListExportWriter {
public:
    // The two lines in front of the heading.
    static std::string VersionLines();
    static std::string HeadingLine();
    static std::string UserLine(const SListExportUser& user);
    static std::string GroupLine(const SListExportGroup& group);
    // The whole file of an export without cases.
    static std::string EmptyCaseList();
    // A text between double quotes, a double quote inside doubled, so that the reader gives it
    // back as it was.
    static std::string Quoted(const std::string& text);
};

// The repository report.
enum class RepositoryReportType { UsersByCase, CasesByUser };

struct SRepositoryReportOptions {
    RepositoryReportType m_type = RepositoryReportType::UsersByCase;
    bool m_bAssigned = true; // flag 0
    bool m_bOffline = true;  // flag 4
    bool m_bOpen = true;     // flag 2
};

class CRepositoryReportXml {
public:
    explicit CRepositoryReportXml(RepositoryReportType type);

    // The report's file name without extension: "CaseUserReport" or "UserCaseReport".
    static const char* FileName(RepositoryReportType type);
    // "&" as "&amp;", "<" as "&lt;", ">" as "&gt;"; nothing else changes.
    static std::string Escape(const std::string& text);

    // One case (or user) element holding its name; the related names follow until EndEntity.
    void BeginEntity(const std::string& name);
    // One child per name: USER, OLUSER, OUSER by case; CASE, OLCASE, OCASE by user.
    void AddAssigned(const std::vector<std::string>& names) { AddChildren(kAssigned, names); }
    void AddOffline(const std::vector<std::string>& names) { AddChildren(kOffline, names); }
    void AddOpen(const std::vector<std::string>& names) { AddChildren(kOpen, names); }
    void EndEntity();
    // The root's end tag; the text is then whole.
    void Finish();

    const std::string& Text() const { return m_text; }

private:
    enum Child { kAssigned, kOffline, kOpen };
    void AddChildren(Child child, const std::vector<std::string>& names);

    RepositoryReportType m_type;
    std::string m_text;
};

// A text file that an export writes: created (or emptied) at Open, each line feed of the text
// given to Write stored as a carriage return and a line feed when asked. With ownerOnly it is
// readable and writable by its owner alone from the start, also when it existed before. Every
// failure keeps the system's text in Error.
class CExportFile {
public:
    CExportFile() = default;
    ~CExportFile();
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    bool Open(const std::string& path, bool lineFeedsAsCrLf, bool ownerOnly);
    bool Write(const std::string& text);
    // False when any write failed or the file cannot be closed.
    bool Close();
    const std::string& Error() const { return m_strError; }

private:
    bool Fail();
    int m_fd = -1;
    bool m_bCrLf = false;
    bool m_bFailed = false;
    std::string m_strError;
};
