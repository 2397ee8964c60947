#pragma once
// The older project's transcripts list (Xscripts): one record per transcript with its number,
// name, date, page layout and comments, read into QVFileTranscriptData records.
#include "legacyimport/qvfiles/CAbstractQVFileParser.h"
#include "legacyimport/qvfiles/QVFileTranscriptData.h"

#include <memory>
#include <vector>

class CXscriptQVFileParser : public CAbstractQVFileParser {
public:
    CXscriptQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain);

    // Empties the list and appends a record per transcript. 4 when the file cannot be opened
    // (the list left as it was).
    int ParseFile(const std::string& path, QVFileTranscriptList& list);
    int ParseLine(const std::string& line) override;

private:
    QVFileTranscriptList* m_pList = nullptr;
    bool m_bInRecord = false;
    bool m_bInComments = false;
    QVFileTranscriptData* m_pRecord = nullptr;
    int m_nRecords = 0;
};
