#pragma once
// The intent of one transcript import into a case, recorded before its first step: a journal
// "<id>.importing" in the case's content folder (a CIntentJournal) naming the import's source,
// its temporary file in this user's temporary folder and, before anything of it is made in the
// case, the GUID of the transcript it adds. The rest follows from the GUID: the transcript's
// working file "<guid>.ptx.~part", written whole before the record is committed and renamed to
// "<guid>.ptx" after it, and its video file.
//
// A journal that no running import holds is what a killed import left. The next import into
// the case finishes a transcript whose record was committed (its whole working file goes into
// place) and takes back the files of one whose record was not; either way the temporary file
// and the journal go. So a killed import never leaves a second record nor a file that no
// record names.
//
// Imports of one GUID into one case run one at a time: each holds the lock file
// "<guid>.ptx.lock" in the case's content folder from before it looks the GUID up until it
// ends, so the second finds the first one's transcript (or, if that one failed, makes it
// itself), and a sweep leaves alone the journal of a GUID whose import runs. The record is
// written under the database's own lock of the GUID as well (ClaimRecord), which reaches every
// machine writing the case database even where the share carries no file locks.
#include "fileutil/files/CDeferredSyncs.h"
#include "fileutil/files/CIntentJournal.h"
#include "fileutil/files/CLockFile.h"

#include <cstdint>
#include <string>
#include <vector>

class CKestrinDB;
class CTranscriptRecord;

class CTranscriptImportJournal {
public:
    // A killed import whose record was committed and which the sweep finished.
    struct SFinished {
        std::string source, stamp, guid;
    };
    enum class EFound { eAbsent, eFound, eFailed };

    // With deferred syncs the import runs inside a creation of the whole case whose own synced
    // journal takes it back after a crash of the machine: the journal's lines and the working
    // file only reach their files (which a kill leaves as written), and the transcript's file
    // goes to deferred once in place, for the creation to put on the disk before its last commit.
    explicit CTranscriptImportJournal(CKestrinDB& database, CDeferredSyncs* deferred = nullptr)
        : m_database(database), m_pDeferred(deferred)
    {
        m_journal.SetSynced(!deferred);
    }
    // An import that ends without End is taken back as End does it.
    ~CTranscriptImportJournal();
    CTranscriptImportJournal(const CTranscriptImportJournal&) = delete;
    CTranscriptImportJournal& operator=(const CTranscriptImportJournal&) = delete;

    // Finishes or takes back what the journals of killed imports into the case name; those it
    // finished go to finished. A journal whose transcript cannot be looked up stays.
    static void TakeBackBroken(CKestrinDB& database, std::vector<SFinished>& finished);
    // The transcript of the GUID in the case, with its id and record.
    static EFound FindTranscript(CKestrinDB& database, const std::string& guid, uint32_t* id,
                                 CTranscriptRecord* record = nullptr);
    // Inside the transaction that writes the transcript's record, before it writes: holds the
    // database's lock of the GUID until the transaction ends and looks the GUID up again, so
    // two writers of the GUID never both find it absent.
    static EFound ClaimRecord(CKestrinDB& database, const std::string& guid, uint32_t* id);
    // What tells a source apart from its later edits: its size and last-write time.
    static std::string StampOf(const std::string& source);

    // Makes the journal, naming the source; false when it cannot be made.
    bool Begin(const std::string& id, const std::string& source);
    // Names and then makes the empty temporary file "<prefix><id>.tmp" (owner-only) in this
    // user's temporary folder, named also by the journal "<file>.txtemp" beside it
    // (CTempFolder::kTranscriptTempSuffix) until the import ends; false when it cannot be named or
    // made.
    bool MakeTemp(const char* prefix, std::string& path);
    // Holds the lock of the GUID's imports into the case, waiting while another import of it
    // runs; held until End. False when the lock cannot be made.
    bool HoldTranscript(const std::string& guid);
    // Whether HoldTranscript had to wait for another import of the GUID: a transcript found
    // after that is the other import's.
    bool WaitedForAnother() const { return m_waited; }
    // Names the transcript of the GUID (holding its lock first when this import does not yet):
    // its working file, file and video file are this import's from now on until its record is
    // committed.
    bool NoteTranscript(const std::string& guid);
    // Names the transcript's video file before it is copied.
    bool NoteVideo(const std::string& path);
    // The working file as a copy of the file (owner-only, on disk).
    bool CopyToWorking(const std::string& from);
    // The working file another writer made, owner-only and on disk (with deferred syncs: in the
    // file, its sync left to the creation).
    bool SealWorking();
    // The record was committed: from now on the transcript's files are the case's.
    void Committed() { m_committed = true; }
    // After the commit: the whole working file renamed to the transcript's file (owner-only).
    bool PlaceFile();
    // The import is over: without a commit its working file and video file go, its temporary
    // file goes unless kept (for the person to look at), then the journal, and then the lock of
    // the GUID. A journal whose committed file could not be placed is left to the next import.
    void End(bool keepTemp = false);

    const std::string& GetTempPath() const { return m_temp; }
    const std::string& GetWorkingPath() const { return m_working; }

private:
    CKestrinDB& m_database;
    CDeferredSyncs* m_pDeferred;
    CIntentJournal m_journal;
    CIntentJournal m_tempJournal; // beside the temporary file, naming it by its own name
    CLockFile m_transcriptLock;
    std::string m_lockedGuid;
    std::string m_id, m_temp, m_working, m_final, m_video;
    bool m_tempMade = false, m_committed = false, m_placed = false, m_waited = false;
};
