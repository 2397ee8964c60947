/*
 * Carries one transcript import through steps that can be undone, and cleans up after imports that
 * were cut short. Begin writes the journal, MakeTemp, NoteTranscript and NoteVideo add names to it
 * ahead of the files, and once Committed is called PlaceFile renames the working file to its final
 * name and End clears the rest. TakeBackBroken makes the same choices from a leftover journal
 * alone, taking the presence of the record in the database as the proof of a commit. Both sides
 * use one lock file per GUID, so a sweep and a running import don't touch the same files.
 */
#include "casedata/CTranscriptImportJournal.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "fileutil/files/FileCopyPrimitives.h"
#include "fileutil/files/TempFile.h"
#include "fileutil/text/GuidText.h"
#include "fileutil/files/XFileSys.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/WinHandle.h"
#include "transcripts/auxdata/CRawTXFile.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kJournalSuffix = ".importing";
// The lock of one GUID's imports, beside the journals.
constexpr const char* kLockSuffix = ".ptx.lock";
// The database's lock of one GUID's record writes: this key and the GUID's first 32 bits.
constexpr int32_t kRecordLockKey = 0x54584744;
constexpr int kGuidField = 1;
// IsImportTemp accepts only these beginnings, so a temporary file made by MakeTemp with a prefix
// not listed here would be left behind by the sweep.
constexpr const char* kTempPrefixes[] = {"~qv", "~Ks"};
// What the transcript extraction writes beside its target until it renames it onto it.
constexpr const char* kExtractionInfix = ".~txtmp-";

// An absent file is no error here: fs::remove then returns false with ec clear, and an empty path
// is skipped. Callers can therefore pass the names of files that were never made.
void RemoveQuietly(const std::string& path)
{
    std::error_code ec;
    if (!path.empty() && !fs::remove(path, ec) && ec)
        CXLogPPErrorF("Unable to delete %s: %s", path.c_str(), ec.message().c_str());
}

bool IsFile(const std::string& path)
{
    // symlink_status looks at the link itself, so a symbolic link doesn't count as a file even
    // when it points at one.
    std::error_code ec;
    return !path.empty() && fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

// A GUID as the imports write it: 36 characters, lower case.
bool IsLowerGuidText(const std::string& text)
{
    // Parsing and writing the GUID back must give the same text, so upper case or other accepted
    // spellings fail. The text becomes part of file names and lock names, where two spellings of
    // one GUID would be two different locks.
    GUID guid{};
    return TextToGuid(text.c_str(), &guid) && GuidText(guid, true) == text;
}

bool IsFileOf(const std::string& path, const std::string& folder, const std::string& name)
{
    // Compares the text of the paths without touching the disk: "/a/./b/x" lies in "/a/b". A
    // trailing slash on folder would make the comparison fail, which is why IsImportTemp passes
    // the temporary path through parent_path first.
    const fs::path p(path);
    return p.filename() == name && p.parent_path().lexically_normal() == fs::path(folder).lexically_normal();
}

// A temporary file of a transcript import, directly in this user's temporary folder.
bool IsImportTemp(const std::string& path)
{
    const fs::path p(path);
    const std::string name = p.filename().string();
    bool prefixed = false;
    for (const char* prefix : kTempPrefixes)
        prefixed = prefixed || name.rfind(prefix, 0) == 0;
    // Prefix and ".tmp" take 3 + 4 = 7 characters, so more than 7 demands at least one character
    // of id between them: "~qv.tmp" is refused, "~qv1.tmp" passes.
    return prefixed && name.size() > 7 && name.compare(name.size() - 4, 4, ".tmp") == 0 &&
           IsFileOf(path, fs::path(XFileSys::GetTempPath()).parent_path().string(), name);
}

// The temporary file and what an extraction into it left beside it.
void RemoveTemp(const std::string& path)
{
    RemoveQuietly(path);
    const fs::path p(path);
    const std::string partial = p.filename().string() + kExtractionInfix;
    std::error_code error;
    // The rest of a partial file's name isn't known, so the folder is searched for names that
    // begin with it. An error while listing ends the search.
    for (fs::directory_iterator it(p.parent_path(), error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(partial, 0) == 0)
            RemoveQuietly(it->path().string());
}

std::string LockPath(const std::string& folder, const std::string& guid)
{
    return folder + "/" + guid + kLockSuffix;
}

// On disk before a record names it (its writer made it as a content file); unsynced, only there.
bool SealFile(const std::string& path, bool synced = true)
{
    // O_NOFOLLOW makes the open fail on a symbolic link, so a link put in the file's place is not
    // accepted as the file.
    WinFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return fd.Valid() && (!synced || ::fsync(fd.Get()) == 0);
}

} // namespace

CTranscriptImportJournal::EFound CTranscriptImportJournal::FindTranscript(CKestrinDB& database,
                                                                          const std::string& guid, uint32_t* id,
                                                                          CTranscriptRecord* record)
{
    CTranscriptQuerySet set(ContentFaceOf(&database), CString(guid.c_str()), CTranscriptQuerySet::RowArgs(),
                            CTranscriptQuerySet::eAll, kGuidField, rkTextEquals);
    // A query that fails must stay distinct from one without rows: TakeBackBroken deletes the
    // transcript's files on eAbsent but leaves everything alone on eFailed.
    if (!set.Open(false))
        return EFound::eFailed;
    if (!set.MoveFirst())
        return EFound::eAbsent;
    if (id)
        *id = set.GetObjectId();
    if (record && set.GetCurrentItem())
        *record = *set.GetCurrentItem();
    return EFound::eFound;
}

CTranscriptImportJournal::EFound CTranscriptImportJournal::ClaimRecord(CKestrinDB& database, const std::string& guid,
                                                                        uint32_t* id)
{
    if (!IsLowerGuidText(guid))
        return EFound::eFailed;
    // The first 8 hex digits fill 32 bits and are converted through uint32_t, so "ffffffff"
    // becomes -1. GUIDs that share these digits share a lock, which costs a wait but no
    // correctness. The check above also keeps stoul from throwing.
    const auto high = static_cast<int32_t>(static_cast<uint32_t>(std::stoul(guid.substr(0, 8), nullptr, 16)));
    const std::string lock = database.GetDialect().TransactionLock(kRecordLockKey, high);
    _variant_t ignored;
    // When the dialect gives an empty lock statement, nothing is executed and the lookup follows
    // directly.
    if (!lock.empty() && !database.ExecuteScalar(lock, {}, ignored)) {
        CXLogPPErrorF("The transcript %s could not be locked in the case database", guid.c_str());
        return EFound::eFailed;
    }
    // The lookup has to come after the lock; done earlier, another writer could add the record
    // between the answer and this import's write.
    return FindTranscript(database, guid, id);
}

std::string CTranscriptImportJournal::StampOf(const std::string& source)
{
    struct stat status {};
    if (::stat(source.c_str(), &status) != 0)
        return {};
    // The nanoseconds are not padded, so 5 ns after second 100 in a file of 20 bytes reads "20
    // 100.5". Stamps are therefore to be compared as text, not as numbers. A source that can't be
    // examined gives an empty stamp.
    return std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec);
}

void CTranscriptImportJournal::TakeBackBroken(CKestrinDB& database, std::vector<SFinished>& finished)
{
    const std::string folder = database.GetCaseFolder();
    if (folder.empty())
        return;
    for (const std::string& path : CIntentJournal::Find(folder, kJournalSuffix)) {
        CIntentJournal journal;
        if (!journal.Adopt(path))
            continue;
        const std::string guid = journal.Value("transcript");
        // Stays false when the journal holds no valid GUID; then only the temporary files and the
        // journal itself are dealt with.
        bool committed = false;
        // The files of a GUID whose import runs are that import's.
        CLockFile lock;
        // Tries the lock without blocking, since waiting would hold up the whole sweep for as long
        // as the other import runs. Once taken, it is kept to the end of this pass of the loop.
        if (IsLowerGuidText(guid) && !lock.Hold(LockPath(folder, guid), FileLockWait::Try)) {
            CXLogPPInfoF("The broken-off transcript import %s is left: an import of its transcript runs", path.c_str());
            continue;
        }
        if (IsLowerGuidText(guid)) {
            const EFound found = FindTranscript(database, guid, nullptr);
            if (found == EFound::eFailed) {
                CXLogPPErrorF("The broken-off transcript import %s is left: its transcript cannot be looked up",
                              path.c_str());
                continue;
            }
            committed = found == EFound::eFound;
            const std::string final = database.GetTranscriptPath(guid, false);
            const std::string working = CRawTXFile::WorkingPath(final.c_str());
            // If the final file is already there, it is kept and the working file is removed below
            // instead of replacing it.
            if (committed && IsFile(working) && !IsFile(final)) {
                // The working file was whole before the record was committed.
                std::error_code ec;
                SealFile(working);
                fs::rename(working, final, ec);
                // On a failed rename both the working file and the journal stay, so a later sweep
                // can try again.
                if (ec) {
                    CXLogPPErrorF("The transcript %s could not be put into place: %s", final.c_str(),
                                  ec.message().c_str());
                    continue;
                }
            }
            // After a successful rename this finds nothing to remove. The next line applies
            // WorkingPath to the working file's own name, for what a writer of that file may have
            // left.
            RemoveQuietly(working);
            RemoveQuietly(CRawTXFile::WorkingPath(working.c_str()));
            if (!committed) {
                // No record names the GUID: nothing of the transcript stays.
                RemoveQuietly(final);
                // Only this case's own video file of the GUID: the journal lies in a folder
                // others may write to, so a name it gives elsewhere is left alone.
                const std::string ownVideo = fs::path(database.GetVideoPath(guid)).parent_path().string();
                for (const std::string& video : journal.Values("video")) {
                    if (IsFileOf(video, ownVideo, guid + ".xml"))
                        RemoveQuietly(video);
                    else
                        CXLogPPWarnF("The broken-off transcript import %s names the video file %s, which is not "
                                     "this case's: left alone",
                                     path.c_str(), video.c_str());
                }
            }
        }
        // Temporary files go whether or not the record was committed. Each name is checked first,
        // because it comes from a journal in a folder others may write to.
        for (const std::string& temp : journal.Values("temp"))
            if (IsImportTemp(temp)) {
                RemoveTemp(temp);
                CIntentJournal named;
                // The temporary file's own journal is ended only after the file is removed, so a
                // kill in between still leaves the file named.
                if (named.Adopt(temp + CTempFolder::kTranscriptTempSuffix))
                    named.Finish();
            }
        CXLogPPWarnF("%s the broken-off transcript import %s", committed ? "Finished" : "Took back", path.c_str());
        if (committed)
            finished.push_back({journal.Value("source"), journal.Value("stamp"), guid});
        // The journal goes last: a kill anywhere above leaves it for the next sweep, which can
        // repeat the steps because removing an absent file does no harm.
        journal.Finish();
    }
    // Those of imports killed before they named their GUID.
    CLockFile::RemoveAbandoned(folder, kLockSuffix);
}

CTranscriptImportJournal::~CTranscriptImportJournal()
{
    // After a completed End the journal is no longer held, so nothing is done twice.
    if (m_journal.IsHeld())
        End();
}

bool CTranscriptImportJournal::Begin(const std::string& id, const std::string& source)
{
    const std::string folder = m_database.GetCaseFolder();
    m_id = id;
    if (folder.empty() || !m_journal.Create(folder + "/" + id + kJournalSuffix) ||
        !m_journal.Note("source", source) || !m_journal.Note("stamp", StampOf(source))) {
        CXLogPPErrorF("Unable to record the import of %s in the case folder %s", source.c_str(), folder.c_str());
        // A journal that was created but couldn't take its first lines is ended at once, so no
        // sweep meets it half written.
        if (m_journal.IsHeld())
            m_journal.Finish();
        return false;
    }
    return true;
}

bool CTranscriptImportJournal::MakeTemp(const char* prefix, std::string& path)
{
    const std::string folder = XFileSys::GetTempPath();
    // The folder is joined without a separator, so GetTempPath has to end in one. With prefix
    // "~qv" and id "42" the file is "~qv42.tmp" and its own journal "~qv42.tmp.txtemp".
    const std::string temp = folder + prefix + m_id + ".tmp";
    // The file is named by a journal of its own in the temporary folder as well: a killed
    // import's case journal may go with its case (a case import taken back), and the file is
    // case content that must not stay there for good (CTempFolder::RemoveAbandoned).
    m_tempJournal.SetSynced(!m_pDeferred);
    if (folder.empty() || !m_tempJournal.Create(temp + CTempFolder::kTranscriptTempSuffix) ||
        !m_journal.Note("temp", temp)) {
        if (m_tempJournal.IsHeld())
            m_tempJournal.Finish();
        return false;
    }
    m_temp = temp;
    // O_EXCL keeps an existing file of this name from being taken over. If the open fails,
    // m_tempMade stays false and End won't delete a file this import didn't make.
    WinFd fd(ContentFile::Open(m_temp, O_WRONLY | O_EXCL | O_NOFOLLOW));
    m_tempMade = fd.Valid();
    path = m_temp;
    return m_tempMade;
}

bool CTranscriptImportJournal::HoldTranscript(const std::string& guid)
{
    // Lets NoteTranscript call this again after the import has already locked the GUID for its
    // lookup.
    if (m_transcriptLock.IsHeld() && m_lockedGuid == guid)
        return true;
    const std::string folder = m_database.GetCaseFolder();
    if (folder.empty() || !IsLowerGuidText(guid))
        return false;
    const std::string path = LockPath(folder, guid);
    // The first attempt doesn't block, only to learn whether another import is in the way;
    // m_waited records that and is not reset.
    if (!m_transcriptLock.Hold(path, FileLockWait::Try)) {
        CXLogPPInfoF("Waiting for another import of the transcript %s into the case", guid.c_str());
        m_waited = true;
        if (!m_transcriptLock.Hold(path, FileLockWait::Block)) {
            CXLogPPErrorF("Unable to lock the import of the transcript %s: %s", guid.c_str(), path.c_str());
            return false;
        }
    }
    m_lockedGuid = guid;
    return true;
}

bool CTranscriptImportJournal::NoteTranscript(const std::string& guid)
{
    if (!HoldTranscript(guid) || !m_journal.Note("transcript", guid))
        return false;
    // The paths are set only once the GUID is locked and journaled. Until then they are empty, and
    // End removes nothing in the case.
    m_final = m_database.GetTranscriptPath(guid, false);
    m_working = CRawTXFile::WorkingPath(m_final.c_str());
    return true;
}

bool CTranscriptImportJournal::NoteVideo(const std::string& path)
{
    if (!m_journal.Note("video", path))
        return false;
    // Remembered only after the journal has the name, so End doesn't delete a video file that was
    // never noted.
    m_video = path;
    return true;
}

bool CTranscriptImportJournal::CopyToWorking(const std::string& from)
{
    // CopyFileNoReplace won't overwrite, so a leftover working file has to go first. Before
    // NoteTranscript the path is empty and the copy is refused.
    RemoveQuietly(m_working);
    return !m_working.empty() && CopyFileNoReplace(from, m_working) && SealWorking();
}

bool CTranscriptImportJournal::SealWorking()
{
    return !m_working.empty() && SealFile(m_working, !m_pDeferred);
}

bool CTranscriptImportJournal::PlaceFile()
{
    std::error_code ec;
    // Without a commit the rename is skipped, because it would put a file into place that no
    // record names.
    if (m_committed && !m_working.empty())
        fs::rename(m_working, m_final, ec);
    m_placed = m_committed && !m_working.empty() && !ec;
    // The final name is handed over, not the working name, which no longer exists after the
    // rename.
    if (m_placed && m_pDeferred)
        m_pDeferred->Add(m_final);
    if (ec)
        CXLogPPErrorF("The transcript could not be moved into the case: %s", ec.message().c_str());
    return m_placed;
}

void CTranscriptImportJournal::End(bool keepTemp)
{
    // The final file needs no removal here: PlaceFile creates it only after a commit.
    if (!m_committed) {
        RemoveQuietly(m_working);
        if (!m_working.empty())
            RemoveQuietly(CRawTXFile::WorkingPath(m_working.c_str()));
        RemoveQuietly(m_video);
    }
    if (m_tempMade && !keepTemp)
        RemoveTemp(m_temp);
    m_tempMade = false;
    // Removed or kept on purpose (for the person to look at): either way no leftover.
    if (m_tempJournal.IsHeld())
        m_tempJournal.Finish();
    // Release lets go of the journal but leaves it in place. The next sweep then finds the record
    // and the working file and does the rename itself. This also covers a commit after which
    // PlaceFile was never called.
    if (m_committed && !m_placed)
        m_journal.Release();
    else if (m_journal.IsHeld())
        m_journal.Finish();
    // The lock is released last; earlier, a waiting import of the same GUID could start making the
    // very files being removed above.
    m_transcriptLock.Release();
    m_lockedGuid.clear();
}
