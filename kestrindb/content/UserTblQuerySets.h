#pragma once
// The query sets over the case's user table (QvUser): each row names a repository user who
// worked in the case, so that content rows can name their owner by a small number. The
// association set finds the users who own content of given kinds and moves that ownership from
// one user (or from every owner) to another.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CKestrinUserBase;
class CSortInfo;

class CUserQuerySet : public CKestrinQuerySet {
public:
    // Every user, ordered by UserId unless a sort item is given.
    CUserQuerySet(IKestrinDB* database, const CSortInfo* sort);

    // The users' data type; user rows raise no events.
    int GetDataType() const override { return 18; }
    int GetEventTableId() const override { return -1; }
    // The display name: first and last name with one blank, or whichever of them is given.
    bool LoadCurrentRecord() override;
    // A row written without a GUID is given a new one.
    bool SetDataToRecordset() override;
    void ResetCurrentRecord() override;

    // The row members from the user: ids and texts; the row is written by the next AddNew or
    // Update.
    void SetFromUser(const CKestrinUserBase& user);
    void CopyToUser(CKestrinUserBase& user) const;
    void SetFromRepositoryUser(int32_t id, const std::string& lastName, const std::string& firstName,
                               const std::string& userName);
    void SetFirstName(const CString& v) { m_strFirstName = v.str(); }
    void SetLastName(const CString& v) { m_strLastName = v.str(); }
    void SetUserName(const CString& v) { m_strUserName = v.str(); }

    bool UserExists(int32_t userId);
    // Adds a row with the id as user and repository user id unless the user exists; the id is
    // the caller's (QvUser has no identity column).
    bool EnsureUserExists(int32_t userId);

    int32_t m_nRepUserId = 0;
    std::string m_strFirstName;
    std::string m_strLastName;
    std::string m_strDisplayName;
    std::string m_strPassword;
    std::string m_strUserName;
    std::string m_strGuid;
};

class CUserByIdQuerySet : public CUserQuerySet {
public:
    CUserByIdQuerySet(IKestrinDB* database, int32_t userId, const CSortInfo* sort = nullptr);
    // Writes the user's row whether or not it exists; the user takes the id written.
    bool EnsureOrUpdateUser(CKestrinUserBase* user);
};

class CUserByNameQuerySet : public CUserQuerySet {
public:
    CUserByNameQuerySet(IKestrinDB* database, const char* userName, const CSortInfo* sort = nullptr);
};

// Where the owners of content are listed: each user's display name with its id.
class IAssociatedUserList {
public:
    virtual ~IAssociatedUserList() = default;
    virtual void AddUser(const CString& displayName, uint32_t userId) = 0;
    virtual int GetCount() const = 0;
};

class CUserByObjectAssociationQuerySet : public CSimpleQuerySet {
public:
    // The kinds of content a user owns, one bit each.
    enum EKinds : int { eAutoTags = 1, eAnnotations = 2, eKeyFacts = 4, eOutlines = 8, eTranscriptSummaries = 16,
                        eDocLevelNotes = 32, eDesignations = 64 };

    explicit CUserByObjectAssociationQuerySet(IKestrinDB* database);

    // THECOUNT of the query's first row; 0 when it fails.
    int CountAssociatedUsers(const CString& sql);
    // Whether any user owns content of one of the kinds; no query for none.
    bool HasAssociatedUsers(int kinds);
    // The owners of the kinds with their display names, by display name.
    CString BuildAssociatedUsersSQL(int kinds) const;
    // Appends (id, display name) per owner; the number of entries afterwards. No query for none.
    int GetAssociatedUsers(std::vector<std::pair<unsigned, CString>>& out, int kinds);
    // Adds each owner to the list (not emptied first); its count afterwards. Exceptions are
    // reported to the user and end the filling.
    int FillAssociatedUsers(IAssociatedUserList* list, int kinds);
    // Gives the content of the kinds owned by the old user (-1: by anyone) to the new user, in
    // one transaction: all of it or, when a statement fails (reported to the user), none.
    bool ChangeAssociatedUser(int oldUserId, int newUserId, int kinds);

private:
    IKestrinDB* m_pKestrinDB;
};
