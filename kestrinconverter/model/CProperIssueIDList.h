#pragma once
// The issues an exhibit annotation is filed under, as one ProperIssueListCX list keeps them:
// the issue ids with the list's user and its id (-1 until the list is stored). A link is one
// issue of the list with the list's user and id.
#include "kestrinconverter/model/CIssueIDList.h"

#include <memory>

namespace KestrinConv {

class CProperIssueLink {
public:
    CProperIssueLink(uint32_t issueId, uint32_t userId, int32_t listId)
        : userId(userId), issueId(issueId), listId(listId)
    {
    }
    virtual ~CProperIssueLink() = default;

    uint32_t userId;
    uint32_t issueId;
    int32_t listId;
};

class CProperIssueIDList : public CIssueIDList {
public:
    static constexpr int32_t kNotStored = -1;

    CProperIssueIDList(uint32_t userId = 0, int32_t listId = kNotStored, bool subscribe = false)
        : CIssueIDList(subscribe), m_userId(userId), m_listId(listId), m_subscribed(subscribe)
    {
    }

    int32_t GetListId() const { return m_listId; }
    void SetListId(int32_t listId) { m_listId = listId; }
    uint32_t GetUserId() const { return m_userId; }
    void SetUserId(uint32_t userId) { m_userId = userId; }
    bool WasSubscribed() const { return m_subscribed; }

    // A plain list of the same ids, following the events.
    std::unique_ptr<CIssueIDList> CopyIds() const;
    void AddLink(const CProperIssueLink& link) { Add(link.issueId); }
    // The issue at the index with the list's user and id; null past the end.
    std::unique_ptr<CProperIssueLink> GetLink(int index) const;

private:
    uint32_t m_userId;
    int32_t m_listId;
    bool m_subscribed;
};

} // namespace KestrinConv
