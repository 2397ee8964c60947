#pragma once
// The older project's Issues file: one record per issue (old number, name, colour), merged
// into the new case's issues; the caller gets which old number became which case issue.
#include "legacyimport/qvfiles/CAbstractQVFileParser.h"
#include "legacyimport/qvfiles/CNNameConverter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class CIssueMerger;

class CIssuesQVFileParser : public CAbstractQVFileParser {
public:
    // Issue names of the case are at most this long.
    static constexpr int kMaxIssueName = 125;
    static constexpr int32_t kDefaultColor = 0x0000FFFF;

    CIssuesQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain);
    ~CIssuesQVFileParser() override;

    // 4 when the file cannot be opened, the parse's code when not 0, else 0 when the merged
    // issues were written and 1 when not. issueMap: old issue number -> case issue id.
    int ParseFile(const std::string& path, std::map<uint32_t, uint32_t>& issueMap);
    int ParseLine(const std::string& line) override;

private:
    struct SIssueRecord {
        std::string name;
        int32_t color = kDefaultColor;
    };
    // The name cut to 125 characters, or the generator's next name when the case has that one.
    std::string UniqueName(const std::string& name);
    void CloseRecord();

    std::map<uint32_t, uint32_t>* m_pIssueMap = nullptr;
    CNNameConverter m_names;
    std::unique_ptr<SIssueRecord> m_pIssue;
    bool m_bInRecord = false;
    int32_t m_nOldNumber = -1;
    int m_nRecords = 0;
    int m_nHandedOn = 0;
    std::unique_ptr<CIssueMerger> m_pMerger;
    // The case's issue names before the import, folded to compare without regard to case.
    std::set<std::string> m_caseNames;
};
