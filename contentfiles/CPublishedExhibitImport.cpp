/*
 * Brings a published exhibit into a case, either by building a PEX from loose files or by storing
 * a finished PEX. Both roads find the exhibit's row by its GUID, fill it in memory, put the
 * content in place under that GUID, and only then write the row and queue an event for it. False
 * is returned only before any work starts, when there is no database or the given PEX does not
 * read. Later failures go to the utility's error list and still return true, so a caller tells
 * success by the exhibit id, which stays 0 until the row is written. The building road can also
 * throw, once it has put the case's files back in order.
 */
#include "contentfiles/CPublishedExhibitImport.h"

#include "casedata/CKestrinDataUtility.h"
#include "contentfiles/CDocumentFileCreator.h"
#include "contentfiles/ContentFileNames.h"
#include "exhibits/errors/CMultiErrMgr.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/files/CIntentJournal.h"
#include "fileutil/text/GuidText.h"
#include "images/ocr/COCRData.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/PubExhibitQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/Guid.h"
#include "platform/win/StepHook.h"
#include "wizard/loadfile/CDataImportData.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kContentType = CKestrinDataTypes::eDocument;

CString WriteDocumentText(const CString& name)
{
    CString text;
    text.Format("Unable to write document \"%s\" data to database.", name.GetString());
    return text;
}

// Whether a link stands at the name of a file the case keeps (the content layer refuses to write
// through it and removes it).
bool IsLinkAt(const std::string& path)
{
    // symlink_status looks at the link itself, so a link whose target is gone is found too. With
    // the error code a missing file gives false instead of an exception.
    std::error_code ec;
    return !path.empty() && fs::is_symlink(fs::symlink_status(path, ec));
}

// The refusal of a document whose file in the case was a link: the person learns which.
CString LinkRefusedText(const CString& name, const std::string& path)
{
    CString text = WriteDocumentText(name);
    text += CString((" A symbolic link stood in place of the case's file " + path +
                     " and was removed; nothing was written through it.").c_str());
    return text;
}

// year << 16 | month << 8 | day of a valid date, else 0.
int32_t PackedDate(bool has, const COleDateTime& date)
{
    // The time of day is dropped. 15 March 2021 gives 2021 << 16 | 3 << 8 | 15 = 0x07E5030F;
    // QueueExhibitEvent takes it apart again.
    if (!has || date.GetStatus() != COleDateTime::valid)
        return 0;
    return date.GetYear() << 16 | date.GetMonth() << 8 | date.GetDay();
}

void SetRowDate(CPubExhibitSuper& row, int32_t packed)
{
    // The valid flag is derived from the number, so the two columns cannot disagree: 0 is the one
    // value that means no date.
    row.m_nDate = packed;
    row.m_bDateValid = packed != 0 ? 1 : 0;
}

// Rows keep their GUIDs in lower case.
uint32_t ExistingId(CKestrinDB* db, const CString& guid)
{
    // Works on a copy, so the caller's GUID keeps its case. The 0 given back for no row is what
    // OpenRow and WriteRow take as the sign to insert.
    CString key = guid;
    key.MakeLower();
    CPubExhibitLookupByGUIDQuerySet set(ContentFaceOf(db), key);
    if (!set.Open(false) || !set.MoveFirst())
        return 0;
    return set.m_nId;
}

// The row of an existing exhibit, or a new row to insert.
bool OpenRow(CBasicPubExhibitByIdQuerySet& set, uint32_t existingId)
{
    // The id must be the one the set was constructed with. The row is reset here, so callers
    // assign its fields after this call, not before.
    if (existingId == 0) {
        if (!set.OpenForInsert())
            return false;
        set.ResetCurrentRecord();
        return true;
    }
    return set.Open(true) && set.MoveFirst();
}

bool WriteRow(CBasicPubExhibitByIdQuerySet& set, uint32_t existingId)
{
    // Counterpart of OpenRow and needs the same id: a row opened for insert is added, one opened
    // by id is updated.
    if (existingId != 0)
        return set.Update();
    if (!set.AddNew())
        return false;
    // The new row's id arrives in m_nObjectId. It is copied because the callers hand out m_nId as
    // the exhibit's id, and an id of 0 counts as a failed write.
    set.m_nId = set.m_nObjectId;
    return set.m_nId != 0;
}

void QueueExhibitEvent(CKestrinDataUtility& utility, int number, const CPubExhibitQuerySet& row)
{
    // Call this after WriteRow: the event carries m_nId, which a new row gets only there.
    CKestrinDataUtilityEvent event(CKestrinDataUtility::kEventClass, number, kContentType,
                                   static_cast<int32_t>(row.m_nId), row.m_strGUID);
    event.m_strText = row.m_strName;
    COleDateTime date;
    if (row.m_bDateValid && row.m_nDate != 0)
        date = COleDateTime(row.m_nDate >> 16, (row.m_nDate >> 8) & 0xFF, row.m_nDate & 0xFF, 0, 0, 0);
    else
        date.SetStatus(COleDateTime::invalid);
    event.m_dtDate = date;
    event.m_bFlag1 = false; // not realtime
    event.m_bFlag3 = row.m_bIsImage != 0;
    event.m_bFlag4 = row.m_bHasOCR != 0;
    event.m_strLast = row.m_strType;
    utility.QueueEvent(event);
}

void LogOcr(const char* format, const CString& guid)
{
    // The format must hold exactly one %s, since the GUID is the only argument passed.
    CXLogPPDebugF(format, guid.GetString());
}

// The collector's messages as one text, one a line.
std::string CollectorText(CMultiErrMgr& errors)
{
    // Gives an empty text when the collector holds no message; AddBundleExhibit then has no reason
    // to throw and reports through the utility instead.
    std::vector<CString> texts;
    errors.FormatTo(texts);
    std::string joined;
    for (const CString& text : texts)
        joined += (joined.empty() ? "" : "\n") + text.str();
    return joined;
}

bool OpensAsPex(const std::string& path)
{
    // Opening is not enough: the metadata must read as well. The reader is local, so it is gone
    // before the caller removes or renames files around this path.
    CReaderPEX reader;
    CPexAuxData data;
    return reader.Open(path.c_str()) && reader.ReadAuxData(&data, 0xFFFFFFFF);
}

} // namespace

bool CPublishedExhibitImport::AddBundleExhibit(CKestrinDataUtility& utility, const std::vector<std::string>& files,
                                               CPexAuxData& exhibit, uint32_t& exhibitId, bool ocr,
                                               const std::string& ocrPathIn, const char* transcriptGuid, int page,
                                               int line)
{
    // An exhibit without a GUID gets one, written back into the caller's object. The page and line
    // serve only the link to the transcript.
    CXLogPPDebug("bool CPublishedExhibitImport::AddBundleExhibit(CKestrinDataUtility&, "
                 "const std::vector<std::string>&, CPexAuxData&, uint32_t&, bool, const std::string&, const char*, int, int)");
    exhibitId = 0;
    CKestrinDB* db = utility.GetDatabase();
    if (!db)
        return false;
    const CString failed = WriteDocumentText(exhibit.m_strDescription);
    std::error_code ec;
    // A path that is no regular file only drops the ready-made OCR. The ocr flag stays as given
    // and still reaches the row and the creator's record.
    std::string ocrPath = ocrPathIn;
    if (ocr && !ocrPath.empty() && !fs::is_regular_file(ocrPath, ec))
        ocrPath.clear();

    uint32_t existingId = 0;
    if (exhibit.m_strGUID.IsEmpty()) {
        GUID fresh{};
        CoCreateGuid(&fresh);
        exhibit.m_strGUID = GuidText(fresh, true).c_str();
    } else {
        // The GUID names the exhibit's files: any other text is refused.
        if (!ContentFileNames::IsGuidText(exhibit.m_strGUID.str())) {
            CXLogPPDebugF("The exhibit GUID \"%s\" is not in the correct format.", exhibit.m_strGUID.GetString());
            utility.AddError(failed);
            return true;
        }
        existingId = ExistingId(db, exhibit.m_strGUID);
    }
    const CString guid = exhibit.m_strGUID;

    // The row is opened before any file of the case is touched, so a row that cannot be opened
    // leaves the content as it was.
    CBasicPubExhibitByIdQuerySet row(ContentFaceOf(db), existingId);
    if (!OpenRow(row, existingId)) {
        utility.AddError(failed);
        return true;
    }
    row.m_strGUID = guid;
    row.m_strName = exhibit.m_strName;
    row.m_strBeginBates = exhibit.m_strBatesStart;
    row.m_strEndBates = exhibit.m_strBatesEnd;
    row.m_strType = exhibit.m_strType;
    row.m_strAuthor = exhibit.m_strAuthor;
    row.m_strRecipient = exhibit.m_strRecipient;
    row.m_strCC = exhibit.m_strCC;
    row.m_strBCC = exhibit.m_strBCC;
    row.m_strCustodian = exhibit.m_strCustodian;
    row.m_bIsImage = exhibit.IsImage() ? 1 : 0;
    SetRowDate(row, PackedDate(exhibit.m_bHasDateTime, exhibit.m_dtDateTime));
    // A rebuild without OCR does not lower the flag of an existing row: a row at 1 stays at 1 with
    // ocr false, while a new row takes the value of ocr.
    if (existingId != 0 && row.m_bHasOCR) {
        LogOcr("Set OCR to true for %s", guid);
    } else {
        row.m_bHasOCR = ocr ? 1 : 0;
        CXLogPPDebugF("Set OCR to %s for %s", ocr ? "true" : "false", guid.GetString());
    }
    if (ocr && !ocrPath.empty()) {
        // The OCR file must open as this exhibit's data before it is stored. Failure here is no
        // error: the flag keeps the value it got above.
        COCRData data(ocrPath, guid.str());
        if (data.OpenFile(true) && db->PutFile(CKestrinDataTypes::eOCR, ocrPath, CContentId(guid.str()))) {
            row.m_bHasOCR = 1;
            LogOcr("Set OCR to true for %s", guid);
        }
    }

    // The case PEX of this GUID stays aside until the new one is in place.
    const std::string pex = db->GetContentPath(kContentType, guid.str());
    if (pex.empty()) {
        utility.AddError(failed);
        return true;
    }
    // Must come first: the aside name is made from the same PEX path, so an old exhibit that a
    // killed rebuild left there would be deleted by the remove below.
    FinishKilledReplacement(pex);
    CIntentJournal journal;
    const std::string aside = AsidePath(pex);
    // Noted before the rename, so a journal that could be written already names both paths when
    // the old PEX moves. Without a journal the rebuild goes on with a warning.
    if (!journal.Create(JournalPath(pex)) || !journal.Note("pex", pex) || !journal.Note("aside", aside))
        CXLogPPWarnF("No journal for the rebuild of %s: a kill would leave its old exhibit aside.", pex.c_str());
    StepHook::Reached("contentfiles.exhibit.journaled");
    // The link itself is looked at, so a symbolic link at this place does not count as an old
    // exhibit and is not moved aside.
    const bool hadOld = fs::is_regular_file(fs::symlink_status(pex, ec));
    if (hadOld) {
        fs::remove(aside, ec);
        // The rename sets the error code anew, so the check below judges the rename and not the
        // remove before it. When it fails the old PEX is still in its place and the journal can be
        // closed.
        fs::rename(pex, aside, ec);
        if (ec) {
            CXLogPPErrorF("Failed to keep the exhibit %s aside: %s", pex.c_str(), ec.message().c_str());
            journal.Finish();
            utility.AddError(failed);
            return true;
        }
    }
    StepHook::Reached("contentfiles.exhibit.aside");

    CDataImportData record;
    record.SetFileNames(files);
    record.SetOCR(ocr);
    record.SetTitle(exhibit.m_strName.str(), false);
    for (const auto& [key, note] : exhibit.m_mapNotes)
        record.AddItemNoteData(note.m_strText.str(), note.m_strAuthor.str(), note.m_dtCreated, note.m_dtModified);
    for (const CString& issue : exhibit.m_listDocLevelIssues)
        record.AddItemIssue(issue.str());
    for (const CPexItemDate& date : exhibit.m_listDates)
        record.AddItemDate(date.m_nType, date.m_dtDate, date.m_bTimeSet);
    record.SetBatesStart(exhibit.m_strBatesStart.str());
    record.SetBatesEnd(exhibit.m_strBatesEnd.str());
    record.SetType(exhibit.m_strType.str());
    record.SetAuthor(exhibit.m_strAuthor.str());
    record.SetTo(exhibit.m_strRecipient.str());
    record.SetCC(exhibit.m_strCC.str());
    record.SetBCC(exhibit.m_strBCC.str());
    record.SetCustodian(exhibit.m_strCustodian.str());
    // Changed on a copy, so the caller's exhibit keeps its date; the invalid status tells the
    // record that there is none.
    COleDateTime date = exhibit.m_dtDateTime;
    if (!exhibit.m_bHasDateTime)
        date.SetStatus(COleDateTime::invalid);
    record.SetDate(date);

    CDocumentFileCreator creator(db, 5);
    CMultiErrMgr errors;
    // Goes in as the GUID wanted and may come back as another one, which is compared after the
    // build. The creator also serves as its own progress interface in the call.
    std::string builtGuid = guid.str();
    uint32_t pageCount = 1;
    bool isImage = false;
    bool built = false;
    std::string reasons;
    // An exception is held back as text: leaving here would skip the steps that put the old PEX
    // back and close the journal. It is thrown further down, after them.
    try {
        built = creator.CreateContentFile(record, builtGuid, pageCount, isImage, errors, creator);
    } catch (...) {
        reasons = "The exhibit could not be built.";
    }
    if (!built && reasons.empty())
        reasons = CollectorText(errors);
    StepHook::Reached("contentfiles.exhibit.built");

    // A PEX file among the files brings its own GUID: one other than the exhibit's is not this
    // exhibit's content, and what it put into the case goes.
    if (built && CString(builtGuid.c_str()).CompareNoCase(guid.GetString()) != 0) {
        CXLogPPDebugF("The exhibit file of %s holds the exhibit %s.", guid.GetString(), builtGuid.c_str());
        fs::remove(db->GetContentPath(kContentType, builtGuid), ec);
        fs::remove(db->GetContentPath(CKestrinDataTypes::eOCR, builtGuid), ec);
        // Reasons were collected above only for a failed build, so they are empty here and this
        // case is not thrown below.
        built = false;
    }
    // The new PEX in place replaces the old one for good; without it the old one goes back.
    const bool made = fs::is_regular_file(fs::symlink_status(pex, ec)) && OpensAsPex(pex);
    // What lies at the PEX path decides, not the creator's answer. If a failed build left a broken
    // file there, that file is removed and the old exhibit renamed back over its place.
    if (made) {
        fs::remove(aside, ec);
    } else {
        fs::remove(pex, ec);
        if (hadOld)
            fs::rename(aside, pex, ec);
    }
    // Closed only once the files are in their final state, and before the throw, which would
    // otherwise skip it.
    journal.Finish();
    if (!built && !reasons.empty())
        ThrowCXExceptionFn(2, reasons.c_str(), __FILE__, __LINE__, "%s", "");
    if (!made) {
        CXLogPPDebugF("No exhibit was made for %s.", guid.GetString());
        utility.AddError(failed);
        return true;
    }

    // The stored file is read again because the row's page count is taken from its pages, not from
    // the count the creator gave.
    CReaderPEX reader;
    CPexAuxData stored;
    if (!reader.Open(pex.c_str()) || !reader.ReadAuxData(&stored, 0xFFFFFFFF)) {
        utility.AddError(failed);
        return true;
    }
    // Replaces the flag taken from the exhibit's metadata above with what the creator really
    // built.
    row.m_bIsImage = isImage ? 1 : 0;
    row.m_nNumImages = static_cast<int32_t>(stored.m_ppPages.size());
    // The row follows the content, so a kill between the two leaves a file without a new row
    // rather than a new row without its file.
    if (!WriteRow(row, existingId)) {
        utility.AddError(failed);
        return true;
    }
    StepHook::Reached("contentfiles.exhibit.row");
    // From here on the exhibit is in the case: a failed transcript link below adds an error but
    // leaves this id set.
    exhibitId = row.m_nId;
    CPubExhibitData data;
    data.m_nDocumentId = row.m_nId;
    data.m_strName = row.m_strName;
    data.m_strGuid = row.m_strGUID;

    // Only a new exhibit is linked. A null GUID means no link and goes on to the event; an empty
    // one ends here, before the event is queued.
    if (existingId == 0 && transcriptGuid) {
        if (!*transcriptGuid)
            return true;
        CString lowered(transcriptGuid);
        lowered.MakeLower();
        if (!utility.AddExhibitMarkedEntry(lowered.GetString(), page, line, data)) {
            CString text;
            text.Format("Unable to create document link to transcript \"%s.\"", lowered.GetString());
            utility.AddError(text);
            return true;
        }
    }
    QueueExhibitEvent(utility, CKestrinDataUtility::kItemAdded, row);
    return true;
}

bool CPublishedExhibitImport::AddPortableExhibit(CKestrinDataUtility& utility, const std::string& pexPath,
                                                 uint32_t& exhibitId)
{
    CXLogPPDebug("bool CPublishedExhibitImport::AddPortableExhibit(CKestrinDataUtility&, const std::string&, "
                 "uint32_t&)");
    exhibitId = 0;
    std::error_code ec;
    CKestrinDB* db = utility.GetDatabase();
    if (!db || !fs::is_regular_file(pexPath, ec))
        return false;
    // The PEX is opened and its metadata read before anything in the case changes, so an
    // unreadable file is turned away with false and no error entry.
    CReaderPEX reader;
    if (!reader.Open(pexPath.c_str()))
        return false;
    CPexAuxData aux;
    if (!reader.ReadAuxData(&aux, 0xFFFFFFFF))
        return false;
    const CString failed = WriteDocumentText(aux.m_strName);
    const CString guid = aux.m_strGUID;
    // The GUID names the exhibit's files: any other text is refused.
    if (!ContentFileNames::IsGuidText(guid.str())) {
        CXLogPPDebugF("File \"%s\" is not in the correct format.", pexPath.c_str());
        utility.AddError(failed);
        return true;
    }
    const uint32_t existingId = ExistingId(db, guid);
    CBasicPubExhibitByIdQuerySet row(ContentFaceOf(db), existingId);
    if (!OpenRow(row, existingId)) {
        utility.AddError(failed);
        return true;
    }
    const bool isNew = existingId == 0;
    // Kept apart because the row's flag is rewritten below, while the later branches still depend
    // on what it was before.
    const bool hadOcr = !isNew && row.m_bHasOCR;
    if (hadOcr) {
        LogOcr("Set OCR to true for %s", guid);
    } else {
        // An existing row keeps its own name, dates and other metadata; the PEX fills them only
        // for a new one.
        if (isNew) {
            row.m_strName = aux.m_strName;
            row.m_strAuthor = aux.m_strAuthor;
            row.m_strBeginBates = aux.m_strBatesStart;
            row.m_strEndBates = aux.m_strBatesEnd;
            row.m_strRecipient = aux.m_strRecipient;
            row.m_strCC = aux.m_strCC;
            row.m_strBCC = aux.m_strBCC;
            row.m_strCustodian = aux.m_strCustodian;
            row.m_strType = aux.m_strType;
            row.m_strGUID = guid;
            SetRowDate(row, PackedDate(aux.m_bHasDateTime, aux.m_dtDateTime));
            row.m_bIsImage = aux.IsImage() ? 1 : 0;
        }
        // Only a first value: the OCR steps below settle it, so a PEX that claims OCR but yields
        // none ends at 0.
        row.m_bHasOCR = aux.m_bHasOcr ? 1 : 0;
        LogOcr(aux.m_bHasOcr ? "Set OCR to true for %s" : "Set OCR to false for %s", guid);
    }

    const std::string caseOcr = utility.GetOcrFolder() + "/" + guid.str() + ".xml";
    CString extracted;
    // OCR brought by the PEX sets the flag to 1 once it is copied into the case. If the copy
    // fails, a row that had OCR keeps its flag and any other row gets 0.
    if (reader.GetOcrFile(extracted)) {
        bool copied = false;
        if (fs::is_regular_file(extracted.str(), ec)) {
            COCRData data(extracted.str(), guid.str());
            if (data.OpenFile(true)) {
                const std::string folder = utility.GetOcrFolder();
                if (!fs::is_directory(folder, ec))
                    fs::create_directory(folder, ec);
                if (db->CopyFile(extracted.str(), caseOcr)) {
                    row.m_bHasOCR = 1;
                    copied = true;
                    LogOcr("Set OCR to true for %s", guid);
                }
            }
        }
        fs::remove(extracted.str(), ec); // the extracted copy never stays
        if (!copied && (isNew || !hadOcr)) {
            row.m_bHasOCR = 0;
            LogOcr("Set OCR to false for %s", guid);
        }
    } else if (hadOcr) {
        // The PEX brings no OCR, so the old flag is checked against the case's own OCR file and
        // falls to 0 when that file is gone.
        const bool present = fs::exists(caseOcr, ec);
        row.m_bHasOCR = present ? 1 : 0;
        CXLogPPDebugF("Set OCR to %s for %s", present ? "true" : "false", guid.GetString());
    } else {
        row.m_bHasOCR = 0;
        LogOcr("Set OCR to False for %s", guid);
    }
    if (isNew)
        row.m_nNumImages = static_cast<int32_t>(aux.m_ppPages.size());

    const std::string target = db->GetContentPath(kContentType, guid.str());
    // Asked before the store call, because the link is removed during it and could not be told
    // afterwards.
    const bool linkAtTarget = IsLinkAt(target);
    // Content goes in before the row is written; when it is refused, neither the row nor the
    // exhibit id is set.
    if (!db->PutFile(kContentType, pexPath, CContentId(guid.str()))) {
        utility.AddError(linkAtTarget ? LinkRefusedText(aux.m_strName, target) : failed);
        return true;
    }
    StepHook::Reached("contentfiles.portable.stored");
    if (!WriteRow(row, existingId)) {
        utility.AddError(failed);
        return true;
    }
    exhibitId = row.m_nId;
    if (isNew)
        utility.NoteAddedExhibit(row.m_strGUID.str());
    // Listeners are told whether the exhibit is new or replaced the content of an existing row.
    // The event needs the id, so it follows the write.
    QueueExhibitEvent(utility, isNew ? CKestrinDataUtility::kItemAdded : CKestrinDataUtility::kItemUpdated, row);
    return true;
}
