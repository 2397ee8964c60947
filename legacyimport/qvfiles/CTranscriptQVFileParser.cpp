/*
 * Runs one text import through a utility object built for that call, with this object as its
 * progress sink and a CTranscriptQVFileInfo as its error sink. The error sink's result, not the
 * import's return value, decides whether the record is filled in and what the caller gets. The
 * lines budget carries over from one conversion to the next.
 */
#include "legacyimport/qvfiles/CTranscriptQVFileParser.h"

#include "casedata/CKestrinDataUtility.h"
#include "legacyimport/qvfiles/CTranscriptQVFileInfo.h"
#include "legacyimport/qvfiles/QVFileTranscriptData.h"
#include "transcripts/textimport/SWrittenLines.h"

CTranscriptQVFileParser::CTranscriptQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain)
    : CIProgressCXHandler(com, plain), m_pDatabase(database)
{
}

void CTranscriptQVFileParser::Step(int amount, const char* caption, const char* text)
{
    const char* shown = text ? text : caption;
    m_strLastText = shown ? shown : "";
    CIProgressCXHandler::Step(amount, m_strLastText.c_str());
}

void CTranscriptQVFileParser::Done()
{
    Finish("");
    Begin("", 0, 1000);
}

int CTranscriptQVFileParser::ConvertTranscript(const std::string& textPath, const std::string& logFolder,
                                               const std::string& /*caseName*/, QVFileTranscriptData& record,
                                               IExhibitCollection* exhibits, bool legacy)
{
    CKestrinDataUtility utility(m_pDatabase);
    utility.SetInterfaces(nullptr, this);
    utility.SetDeferredSyncs(m_pDeferredSyncs);
    CTranscriptQVFileInfo info(&record);
    std::string logPath = logFolder;
    if (!logPath.empty() && logPath.back() != '/' && logPath.back() != '\\')
        logPath += '/';
    logPath += kLogName;
    const std::string title = "Importing Transcript: " + record.m_strName;
    std::string transcriptPath, fileName;
    uint32_t transcriptId = 0;
    auto lines = m_nLinesBudget > 0 ? std::make_shared<SWrittenLines>() : nullptr;
    // The utility gets a bare pointer, null when nothing is to be kept; ownership stays here until
    // the record takes the lines.
    utility.KeepWrittenLines(lines.get());
    const bool added = utility.AddAsciiTranscript(textPath.c_str(), record.m_strName.c_str(), record.m_strDescription.c_str(),
                               record.m_nDate, record.m_nTime, transcriptPath, fileName, transcriptId,
                               record.m_nFirstPage, record.m_nLinesPerPage, logPath.c_str(), GetWeight(),
                               title.c_str(), exhibits, &info, legacy);
    // Dropped first, so a failed or over-budget import leaves no lines of an earlier one on the
    // record.
    record.m_pCaseTranscriptLines.reset();
    // A reported stage failure also gives 0, which is why keeping the lines depends on added as
    // well.
    if (info.GetResult() == 0) {
        record.m_strCaseTranscriptPath = transcriptPath;
        record.m_nCaseTranscriptId = transcriptId;
        record.m_strFileName = fileName;
        if (added && lines && lines->whole) {
            size_t bytes = 0;
            for (const auto& page : lines->pages)
                for (const std::string& text : page)
                    bytes += text.size() + sizeof text;
            if (bytes <= m_nLinesBudget) {
                m_nLinesBudget -= bytes;
                record.m_pCaseTranscriptLines = std::move(lines);
            } else {
                // Zero ends the keeping for good: later calls make no line store, even for a
                // transcript that would have fitted.
                m_nLinesBudget = 0;
            }
        }
    }
    return info.GetResult();
}
