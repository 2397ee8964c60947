#pragma once
// Turns the text import's failure reports for one listed transcript into the conversion's
// result: a failed stage clears the record's active flag and lets the conversion go on; the
// other kinds give the codes the converter reports. The last report decides.
#include "casedata/DataUtilityInterfaces.h"

#include <cstdint>
#include <string>

struct QVFileTranscriptData;

class CTranscriptQVFileInfo : public IKestrinDataErrorInterface {
public:
    explicit CTranscriptQVFileInfo(QVFileTranscriptData* record) : m_pRecord(record) {}

    // Kind 1 with a stage text clears the active flag (result 0); 2, 3 and 4 give 4, 5 and 6;
    // any other kind 0.
    void ReportError(int kind, std::string detail) override;
    int32_t GetResult() const { return m_nResult; }

private:
    int32_t m_nResult = 0;
    QVFileTranscriptData* m_pRecord;
};
