#pragma once
// Hands one old text transcript to the case-data utility's text import with the values of its
// listed record, relays that import's progress and answers what its failure reports decide.
#include "casedata/DataUtilityInterfaces.h"
#include "legacyimport/qvfiles/CIProgressCXHandler.h"

#include <cstddef>
#include <string>

class CDeferredSyncs;
class CKestrinDB;
class IExhibitCollection;
struct QVFileTranscriptData;

class CTranscriptQVFileParser : public CIProgressCXHandler, public IDataUtilityProgressInterface {
public:
    static constexpr const char* kLogName = "txcvrtlg.txt";

    CTranscriptQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain);

    // Imports textPath into the case with the record's name, description, date, time and page
    // layout, the conversion log in logFolder. On success (0) the record takes the case
    // transcript's path, id and file name; else 4, 5 or 6 (see CTranscriptQVFileInfo). The case
    // name is not read. legacy is passed on to the text import.
    int ConvertTranscript(const std::string& textPath, const std::string& logFolder, const std::string& caseName,
                          QVFileTranscriptData& record, IExhibitCollection* exhibits, bool legacy);

    // The conversion's creation puts the transcripts' files on the disk once before its last
    // commit (CKestrinDataUtility::SetDeferredSyncs); null syncs each import's.
    void SetDeferredSyncs(CDeferredSyncs* deferred) { m_pDeferredSyncs = deferred; }
    // Records take their new transcript's lines (m_pCaseTranscriptLines) until the lines kept
    // reach budget bytes of text in all; later ones are read from their files. 0 keeps none.
    void KeepCaseTranscriptLines(size_t budget) { m_nLinesBudget = budget; }

    void SetValues(int, int, int, int) override {}
    // Keeps the text and steps by the amount with it.
    void Step(int amount, const char* caption, const char* text) override;
    // Finishes and begins the progress again over 0 to 1000.
    void Done() override;

    const std::string& GetLastText() const { return m_strLastText; }

private:
    using CIProgressCXHandler::Step;

    CKestrinDB* m_pDatabase;
    CDeferredSyncs* m_pDeferredSyncs = nullptr;
    size_t m_nLinesBudget = 0;
    std::string m_strLastText = "Importing Transcript: ";
};
