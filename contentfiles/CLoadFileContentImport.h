#pragma once
// The content files of a load file's records (as the content processor made them) put into a
// case's content store, one portable exhibit per record, in the records' order: what the host of
// the load-file import does with the wizard's records before it writes their Document rows. It
// writes no row: it stores "<content folder>/<guid>.pex" (and, for a PEX record with OCR,
// the case's OCR file) and hands back each record's GUID, page count and image flag.
//
// A run records its intent first, in the journal "~loadfile-<hash of the load file's path>.loadfile"
// in the content folder: the load file, then one line per record before its content file is
// made (its index, the GUID it is stored under and a hash of its file names). A run of the same
// load file after a kill adopts that journal: a record the killed run finished (its content file
// whole under the noted GUID) is taken as made, one it did not finish is made again under the
// same GUID, and the others are made anew. A target that was there before a record was noted
// is never noted, so it is refused as any import refuses it. The journal goes when a run ends.
// What a killed record left besides (staged files, temporary folders, a PEX import's journal) is
// taken back by the retry's creator and by the case's next open.
#include "exhibits/errors/CMultiErrMgr.h"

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
    // a record that was not are in the error collector; placed gets one entry per record.
    bool Run(std::vector<CDataImportData>& records, std::vector<SPlaced>& placed, CMultiErrMgr& errors,
             IDataUtilityProgressInterface& progress);

    // The run's journal in the creator's content folder.
    std::string JournalPath() const;

private:
    CKestrinDBContentFileCreator& m_creator;
    std::string m_strLoadFile;
};
