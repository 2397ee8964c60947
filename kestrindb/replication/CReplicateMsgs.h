#pragma once
// The texts of replication's reports: one builder per kind of event, each composing the text
// from the item's kind, names and ids, logging it at the level that fits the event and
// returning it. The ids behind an event (old and new record ids, GUIDs) always go to the log;
// the verbosity setting decides whether they are appended to the returned text.
#include "platform/mfc/CString.h"

#include <cstdint>

namespace KestrinReplication {

enum ERepMsgVerbosity : int { eRepMsgQuiet = 0, eRepMsgNormal = 1, eRepMsgIds = 2, eRepMsgGuids = 3 };

class CReplicateMsgs {
public:
    enum EAnnotType : int { eAnnotation = 0, eQuickMark = 1, eDesignation = 2 };

    // The program's registry key below HKEY_CURRENT_USER, given by the application object at its
    // start; the level is read from its "Settings\Replication" section. Empty: no application.
    static void SetApplicationProfileKey(const char* key);
    // Read once per process (or after a reset): "VerbosityLevel", 0 to 3; any other value and a
    // missing setting give 1; without an application object an error line and 1.
    static int ReplicationVerbosityLevel();
    // The next level query reads the setting again.
    static void ResetReplicationVerbosityLevel();

    // The display name of the data type followed by the suffix; "Unknown Type Label" if empty.
    static CString GetTypeLabel(int type, const char* suffix = "");
    static CString GetAnnotTypeLabel(int annotType);

    // ---- added, changed, merged ----
    static CString GetInsertNewContent(int type, const char* name, uint32_t oldId, uint32_t newId,
                                       const char* suffix = "");
    static CString GetInsertNewContentNoTitle(int type, uint32_t oldId, uint32_t newId, const char* suffix = "");
    static CString GetInsertNewAnnotation(const char* content, const char* location, uint32_t oldId, uint32_t newId,
                                          int annotType = eAnnotation);
    static CString GetInsertNewAnnotationVideo(const char* content, const char* time, uint32_t oldId, uint32_t newId,
                                               int type);
    static CString GetUpdatedContent(int type, const char* name, uint32_t oldId, uint32_t newId,
                                     const char* suffix = "");
    static CString GetUpdatedContentGuid(int type, const char* name, uint32_t oldId, uint32_t newId, const char* guid,
                                         const char* suffix = "");
    static CString GetUpdatedAnnotation(int type, const char* content, const char* location, uint32_t oldId,
                                        uint32_t newId, int annotType = eAnnotation);
    static CString GetUpdateContentMsgOpenFormat(int type, const char* suffix = "");
    static CString GetIssueMerged(const char* name, uint32_t oldId, uint32_t newId);
    static CString GetAnnotationMerged(const char* content, const char* location, int annotType = eAnnotation);
    static CString GetAddedFullTextSource(uint32_t itemId, uint32_t keyFactId);
    static CString GetInsertNewCustomPropertyData(const char* item, const char* property);
    static CString GetInsertNewCustomPropertyEntry(const char* list, const char* data);

    // ---- deleted ----
    static CString GetDeleteContent(int type, uint32_t id, const char* suffix = "");
    static CString GetDeletedContentWithName(int type, const char* name, uint32_t id, const char* suffix = "");
    static CString GetDeleteAnnotation(int type, const char* content, const char* location, uint32_t oldId,
                                       uint32_t newId, int annotType = eAnnotation);
    static CString GetDeleteFullTextSrc(uint32_t itemId, uint32_t keyFactId);

    // ---- skipped or in conflict ----
    static CString GetAlreadyFoundOnline(int type, const char* name, uint32_t oldId, const char* guid,
                                         const char* suffix = "");
    static CString GetAlreadyFoundOnlineMsgWithContentID(int typeA, int typeB, const char* nameA, const char* nameB,
                                                         uint32_t primeId, uint32_t secondId);
    static CString GetUpdateNotFoundOnline(int type, const char* name, uint32_t id);
    static CString GetUpdateNotFoundOnlineGuid(int type, const char* name, uint32_t id, const char* guid);
    static CString GetContentLocked(int type, const char* name, uint32_t id);
    static CString GetDiscardCustomPropertyData(const char* item, const char* property);
    static CString GetOverlappingTxSummaries();
    static CString GetAnnotMergeIncomplete(const char* content, const char* location, int annotType = eAnnotation);
    static void GetAnnotPrimeIssueChanged(const char* content, const char* location, CString& message,
                                          CString& detail, int annotType = eAnnotation);
    static CString FailedToMergeSmartTag(uint32_t offTagId, uint32_t onTagId, uint32_t offContentId,
                                         uint32_t onContentId, int type, const char* name);

    // ---- not read, saved, updated or deleted ----
    static CString GetRepInfoAddList(int type, const char* suffix = "");
    static CString GetRepInfoDeleteList(int type, const char* suffix = "");
    static CString GetRepInfoUpdateList(int type, const char* suffix = "");
    static CString GetUnableReadFromOffline(int type, const char* suffix = "");
    static CString GetUnableReadFromOnline(int type, const char* suffix = "");
    static CString GetUnableToSaveOnLine(int type, const char* name, const char* suffix = "");
    static CString GetUnableToSaveAnnotOnLine(const char* content, const char* location, int annotType = eAnnotation);
    static CString GetUnableToSaveAnnotation(int type, const char* content, const char* page, uint32_t oldAnnoId,
                                             int annotType = eAnnotation);
    static CString GetUnableToSaveDefaultAutoTagColor();
    static CString GetUnableToSaveFullTextSrc(uint32_t itemId, uint32_t keyFactId);
    static CString GetUnableToUpdateContent(int type, const char* name);
    static CString GetUnableToUpdateAnnotation(int type, const char* content, const char* page,
                                               int annotType = eAnnotation);
    static CString GetUnableToUpdateWordIndex(int type, uint32_t id);
    static CString GetGroupUnableToUpdate(const char* guid);
    static CString GetUnableToDeleteContent(int type, uint32_t id);
    static CString GetUnableToDeleteContent(int type, const char* name, uint32_t id, const char* suffix = "");
    static CString GetUnableDeleteContentMsgNoName(int type, uint32_t id);
    static CString GetUnableToDeleteAnnotation(int type, const char* content, const char* page,
                                               int annotType = eAnnotation);
    static CString GetUnableToDeleteFullTextSrc(uint32_t itemId, uint32_t keyFactId);
    static CString GetUnableToDeleteItemNote(uint32_t id);
    static CString GetUnableToCopyFile(int type, const char* offlinePath, const char* onlinePath, const char* extra);

    // ---- links not made ----
    static CString GetFailAnnotKeyFactAssociation(const char* keyFact);
    static CString GetFailCharacterKeyFactAssociation(const char* keyFact);
    static CString GetFailIssueKeyFactAssociation(const char* keyFact);
    static CString GetFailKeyFactAnnoAssociation(const char* content, const char* location);
    static CString GetFailIssueAnnoAssociation(const char* content, const char* location, int annotType = eAnnotation);
    static CString GetFailAnnoKeyFactAssociationSpec(const char* keyFact, const char* content, const char* location);
    static CString GetFailKeyFactAnnoAssociationSpec(const char* content, const char* location, const char* keyFact);
    static CString GetFailIssueAnnoAssociationSpec(const char* issue, const char* content, const char* location,
                                                   int annotType = eAnnotation);
    static CString GetFailIssueKeyFactAssociationSpec(const char* issue, const char* keyFact);
    static CString GetFailKeyFactCharacterAssociationSpec(const char* character, const char* keyFact);
    static CString GetFailSmartTagAssociationSepc(uint32_t offTagId, uint32_t onTagId, uint32_t offContentId,
                                                  uint32_t onContentId, int type, const char* name);
};

} // namespace KestrinReplication
