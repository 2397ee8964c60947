#pragma once
// The events of report results: 900/9 a result object goes away, 900/4 a result's items were
// rebuilt (both with the result's id), and the sort events 2300/4 and 2600/4 that give a result
// its items' new order and the sort settings that made it. One notifier serves the process while
// results use it; it is made by the first and deleted after the last, on the converter's thread.
#include "kestrinconverter/model/KestrinModelEvents.h"

#include <cstdint>
#include <vector>

namespace KestrinConv {

constexpr int kResultEventClass = 900, kResultGoneNumber = 9, kResultRebuiltNumber = 4;
constexpr int kResultRowChangedNumber = 8; // the result table's 900/8
constexpr int kResultSortClass = 2300, kResultResortClass = 2600, kResultSortNumber = 4;
constexpr int kResultIssueNoticeClass = 400, kResultIssueNoticeNumber = 13;

// A new order of a result's items with the two sort columns and directions that made it.
class CResultSortEvent : public CZelEvent {
public:
    CResultSortEvent(int eventClass, uint32_t resultId, std::vector<uint32_t> itemIds)
        : CZelEvent(eventClass, kResultSortNumber), ResultID(resultId), ItemIDs(std::move(itemIds))
    {
    }
    CZelEvent* Clone() const override { return new CResultSortEvent(*this); }
    uint32_t ResultID;
    std::vector<uint32_t> ItemIDs;
    int32_t SortColumns[2] = {-1, -1};
    int32_t Descending[2] = {0, 0};
};

class CResultNotifier : public CEventProducer {
public:
    std::string GetName() const override { return "CResultNotifier"; }
    // The process's notifier, made when there is none; one more user.
    static CResultNotifier* Acquire();
    // Announces that the result goes away; one user less, and the last deletes the notifier.
    static void Release(uint32_t resultId);
    static int GetUserCount() { return s_users; }
    static CResultNotifier* Current() { return s_notifier; }

    void SendRebuilt(uint32_t resultId);

private:
    CResultNotifier();
    static CResultNotifier* s_notifier;
    static int s_users;
};

} // namespace KestrinConv
