#pragma once
// Collects the error messages of a long operation that goes on past single failures, for showing
// together at the end. Each message belongs to a group named by a key (exactly, case counts; an
// empty key is "Default"); a group's title, rank and separator decide how FormatTo presents it.
#include "platform/mfc/CString.h"

#include <utility>
#include <vector>

class CMultiErrMgr {
public:
    CMultiErrMgr();

    int FindOrAddGroup(const char* key);
    void SetGroup(const char* key, const char* title, int rank);
    // A null text adds nothing.
    void AddMessage(const char* text, const char* key);
    // An empty separator changes nothing.
    void SetGroupSeparator(const char* key, const char* separator);
    void ClearGroupSeparator(const char* key);
    // The texts in the order they came.
    void CopyMessagesTo(std::vector<CString>& out) const;
    // (group title, text) per message; the number of messages.
    int GetTitledMessages(std::vector<std::pair<CString, CString>>& out) const;
    // By group rank, smallest first (the order stays in the manager): a group with a separator
    // gives one entry, its title and its messages joined by the separator; one without gives an
    // entry per message.
    void FormatTo(std::vector<CString>& out);

private:
    struct SGroup {
        CString strKey;
        CString strTitle;
        int nRank = 500;
        CString strSeparator;
    };
    struct SMessage {
        CString strText;
        int nGroup = 0;
        int nSequence = 0;
    };
    std::vector<SGroup> m_groups;
    std::vector<SMessage> m_messages;
};
