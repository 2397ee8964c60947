#pragma once
// The query sets over the case's user table (QvUser): each row names a repository user who
// worked in the case, so that content rows can name their owner by a small number.
#include "kestrindb/CKestrinQuerySet.h"

#include <cstdint>
#include <string>

class CKestrinUserBase;
class CSortInfo;

class CUserQuerySet : public CKestrinQuerySet {
public:
    // Every user, ordered by UserId unless a sort item is given.
    CUserQuerySet(IKestrinDB* database, const CSortInfo* sort);

    // The users' data type; user rows raise no events.
    int GetDataType() const override { return 18; }
    int GetEventTableId() const override { return -1; }
    bool LoadCurrentRecord() override;
    // A row written without a GUID is given a new one.
    bool SetDataToRecordset() override;
    void ResetCurrentRecord() override;

    // The row members from the user: ids and texts; the row is written by the next AddNew or
    // Update.
    void SetFromUser(const CKestrinUserBase& user);

    int32_t m_nRepUserId = 0;
    std::string m_strFirstName;
    std::string m_strLastName;
    std::string m_strDisplayName;
    std::string m_strPassword;
    std::string m_strUserName;
    std::string m_strGuid;
};
