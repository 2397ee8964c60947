#pragma once
// The annotation file of one old transcript ("<number>.ano"): each record becomes an annotation
// of the case transcript converted from it, with its note, attachment, date, owner, issues and
// video times; quick marks outside records become quick-mark annotations. Old positions (lines
// counted from the start of the old text, and columns) are mapped onto the case transcript by
// an annotation synchronizer made for each file.
#include "foundation/text/LIdent.h"
#include "legacyimport/qvfiles/CAbstractQVFileParser.h"
#include "legacyimport/alignment/CQVtoZELCoordinateTranslator.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CAnnotationSynchronizer;
class CBasicAnnotationQuerySet;
class CKestrinUser;
class CTransaction;
struct SWrittenLines;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}

class CAnnotationQVFileParser : public CAbstractQVFileParser {
public:
    // The color of an issue that counts as none for the primary issue.
    static constexpr int32_t kNoPrimaryColor = 0x0000FFFF;

    using UserMap = std::map<QVFC::LIdent, uint32_t>;

    // results may be null.
    CAnnotationQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain,
                            ProcInfoMgmt::IProcessInformationMgr* results);
    ~CAnnotationQVFileParser() override;

    // 4 when the file cannot be opened, 1 when the case will not take annotations, else the
    // parse's code. issueMap: old issue number -> case issue id; fileName names the transcript
    // in messages; userMap (may be null): repository user -> case user; caseTranscriptLines (may
    // be null): the case transcript's lines as its import wrote them (see CAnnotationSynchronizer).
    int ParseFile(const std::string& path, const std::map<uint32_t, uint32_t>& issueMap, const std::string& fileName,
                  int linesPerPage, int firstPage, const std::string& oldTextPath,
                  const std::string& caseTranscriptPath, uint32_t caseTranscriptId, const CKestrinUser& user,
                  const UserMap* userMap, std::shared_ptr<const SWrittenLines> caseTranscriptLines = nullptr);
    int ParseLine(const std::string& line) override;
    // Writes the record just ended; 6 when the case will not take annotations, else 0.
    int HandleEndAnnotationSectionTag();
    // A quick mark at the old line that the value begins with; 6 as above, else 0.
    int AddQuickMark(const std::string& value);

private:
    struct SVideo {
        int32_t beginSource, begin, endSource, end;
    };

    // The annotation set for adding, opened at the first annotation of the file.
    CBasicAnnotationQuerySet* AnnotationSet();
    uint32_t OwnerOf(const std::optional<QVFC::LIdent>& ident) const;
    bool UserExists(uint32_t userId);
    int32_t PrimaryIssue(const std::vector<uint32_t>& issues);
    void LoadCaseIssues();
    // The note cut to the column's length, with its entry when it was longer.
    std::string FitNote(const std::string& note);
    void ReportFailedInsert();
    void AddEntry(const std::string& title, uint32_t type, const std::string& detail);
    void ResetRecord();

    ProcInfoMgmt::IProcessInformationMgr* m_pResults;
    CQVtoZELCoordinateTranslator m_translator;
    std::unique_ptr<CAnnotationSynchronizer> m_pSynchronizer;
    const std::map<uint32_t, uint32_t>* m_pIssueMap = nullptr;
    std::string m_strFileName;
    uint32_t m_nDefaultOwner = 0;
    uint32_t m_nTranscriptId = 0;
    const UserMap* m_pUserMap = nullptr;
    int m_nRecords = 0;

    // The record being read.
    bool m_bInRecord = false;
    bool m_bInNote = false;
    std::string m_strNote;
    std::string m_strAttachment;
    bool m_bAttachment = false;
    uint32_t m_nDate = 0;
    bool m_bDate = false;
    std::vector<uint32_t> m_issues;
    bool m_bHasIssues = false;
    int m_raw[4] = {0, 0, 0, 255};
    CTranscriptRange m_range;
    bool m_bPosition = false;
    std::optional<QVFC::LIdent> m_owner;
    std::optional<SVideo> m_video;

    // What one parse looks up once: the case's users and issues (id -> colour), the set that
    // adds the annotations and the transaction they are written in.
    std::unique_ptr<CBasicAnnotationQuerySet> m_pAnnotations;
    bool m_bAnnotationsFailed = false;
    std::set<uint32_t> m_knownUsers;
    std::set<uint32_t> m_missingUsers;
    std::map<uint32_t, int32_t> m_caseIssues;
    bool m_bIssuesLoaded = false;
    int m_nNoteSize = -1;
};
