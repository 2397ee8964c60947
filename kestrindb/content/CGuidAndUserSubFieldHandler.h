#pragma once
// The field handler of a case copied into a repository: the copied case gets a new GUID, and
// every row that records a user names the user who takes the case over.
#include "CorvantisDB/cloning/CCXCloneTableQuerySet.h"

#include <cstdint>

class CGuidAndUserSubFieldHandler : public ISubClassHandler {
public:
    explicit CGuidAndUserSubFieldHandler(int32_t userId) : m_nUserId(userId) {}

    // CaseInfo.GUID: a new GUID.
    bool HandleStringField(CCXCloneTableQuerySet* set, int field) override;
    // The user column of Annotation, KeyFact, AutoTag, Outline (Author), TranscriptSummary,
    // TVRItemNote, Designation and NavigationCategoryOrder: the handler's user.
    bool HandleNumberField(CCXCloneTableQuerySet* set, int field) override;

    // Whether the handler writes that number field.
    static bool IsUserField(int tableId, int field);

private:
    int32_t m_nUserId;
};
