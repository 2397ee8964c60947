#pragma once
// The older project's case file: the case's name, client matter, creation date, comments and the
// format version. The converter reads it first and stops when the version is not accepted.
#include "legacyimport/qvfiles/CAbstractQVFileParser.h"
#include "platform/mfc/COleDateTime.h"

#include <string>

class CQVTCaseQVFileParser : public CAbstractQVFileParser {
public:
    // The format versions this import reads.
    static constexpr int kMinVersion = 5;
    static constexpr int kMaxVersion = 9;

    CQVTCaseQVFileParser(IProgressCX* com, IProgressCXMimic* plain);

    // Fills the outputs from the file; the optional ones only when given. 4 when the file cannot
    // be opened (nothing changed), 6 for a version outside 5 to 9, else the parse's code.
    int ParseFile(const std::string& path, std::string& caseName, std::string* clientMatter = nullptr,
                  COleDateTime* date = nullptr, std::string* comments = nullptr);
    int ParseLine(const std::string& line) override;

    // "%04d%02d%02d%02d%02d%02d", missing fields 1970-01-01 00:00:00; invalid unless the fields
    // make that date and time.
    static COleDateTime ParseCreationDate(const std::string& value);

private:
    bool m_bInComments = false;
    std::string* m_pCaseName = nullptr;
    std::string* m_pClientMatter = nullptr;
    COleDateTime* m_pDate = nullptr;
    std::string* m_pComments = nullptr;
};
