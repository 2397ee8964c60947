#pragma once
// The content files of a load file's records (as the content processor made them) put into a
// case's content store, one portable exhibit per record, in the records' order: what the host of
// the load-file import does with the wizard's records before it writes their Document rows. It
// writes no row: it stores "<content folder>/<guid>.pex" (and, for a PEX record with OCR,
// the case's OCR file) and hands back each record's GUID, page count and image flag.
//
// A run records its intent first, in the journal "~loadfile-<hash of the load file's path>.loadfile"
// in the content folder: the load file, then one line per record before its content file is
// made (its index, the GUID it is stored under and a hash of its file names). The journal stays
// until the host says the records' rows are written (Finish): a run of the same load file after a
// kill, before or after Run's end, adopts it. A noted record is taken as made when its content
// file reads whole under the noted GUID and is this run's to take: a regular file of this user
// with one link, named by no row of the case, not already placed by this run, and for a PEX of
// its own GUID that GUID. One the killed run did not finish (nothing there) is made under the
// same GUID; for any other the line is not believed, the file is left as it is and the record is
// made anew. A target that was there before a record was noted is never noted, so it is refused
// as any import refuses it. A journal without the load-file line (a run killed in its first
// step) or naming another load file is taken over, its lines not believed.
// What a killed record left besides (staged files, temporary folders, a PEX import's journal) is
// taken back by the retry's creator and by the case's next open.
#include "exhibits/errors/CMultiErrMgr.h"
#include "fileutil/files/CIntentJournal.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataImportData;
class CKestrinDBContentFileCreator;
class IDataUtilityProgressInterface;

class CLoadFileContentImport {
public:
    struct SPlaced {
        bool ok = false;      // the record's content file is in the store
        bool adopted = false; // a killed run of this import had made it
        std::string guid;
        uint32_t pageCount = 0;
        bool isImage = false;
    };

    // The creator stays the caller's; the load file names the run (its path, made absolute).
    CLoadFileContentImport(CKestrinDBContentFileCreator& creator, const std::string& loadFile);

    // Makes the content file of every record: true when each was made or adopted. The reasons of
    // a record that was not are in the error collector; placed gets one entry per record. The
    // journal stays held for Finish; without Finish (the host's rows not all written) it is left
    // for the next run of the load file.
    bool Run(std::vector<CDataImportData>& records, std::vector<SPlaced>& placed, CMultiErrMgr& errors,
             IDataUtilityProgressInterface& progress);

    // The host has written the rows of the placed records: the import is whole and its journal goes.
    void Finish();

    // The run's journal in the creator's content folder.
    std::string JournalPath() const;

private:
    CKestrinDBContentFileCreator& m_creator;
    std::string m_strLoadFile;
    CIntentJournal m_journal;
};
