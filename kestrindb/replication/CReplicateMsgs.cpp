/*
 * Builds the report texts of replication: a public builder composes a sentence from labels, names
 * and ids, sends it to the log and hands it back to the caller. Most builders end in one of two
 * helpers, Plain for a sentence that stands alone and WithDetails for one with a bracketed id
 * part, which joins the returned text from a given verbosity on. The verbosity is the state the
 * builders share: it is read from the registry at the first query, cached in an atomic and guarded
 * by a mutex while it is being filled or reset. The profile key therefore has to be set before the
 * first builder that asks for the level.
 */
#include "kestrindb/replication/CReplicateMsgs.h"

#include "kestrindb/core/KestrinDataTypes.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/resources/Resources.h"
#include "platform/win/MsFormat.h"

#include <atomic>
#include <cstdarg>
#include <initializer_list>
#include <mutex>
#include <string>

namespace KestrinReplication {

namespace {

// The two leading spaces separate a details part from whatever it is appended to, so callers add
// no separator of their own.
constexpr const char* kOpen = "  <<";
constexpr const char* kClose = ">>";

// Guards g_profileKey and the writes to g_level. Reading g_level needs no lock because it is
// atomic.
std::mutex g_levelLock;
// -1 until read.
std::atomic<int> g_level{-1};
// Path below HKEY_CURRENT_USER without a trailing backslash, as ReadLevel appends a section that
// begins with one. Empty means that no application has given its key.
std::string g_profileKey;

// Turns a null pointer into empty text. Appending or assigning a null char pointer to a
// std::string is undefined, as is a null for %s in standard formatting, so caller-supplied texts
// go through here first.
const char* S(const char* text)
{
    return text ? text : "";
}

// Ids are shown as the signed numbers the stored rows hold.
int Id(uint32_t value)
{
    // The bits stay the same and only the reading changes: 4294967295 is shown as -1. The int
    // result also matches the %d places it is formatted into.
    return static_cast<int>(value);
}

// Texts are handed to the log as data, never as a format.
void Log(int level, const CString& text)
{
    // Names and paths inside the text may contain a percent sign, so the text is passed as an
    // argument of its own and not joined into a format.
    CXLOG_REPORT(level, text.str());
}

// For events without a separate id part: the log and the caller get the same text, whatever the
// verbosity.
CString Plain(const CString& message, int level)
{
    Log(level, message);
    return message;
}

// Logs the sentence and its details as two entries, each at its own level, then appends the
// details to the returned copy if the verbosity reaches fromVerbosity. With fromVerbosity 2, a
// level of 1 returns the bare sentence and a level of 2 returns the sentence plus its ids; the log
// entries are the same in both cases.
CString WithDetails(CString message, int level, const CString& details, int detailLevel, int fromVerbosity)
{
    // Logging comes before the append, otherwise the ids would appear twice in the log at higher
    // verbosity.
    Log(level, message);
    Log(detailLevel, details);
    if (CReplicateMsgs::ReplicationVerbosityLevel() >= fromVerbosity)
        message += details;
    return message;
}

// Ids 5 and 9 give "  << OldId: 5 NewId: 9 >>", with the leading spaces coming from kOpen.
CString OldNew(uint32_t oldId, uint32_t newId)
{
    return FormatString("%s OldId: %d NewId: %d %s", kOpen, Id(oldId), Id(newId), kClose);
}

// A string of the table with its "%s" places filled in order; the values are data.
CString Resource(unsigned id, std::initializer_list<const char*> values = {})
{
    std::string text;
    // A missing string gives an empty result after an error line naming its id. The callers pass
    // that empty text on to Plain, so it is logged and returned like any other.
    if (!LoadResourceString(id, text)) {
        CXLogPPErrorF("CReplicateMsgs: the string resource %u is missing", id);
        return CString();
    }
    std::string out;
    auto value = values.begin();
    // The scan runs over the template and not over the output, so a "%s" inside an inserted value
    // stays as it is. Other percent sequences are copied unchanged, and the length check keeps a
    // percent sign at the very end from being read past.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            // With fewer values than places, the remaining places vanish from the text; surplus
            // values are ignored. The template "%s in %s" with the single value "A" becomes "A in
            // ".
            if (value != values.end())
                out += S(*value++);
            // Steps over the 's' of the place; the loop's own increment steps over the percent
            // sign.
            ++i;
        } else {
            out += text[i];
        }
    }
    return CString(out);
}

// Has to agree with GetAnnotTypeLabel: "quick mark" and "designation" take "a", while any other
// value is labelled "annotation" and takes "an". A new label there needs its article here.
const char* Article(int annotType)
{
    return annotType == CReplicateMsgs::eQuickMark || annotType == CReplicateMsgs::eDesignation ? "a" : "an";
}

// Reads the setting from the registry and returns a value from 0 to 3, with 1 as the fallback for
// each failure. The caller must hold g_levelLock, because g_profileKey is read here.
int ReadLevel()
{
    if (g_profileKey.empty()) {
        CXLogPPError("ReplicationVerbosityLevel - no app");
        return 1;
    }
    // The key "Software\Demo" leads to the section "Software\Demo\Settings\Replication".
    const std::string section = g_profileKey + "\\Settings\\Replication";
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, section.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return 1;
    RegKeyHandle key(raw);
    // The size passed in is that of a DWORD, so longer data makes the query fail instead of
    // overrunning the variable. Shorter or equally long data of another type is turned down by the
    // REG_DWORD test.
    DWORD value = 1, type = 0, size = sizeof value;
    if (RegQueryValueExA(key.Get(), "VerbosityLevel", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return 1;
    // A stored value above the int range turns negative here and so falls under the same range
    // test: 0xFFFFFFFF becomes -1 and gives 1, just as 4 does. A negative result must not leave
    // this function, since the cache uses it to mean "not read".
    const int level = static_cast<int>(value);
    return level < 0 || level > 3 ? 1 : level;
}

} // namespace

// Stores the key but leaves a cached level alone. If the level has been queried before, the new
// key takes effect after ResetReplicationVerbosityLevel.
void CReplicateMsgs::SetApplicationProfileKey(const char* key)
{
    std::lock_guard<std::mutex> lock(g_levelLock);
    g_profileKey = S(key);
}

int CReplicateMsgs::ReplicationVerbosityLevel()
{
    // Fast path without the lock: once a level is cached, message builders on several threads do
    // not wait for each other.
    int level = g_level.load();
    if (level >= 0)
        return level;
    std::lock_guard<std::mutex> lock(g_levelLock);
    // Checked again under the lock, because another thread may have filled the cache between the
    // first load and the locking. This keeps waiting threads from repeating the registry read and
    // its error line.
    level = g_level.load();
    if (level < 0) {
        // Runs with g_levelLock held. The mutex is not recursive, so nothing called from ReadLevel
        // may query the level or set the key. A fallback of 1 is cached like a real setting and
        // stays until a reset.
        level = ReadLevel();
        g_level.store(level);
    }
    return level;
}

void CReplicateMsgs::ResetReplicationVerbosityLevel()
{
    // The lock makes a reset wait for a read in progress. Without it, that read could store its
    // old level after the -1 and undo the reset.
    std::lock_guard<std::mutex> lock(g_levelLock);
    g_level.store(-1);
}

CString CReplicateMsgs::GetTypeLabel(int type, const char* suffix)
{
    // The number is cast without a range check, so what an unknown type yields is up to ToString;
    // an empty name is dealt with below.
    CString label = ESmartKestrinDataTypes::ToString(static_cast<CKestrinDataTypes::DataType>(type));
    label += S(suffix);
    // Tested after the suffix is added, so an empty name with a suffix returns the suffix alone
    // and the replacement text appears when both are empty. No space is put between name and
    // suffix; a suffix that needs one must bring it.
    if (label.IsEmpty())
        label = "Unknown Type Label";
    return label;
}

CString CReplicateMsgs::GetAnnotTypeLabel(int annotType)
{
    switch (annotType) {
    case eQuickMark:
        return "quick mark";
    case eDesignation:
        return "designation";
    // Takes eAnnotation and any value outside the enum, so the label is never empty.
    default:
        return "annotation";
    }
}

// ---- added, changed, merged ----

CString CReplicateMsgs::GetInsertNewContent(int type, const char* name, uint32_t oldId, uint32_t newId,
                                            const char* suffix)
{
    // The label is a temporary that lives until the end of the full expression, so the pointer
    // from GetString stays valid while FormatString uses it. Taking the pointer into a variable
    // first and formatting in a later statement would leave it dangling.
    return WithDetails(FormatString("New %s named '%s' successfully replicated to the network.",
                                    GetTypeLabel(type, suffix).GetString(), S(name)),
                       CXLOG_DEBUG, OldNew(oldId, newId), CXLOG_DEBUG, 2);
}

CString CReplicateMsgs::GetInsertNewContentNoTitle(int type, uint32_t oldId, uint32_t newId, const char* suffix)
{
    // For items without a title: the sentence names just the kind, so in the returned text the
    // item can be told apart by its ids from verbosity 2 on.
    return WithDetails(FormatString("New %s successfully replicated to the network.",
                                    GetTypeLabel(type, suffix).GetString()),
                       CXLOG_DEBUG, OldNew(oldId, newId), CXLOG_DEBUG, 2);
}

CString CReplicateMsgs::GetInsertNewAnnotation(const char* content, const char* location, uint32_t oldId,
                                               uint32_t newId, int annotType)
{
    return WithDetails(
        FormatString("New %s in content named '%s' at location %s successfully replicated to the network.",
                     GetAnnotTypeLabel(annotType).GetString(), S(content), S(location)),
        CXLOG_DEBUG, OldNew(oldId, newId), CXLOG_DEBUG, 2);
}

CString CReplicateMsgs::GetInsertNewAnnotationVideo(const char* content, const char* time, uint32_t oldId,
                                                    uint32_t newId, int type)
{
    // The kind comes from the data type through GetTypeLabel and not from an annotation type as in
    // GetInsertNewAnnotation. A caller must not pass an EAnnotType value here, which would compile
    // but be looked up as a data type.
    return WithDetails(FormatString("New %s in content named '%s' at time %s successfully replicated to the network.",
                                    GetTypeLabel(type).GetString(), S(content), S(time)),
                       CXLOG_DEBUG, OldNew(oldId, newId), CXLOG_DEBUG, 2);
}

CString CReplicateMsgs::GetUpdatedContent(int type, const char* name, uint32_t oldId, uint32_t newId,
                                          const char* suffix)
{
    // The sentence carries the name alone; the kind of item is moved into the details. At
    // verbosity 1 the caller therefore sees no type, while the log has it in the second entry.
    return WithDetails(FormatString("'%s' successfully replicated to the network.", S(name)), CXLOG_DEBUG,
                       FormatString("%s %s OldId: %d NewId: %d %s", kOpen, GetTypeLabel(type, suffix).GetString(),
                                    Id(oldId), Id(newId), kClose),
                       CXLOG_DEBUG, 2);
}

CString CReplicateMsgs::GetUpdatedContentGuid(int type, const char* name, uint32_t oldId, uint32_t newId,
                                              const char* guid, const char* suffix)
{
    // Builds on the id version, which has already logged two entries and added the ids from
    // verbosity 2 on. The GUID follows as a third entry and joins the text from 3 on, so level 2
    // shows ids without a GUID and level 3 shows both, each in its own brackets.
    CString text = GetUpdatedContent(type, name, oldId, newId, suffix);
    const CString details = FormatString("%s %s %s", kOpen, S(guid), kClose);
    Log(CXLOG_DEBUG, details);
    if (ReplicationVerbosityLevel() >= 3)
        text += details;
    return text;
}

CString CReplicateMsgs::GetUpdatedAnnotation(int type, const char* content, const char* location, uint32_t oldId,
                                             uint32_t newId, int annotType)
{
    // Two kinds are involved: annotType names the annotation and type names the content that holds
    // it.
    return WithDetails(
        FormatString("Updated %s in %s named '%s' at location %s was successfully replicated to the network.",
                     GetAnnotTypeLabel(annotType).GetString(), GetTypeLabel(type).GetString(), S(content), S(location)),
        CXLOG_DEBUG, OldNew(oldId, newId), CXLOG_DEBUG, 2);
}

CString CReplicateMsgs::GetUpdateContentMsgOpenFormat(int type, const char* suffix)
{
    return Plain(FormatString("Updated %s.", GetTypeLabel(type, suffix).GetString()), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetIssueMerged(const char* name, uint32_t oldId, uint32_t newId)
{
    return WithDetails(FormatString("The new issue named '%s' was successfully merged with an existing online issue.",
                                    S(name)),
                       CXLOG_DEBUG, OldNew(oldId, newId), CXLOG_DEBUG, 2);
}

CString CReplicateMsgs::GetAnnotationMerged(const char* content, const char* location, int annotType)
{
    // Kept in a variable because the sentence uses it twice, the second time behind its article,
    // as in "was merged with a quick mark".
    const CString kind = GetAnnotTypeLabel(annotType);
    return Plain(
        FormatString("The %s created offline in content named %s at location %s was merged with %s %s in the online "
                     "case.",
                     kind.GetString(), S(content), S(location), Article(annotType), kind.GetString()),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetAddedFullTextSource(uint32_t, uint32_t)
{
    return Plain(Resource(2017), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetInsertNewCustomPropertyData(const char* item, const char* property)
{
    // The property fills the first place of the string and the item the second, the reverse of the
    // parameter order. An edited or translated string has to keep its places in this order, since
    // they are filled by position.
    return Plain(Resource(2006, {property, item}), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetInsertNewCustomPropertyEntry(const char* list, const char* data)
{
    // As with the property data, the order is turned round: data first, then list.
    return Plain(Resource(2007, {data, list}), CXLOG_DEBUG);
}

// ---- deleted ----

CString CReplicateMsgs::GetDeleteContent(int type, uint32_t id, const char* suffix)
{
    // The id is part of the sentence itself and is therefore returned at any verbosity.
    return Plain(FormatString("Deleted %s [%d].", GetTypeLabel(type, suffix).GetString(), Id(id)), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetDeletedContentWithName(int type, const char* name, uint32_t, const char* suffix)
{
    return Plain(FormatString("While working offline '%s' was deleted. Deleted this %s from the online case as well.",
                              S(name), GetTypeLabel(type, suffix).GetString()),
                 CXLOG_DEBUG);
}

CString CReplicateMsgs::GetDeleteAnnotation(int type, const char* content, const char* location, uint32_t oldId,
                                            uint32_t newId, int annotType)
{
    // The bare display name here: no suffix and no replacement of an empty one.
    return WithDetails(FormatString("The %s in %s named '%s' at location %s successfully deleted in the online case.",
                                    GetAnnotTypeLabel(annotType).GetString(),
                                    ESmartKestrinDataTypes::ToString(static_cast<CKestrinDataTypes::DataType>(type)),
                                    S(content), S(location)),
                       CXLOG_DEBUG, OldNew(oldId, newId), CXLOG_DEBUG, 2);
}

CString CReplicateMsgs::GetDeleteFullTextSrc(uint32_t, uint32_t)
{
    return Plain(Resource(2019), CXLOG_DEBUG);
}

// ---- skipped or in conflict ----

CString CReplicateMsgs::GetAlreadyFoundOnline(int type, const char* name, uint32_t oldId, const char* guid,
                                              const char* suffix)
{
    // The sentence is logged at debug level but its ids as a warning, so a log limited to warnings
    // holds the id entry without the sentence. The suffix shows up twice, joined to the label and
    // again after "Additional:".
    return WithDetails(FormatString("The offline %s named '%s' exists in the online case. Skipping import.",
                                    GetTypeLabel(type, suffix).GetString(), S(name)),
                       CXLOG_DEBUG,
                       FormatString("%s OldId: %d GUID: %s Additional: %s %s", kOpen, Id(oldId), S(guid), S(suffix),
                                    kClose),
                       CXLOG_WARN, 2);
}

CString CReplicateMsgs::GetAlreadyFoundOnlineMsgWithContentID(int typeA, int typeB, const char* nameA,
                                                              const char* nameB, uint32_t primeId, uint32_t secondId)
{
    // typeA belongs to nameA and primeId, typeB to nameB and secondId. The A item is the one
    // reported as existing; the B item tells what it belongs to.
    return WithDetails(
        FormatString("The %s named '%s' for the %s named '%s' exists in the online case. Skipping import.",
                     GetTypeLabel(typeA).GetString(), S(nameA), GetTypeLabel(typeB).GetString(), S(nameB)),
        CXLOG_DEBUG, FormatString("%s OldPrimeId: %d OldSecondId: %d  %s", kOpen, Id(primeId), Id(secondId), kClose),
        CXLOG_WARN, 2);
}

CString CReplicateMsgs::GetUpdateNotFoundOnline(int type, const char* name, uint32_t id)
{
    const CString label = GetTypeLabel(type);
    return WithDetails(
        FormatString("The updated %s named '%s' does not exist in the online case. Someone working online may "
                     "have deleted it.Skipping import of the %s.",
                     label.GetString(), S(name), label.GetString()),
        CXLOG_DEBUG, FormatString("%s OldId: %d %s", kOpen, Id(id), kClose), CXLOG_WARN, 2);
}

CString CReplicateMsgs::GetUpdateNotFoundOnlineGuid(int type, const char* name, uint32_t id, const char* guid)
{
    // The call logs its sentence and id first; the GUID is a further warning. Unlike in
    // GetUpdatedContentGuid, the GUID joins the text from verbosity 2 on, together with the id.
    CString text = GetUpdateNotFoundOnline(type, name, id);
    const CString details = FormatString("%s GUID: %s %s", kOpen, S(guid), kClose);
    Log(CXLOG_WARN, details);
    if (ReplicationVerbosityLevel() >= 2)
        text += details;
    return text;
}

CString CReplicateMsgs::GetContentLocked(int type, const char* name, uint32_t id)
{
    // Here the sentence is the warning and the id is mere information, the reverse of the
    // skipped-import messages above.
    return WithDetails(FormatString("The %s named '%s' is currently locked by another user. ",
                                    GetTypeLabel(type).GetString(), S(name)),
                       CXLOG_WARN, FormatString("%s OldID: %d %s", kOpen, Id(id), kClose), CXLOG_INFO, 2);
}

CString CReplicateMsgs::GetDiscardCustomPropertyData(const char* item, const char* property)
{
    // Property first, then item, to match the places in the string, as in
    // GetInsertNewCustomPropertyData.
    return Plain(Resource(2008, {property, item}), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetOverlappingTxSummaries()
{
    return Plain("Overlapping Transcript Summaries are not allowed.", CXLOG_WARN);
}

CString CReplicateMsgs::GetAnnotMergeIncomplete(const char* content, const char* location, int annotType)
{
    const CString kind = GetAnnotTypeLabel(annotType);
    return Plain(
        FormatString("The %s in content named %s at location %s could not be completely merged with %s %s in the "
                     "destination case.",
                     kind.GetString(), S(content), S(location), Article(annotType), kind.GetString()),
        CXLOG_ERROR);
}

// Returns two texts through its parameters: a short message and a detail that begins with that
// message and adds a possible reason. Neither depends on the verbosity.
void CReplicateMsgs::GetAnnotPrimeIssueChanged(const char* content, const char* location, CString& message,
                                               CString& detail, int annotType)
{
    message = FormatString("The %s in content named %s at location %s may display with a different color.",
                           GetAnnotTypeLabel(annotType).GetString(), S(content), S(location));
    detail = FormatString(
        "%s\r\nA possible reason for the change:\r\nSomeone working online may have deleted the existing issue "
        "which defined the previous color.",
        message.GetString());
    // One entry is enough, because the detail already contains the message.
    Log(CXLOG_DEBUG, detail);
}

CString CReplicateMsgs::FailedToMergeSmartTag(uint32_t offTagId, uint32_t onTagId, uint32_t offContentId,
                                              uint32_t onContentId, int type, const char* name)
{
    // The parameters are ordered tag, tag, content, content, but the details pair them by side.
    // Offline tag 3, online tag 8, offline content 12 and online content 40 give "OffId: 3/12
    // OnId: 8/40".
    return WithDetails(FormatString("A smart tag could not be merged with an existing smart tag in a %s named '%s'.",
                                    GetTypeLabel(type).GetString(), S(name)),
                       CXLOG_DEBUG,
                       FormatString("%s Smart Tag/Content OffId: %d/%d OnId: %d/%d %s", kOpen, Id(offTagId),
                                    Id(offContentId), Id(onTagId), Id(onContentId), kClose),
                       CXLOG_ERROR, 2);
}

// ---- not read, saved, updated or deleted ----

CString CReplicateMsgs::GetRepInfoAddList(int type, const char* suffix)
{
    // In "%ss" the second s is literal text that forms the plural: the label "issue" gives
    // "issues". The letter follows the suffix too, so a suffix has to read well with an s behind
    // it. The delete and update versions below work the same way.
    return Plain(FormatString("Unable to tell if any %ss were added while working offline.",
                              GetTypeLabel(type, suffix).GetString()),
                 CXLOG_ERROR);
}

CString CReplicateMsgs::GetRepInfoDeleteList(int type, const char* suffix)
{
    return Plain(FormatString("Unable to tell if any %ss were deleted while working offline.",
                              GetTypeLabel(type, suffix).GetString()),
                 CXLOG_ERROR);
}

CString CReplicateMsgs::GetRepInfoUpdateList(int type, const char* suffix)
{
    return Plain(FormatString("Unable to tell if any %ss were updated while working offline.",
                              GetTypeLabel(type, suffix).GetString()),
                 CXLOG_ERROR);
}

CString CReplicateMsgs::GetUnableReadFromOffline(int type, const char* suffix)
{
    return Plain(FormatString("Unable to read %s from offline case.", GetTypeLabel(type, suffix).GetString()),
                 CXLOG_ERROR);
}

CString CReplicateMsgs::GetUnableReadFromOnline(int type, const char* suffix)
{
    return Plain(FormatString("Unable to read %s from online case.", GetTypeLabel(type, suffix).GetString()),
                 CXLOG_ERROR);
}

CString CReplicateMsgs::GetUnableToSaveOnLine(int type, const char* name, const char* suffix)
{
    return Plain(FormatString("Unable to save the %s named '%s' to the online case.",
                              GetTypeLabel(type, suffix).GetString(), S(name)),
                 CXLOG_ERROR);
}

CString CReplicateMsgs::GetUnableToSaveAnnotOnLine(const char* content, const char* location, int annotType)
{
    return Plain(FormatString("Unable to save the %s in content named '%s' at location %s to the online case.",
                              GetAnnotTypeLabel(annotType).GetString(), S(content), S(location)),
                 CXLOG_ERROR);
}

CString CReplicateMsgs::GetUnableToSaveAnnotation(int type, const char* content, const char* page, uint32_t oldAnnoId,
                                                  int annotType)
{
    // Follows the rule of WithDetails by hand, as its entries are written with CXLogPP and not
    // through Log: both texts are logged apart, then the id is appended from verbosity 2 on.
    const CString label = GetTypeLabel(type);
    CString text =
        FormatString("The %s at page %s in the %s '%s' could not be saved; it is most likely that an online user has "
                     "deleted the annotated %s in the online case.",
                     GetAnnotTypeLabel(annotType).GetString(), S(page), label.GetString(), S(content),
                     label.GetString());
    const CString details = FormatString("%s OldAnnoID: %d %s", kOpen, Id(oldAnnoId), kClose);
    // The two lines go to the log bare, without the source position.
    if (CXLogEnabled(CXLOG_INFO)) {
        CXLogPP(CXLOG_INFO, text.GetString());
        CXLogPP(CXLOG_INFO, details.GetString());
    }
    // Stands outside the log check, so the returned text depends on the verbosity alone and not on
    // whether the info level is being logged.
    if (ReplicationVerbosityLevel() >= 2)
        text += details;
    return text;
}

CString CReplicateMsgs::GetUnableToSaveDefaultAutoTagColor()
{
    return Plain("Unable to save the default auto tag color in the online case.", CXLOG_ERROR);
}

CString CReplicateMsgs::GetUnableToSaveFullTextSrc(uint32_t, uint32_t)
{
    return Plain(Resource(2020), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetUnableToUpdateContent(int type, const char* name)
{
    // The name is used twice, in the brackets and as the thing that was deleted; the kind appears
    // in the brackets alone.
    return Plain(FormatString("Content [%s: %s] could not be updated; most likely an online user has deleted the %s.",
                              GetTypeLabel(type).GetString(), S(name), S(name)),
                 CXLOG_DEBUG);
}

CString CReplicateMsgs::GetUnableToUpdateAnnotation(int type, const char* content, const char* page, int annotType)
{
    const CString kind = GetAnnotTypeLabel(annotType), label = GetTypeLabel(type);
    // The closing words name the content first and the annotation second, since the loss of either
    // can explain the failure.
    return Plain(
        FormatString("The %s at page %s in the %s '%s' could not be updated; most likely an online user has deleted "
                     "the %s or the %s.",
                     kind.GetString(), S(page), label.GetString(), S(content), label.GetString(), kind.GetString()),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetUnableToUpdateWordIndex(int type, uint32_t id)
{
    // The sentence already shows the id at any verbosity. The details repeat it as NewId, marking
    // it as the online record's id, and put it into the log at error level.
    return WithDetails(FormatString("Unable to update the word index for the %s with id %d in the online case.",
                                    GetTypeLabel(type).GetString(), Id(id)),
                       CXLOG_DEBUG, FormatString("%s NewId: %d %s", kOpen, Id(id), kClose), CXLOG_ERROR, 2);
}

CString CReplicateMsgs::GetGroupUnableToUpdate(const char* guid)
{
    const CString text = FormatString("Unable to update content group membership: GUID id: %s", S(guid));
    // The log entry gets the function name in front, while the caller receives the sentence
    // without it. The GUID is part of the sentence, so no verbosity check applies.
    Log(CXLOG_ERROR, CString("CReplicateMsgs::GetGroupUnableToUpdate: ") + text);
    return text;
}

CString CReplicateMsgs::GetUnableToDeleteContent(int type, uint32_t id)
{
    // The version for items known by id alone, which puts the id into the sentence. The overload
    // below names the item and leaves the id to the details.
    return WithDetails(FormatString("Unable to delete the %s with id %d from the online case.",
                                    GetTypeLabel(type).GetString(), Id(id)),
                       CXLOG_DEBUG, FormatString("%s OldId: %d %s", kOpen, Id(id), kClose), CXLOG_ERROR, 2);
}

CString CReplicateMsgs::GetUnableToDeleteContent(int type, const char* name, uint32_t id, const char* suffix)
{
    return WithDetails(FormatString("Unable to delete the %s named '%s' from the online case.",
                                    GetTypeLabel(type, suffix).GetString(), S(name)),
                       CXLOG_DEBUG, FormatString("%s OldId: %d %s", kOpen, Id(id), kClose), CXLOG_ERROR, 2);
}

CString CReplicateMsgs::GetUnableDeleteContentMsgNoName(int type, uint32_t id)
{
    // Has neither name nor id in its sentence, so below verbosity 2 the caller learns just the
    // kind of item. Both entries are logged at debug level, unlike the two overloads above, whose
    // ids are logged as errors.
    return WithDetails(FormatString("Unable to delete %s from online case.", GetTypeLabel(type).GetString()),
                       CXLOG_DEBUG, FormatString("%s OldID: %d %s", kOpen, Id(id), kClose), CXLOG_DEBUG, 2);
}

CString CReplicateMsgs::GetUnableToDeleteAnnotation(int type, const char* content, const char* page, int annotType)
{
    const CString kind = GetAnnotTypeLabel(annotType), label = GetTypeLabel(type);
    return Plain(
        FormatString("The %s at page %s in the %s '%s' could not be deleted; most likely an online user has deleted "
                     "the %s or the %s.",
                     kind.GetString(), S(page), label.GetString(), S(content), label.GetString(), kind.GetString()),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetUnableToDeleteFullTextSrc(uint32_t, uint32_t)
{
    return Plain(Resource(2018), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetUnableToDeleteItemNote(uint32_t id)
{
    // The id belongs to the sentence and is returned at any verbosity, as there is no name to tell
    // the note by.
    return Plain(
        FormatString("A doc-level note could not be deleted; most likely an online user has also deleted this note. "
                     "ID: %d",
                     Id(id)),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetUnableToCopyFile(int type, const char* offlinePath, const char* onlinePath, const char*)
{
    const CString label = GetTypeLabel(type);
    // The text spans several lines, with each path on a line of its own. The paths are passed as
    // arguments, so percent signs in them are not taken for format places.
    return Plain(
        FormatString("Unable to replicate a %s back to the online case.\r\nThe offline location of the %s is:\r\n%s\r\n"
                     "The server name and location of the %s online is:\r\n%s",
                     label.GetString(), label.GetString(), S(offlinePath), label.GetString(), S(onlinePath)),
        CXLOG_ERROR);
}

// ---- links not made ----

CString CReplicateMsgs::GetFailAnnotKeyFactAssociation(const char* keyFact)
{
    return Plain(FormatString("Annotations could not be associated with a key fact [%s].", S(keyFact)), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailCharacterKeyFactAssociation(const char* keyFact)
{
    return Plain(FormatString("Characters could not be associated with a key fact [%s].", S(keyFact)), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailIssueKeyFactAssociation(const char* keyFact)
{
    return Plain(FormatString("Issues could not be associated with a key fact [%s].", S(keyFact)), CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailKeyFactAnnoAssociation(const char* content, const char* location)
{
    // The reverse direction of GetFailAnnotKeyFactAssociation: several key facts could not be
    // linked to one annotation, which is identified by its content and location.
    return Plain(
        FormatString("Key Facts could not be associated with an annotation in content named %s at location %s.",
                     S(content), S(location)),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailIssueAnnoAssociation(const char* content, const char* location, int annotType)
{
    return Plain(FormatString("Issues could not be associated with the %s in content named %s at location %s.",
                              GetAnnotTypeLabel(annotType).GetString(), S(content), S(location)),
                 CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailAnnoKeyFactAssociationSpec(const char* keyFact, const char* content,
                                                          const char* location)
{
    // The key fact comes first here but last in GetFailKeyFactAnnoAssociationSpec below. Both
    // functions take three char pointers, so the compiler does not notice a mix-up; check the
    // order when changing a call from one to the other.
    return Plain(
        FormatString("A key fact [%s] could not be associated with an annotation in content named [%s] at location "
                     "[%s]; it is most likely that an online user has deleted the source.",
                     S(keyFact), S(content), S(location)),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailKeyFactAnnoAssociationSpec(const char* content, const char* location,
                                                          const char* keyFact)
{
    // Content and location together stand for the annotation, which this text names as the deleted
    // side; the version above speaks of the source instead.
    return Plain(
        FormatString("An annotation in content named %s at location %s could not be associated with a key fact [%s]; "
                     "it is most likely that an online user has deleted the annotation.",
                     S(content), S(location), S(keyFact)),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailIssueAnnoAssociationSpec(const char* issue, const char* content, const char* location,
                                                        int annotType)
{
    // The issue is named as the deleted side here, whatever kind of annotation annotType selects.
    return Plain(
        FormatString("An issue [%s] could not be associated with the %s in content named %s at location %s; it is most "
                     "likely that an online user has deleted the issue.",
                     S(issue), GetAnnotTypeLabel(annotType).GetString(), S(content), S(location)),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailIssueKeyFactAssociationSpec(const char* issue, const char* keyFact)
{
    return Plain(
        FormatString(
            "An issue [%s] could not be associated with a key fact [%s]; it is most likely that an online user "
            "has deleted the issue.",
            S(issue), S(keyFact)),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailKeyFactCharacterAssociationSpec(const char* character, const char* keyFact)
{
    // The character is the first parameter although the function name begins with the key fact.
    // Swapped arguments would compile and name the wrong item as deleted.
    return Plain(
        FormatString("A character [%s] could not be associated with a key fact [%s]; it is most likely that an online "
                     "user has deleted the character.",
                     S(character), S(keyFact)),
        CXLOG_DEBUG);
}

CString CReplicateMsgs::GetFailSmartTagAssociationSepc(uint32_t offTagId, uint32_t onTagId, uint32_t offContentId,
                                                       uint32_t onContentId, int type, const char* name)
{
    const CString label = GetTypeLabel(type);
    // The details have the same layout as in FailedToMergeSmartTag, tag/content for each side, but
    // are logged at debug level and not as an error.
    return WithDetails(
        FormatString("A smart tag could not be associated with a %s named '%s'; it is most likely that an online "
                     "user has deleted the %s or character associated with this smart tag.",
                     label.GetString(), S(name), label.GetString()),
        CXLOG_DEBUG,
        FormatString("%s Smart Tag/Content OffId: %d/%d OnId: %d/%d %s", kOpen, Id(offTagId), Id(offContentId),
                     Id(onTagId), Id(onContentId), kClose),
        CXLOG_DEBUG, 2);
}

} // namespace KestrinReplication
