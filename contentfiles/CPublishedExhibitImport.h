#pragma once
// The published exhibits of a case-data utility: a bundle exhibit's PEX built from its files
// through the document file creator, an existing PEX file taken in, each with its row of the
// Document table, its OCR file and its item event. Handed to a utility with
// CKestrinDataUtility::SetPublishedExhibitImport; it holds no state of its own.
//
// A case PEX that a bundle exhibit replaces is kept aside ("<pex>.~aside") until the new one
// is in place and put back when none is made; the intent journal "<pex>.replacing" is written
// first, and the next import of that GUID or the case's next open finishes what a killed one
// left (kestrindb/database/CaseLeftovers.h).
#include "casedata/IPublishedExhibitImport.h"
#include "kestrindb/database/CaseLeftovers.h"

#include <string>

class CPublishedExhibitImport : public IPublishedExhibitImport {
public:
    bool AddBundleExhibit(CKestrinDataUtility& utility, const std::vector<std::string>& files, CPexAuxData& exhibit,
                          uint32_t& exhibitId, bool ocr, const std::string& ocrPath, const char* transcriptGuid,
                          int page, int line) override;
    bool AddPortableExhibit(CKestrinDataUtility& utility, const std::string& pexPath, uint32_t& exhibitId) override;

    // The name of the replaced PEX while a bundle exhibit is rebuilt, and of its journal.
    static std::string AsidePath(const std::string& pex) { return CaseLeftovers::AsidePath(pex); }
    static std::string JournalPath(const std::string& pex) { return CaseLeftovers::ReplacingJournal(pex); }
    // What a killed rebuild of that PEX left: a new PEX in place wins, else the old one goes back.
    static void FinishKilledReplacement(const std::string& pex) { CaseLeftovers::FinishExhibitReplacement(pex); }
};
