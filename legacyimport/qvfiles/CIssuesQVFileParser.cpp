/*
 * Imports issues in two stages. While the file is parsed, ParseLine gathers one record at a time
 * and CloseRecord passes it to the merger; nothing is written to the case yet. ParseFile then
 * merges, writes the new issues and fills the caller's map. The case's names, read before parsing,
 * decide which incoming names need a suffix.
 */
#include "legacyimport/qvfiles/CIssuesQVFileParser.h"

#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/issues/CIssueDbWriter.h"
#include "kestrindb/issues/CIssueMerger.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/win/Windows1252.h"

#include <cstdlib>

namespace {

const char* const kStepText = "Importing Issues";

} // namespace

CIssuesQVFileParser::CIssuesQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain)
    : CAbstractQVFileParser(database, com, plain), m_pMerger(std::make_unique<CIssueMerger>())
{
}

CIssuesQVFileParser::~CIssuesQVFileParser() = default;

int CIssuesQVFileParser::ParseFile(const std::string& path, std::map<uint32_t, uint32_t>& issueMap)
{
    if (!Open(path))
        return eFileOpenError;
    // The count is taken before parsing because CloseRecord divides the weight by it.
    m_nRecords = CountRecords('i');
    // Cleared only once the file is open, so after an open error the caller's map is untouched.
    issueMap.clear();
    // The case's names, read once: nothing is stored while the file is read.
    m_caseNames.clear();
    if (IKestrinDB* database = ContentFaceOf(GetKestrinDB())) {
        CBasicIssueQuerySet issues(database);
        if (issues.Open(false) && issues.MoveFirst()) {
            do
                m_caseNames.insert(ado::FoldCase(issues.m_strName.str()));
            while (issues.MoveNext());
        }
    }
    m_pIssueMap = &issueMap;
    const int result = Parse();
    // A parse that fails ends here, before the merge, and no issue of the file is written.
    if (result != eQVParseSuccess)
        return result;
    m_pMerger->MergeIssues();
    IKestrinDB* database = ContentFaceOf(GetKestrinDB());
    if (!database)
        return eQVParseFailed;
    CIssueDbWriter writer;
    if (!writer.AddIssues(*database, m_pMerger->GetNewIssues()))
        return eQVParseFailed;
    // The map is filled only after the writer succeeded; after a failed write it stays empty.
    m_pMerger->GetNewIssueIdMap(issueMap);
    return eQVParseSuccess;
}

// With "Damages" in the case, an incoming "damages" becomes "damages~1". A taken name of 125
// characters keeps its first 123 and gets "~1", which makes 125 again.
std::string CIssuesQVFileParser::UniqueName(const std::string& name)
{
    m_names.Reset(false);
    m_names.SetMaxLength(kMaxIssueName);
    // The generator counts characters of the file's code page, one byte each.
    m_names.m_strBase = Utf8ToWindows1252(name);
    std::string candidate = Windows1252ToUtf8(m_names.GetNextName());
    // Compared as the name column compares, without regard to case.
    if (m_caseNames.count(ado::FoldCase(candidate)))
        candidate = Windows1252ToUtf8(m_names.GetNextName());
    return candidate;
}

void CIssuesQVFileParser::CloseRecord()
{
    // A record whose number is still -1 is dropped, yet it counts as a progress step below.
    if (m_nOldNumber != -1 && m_pIssue) {
        m_pMerger->AddIncomingIssue(static_cast<uint32_t>(m_nOldNumber), m_pIssue->name, m_pIssue->color);
        ++m_nHandedOn;
    }
    m_pIssue.reset();
    m_bInRecord = false;
    m_nOldNumber = -1;
    // Whole-number division: a weight of 100 over 30 records gives steps of 3, 90 in all. The test
    // keeps a count of 0 from being a divisor.
    Step(m_nRecords > 0 ? GetWeight() / m_nRecords : 0, kStepText);
}

int CIssuesQVFileParser::ParseLine(const std::string& line)
{
    if (line.empty() || line[0] != '\\' || IsContinuation())
        return 0;
    if (!m_bInRecord) {
        if (line.rfind("\\{=i", 0) == 0) {
            Step(0, kStepText);
            m_pIssue = std::make_unique<SIssueRecord>();
            m_nOldNumber = -1;
            m_bInRecord = true;
        }
        return 0;
    }
    if (line.rfind("\\}=i", 0) == 0) {
        CloseRecord();
    } else if (line.rfind("\\i=", 0) == 0) {
        m_nOldNumber = static_cast<int32_t>(std::strtol(line.c_str() + 3, nullptr, 10));
    } else if (line.rfind("\\t=", 0) == 0) {
        m_pIssue->name = UniqueName(line.substr(3));
    } else if (line.rfind("\\c=", 0) == 0) {
        std::vector<std::string> fields;
        SplitText(line.substr(3), fields);
        // A colour without exactly three fields is ignored and the record keeps the default.
        if (fields.size() == 3) {
            const auto byte = [](const std::string& f) {
                return static_cast<int32_t>(static_cast<uint8_t>(std::strtol(f.c_str(), nullptr, 10)));
            };
            // The first field is the lowest byte: 255, 128 and 0 give 255 + 32768 + 0 = 33023.
            // Each field is reduced to one byte first, so 256 counts as 0.
            m_pIssue->color = byte(fields[0]) + (byte(fields[1]) << 8) + (byte(fields[2]) << 16);
        }
    }
    return 0;
}
