#pragma once
// The older project's Xgroups file: each record a search group of transcripts, written as a
// group of the new case whose members are the case transcripts made from the listed old ones.
#include "legacyimport/qvfiles/CAbstractQVFileParser.h"
#include "legacyimport/qvfiles/QVFileTranscriptData.h"

#include <cstdint>
#include <string>
#include <vector>

class CXGroupsQVFileParser : public CAbstractQVFileParser {
public:
    static constexpr const char* kDefaultGroupName = "Quorvane Import Search";

    CXGroupsQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain);

    // 4 when the file cannot be opened, else the parse's code; a group that cannot be written
    // is passed over.
    int ParseFile(const std::string& path, const QVFileTranscriptList& transcripts);
    int ParseLine(const std::string& line) override;
    // The group row, then a member row for each listed number and each imported, active
    // transcript of that number.
    void WriteGroup();

private:
    void ClearRecord();

    const QVFileTranscriptList* m_pTranscripts = nullptr;
    int m_nRecords = 0;
    bool m_bInRecord = false;
    std::string m_strName;
    bool m_bNameGiven = false;
    std::vector<int32_t> m_numbers;
    bool m_bHasMembers = false;
};
