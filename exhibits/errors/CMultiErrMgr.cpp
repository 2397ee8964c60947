/*
 * Keeps messages in one vector and their groups in another, linked by the group's index. Adding a
 * message and setting up a group both go through FindOrAddGroup, which creates an unknown group on
 * first use, so these calls can come in either order. Groups are never removed or moved, which
 * keeps the stored indexes good. FormatTo sorts the stored messages themselves, so the copying
 * methods return the sorted order afterwards.
 */
#include "exhibits/errors/CMultiErrMgr.h"

#include <algorithm>
#include <string>

namespace {
constexpr const char* kDefaultKey = "Default";
constexpr int kDefaultRank = 500;
} // namespace

CMultiErrMgr::CMultiErrMgr()
{
    SetGroup(kDefaultKey, "", kDefaultRank);
}

int CMultiErrMgr::FindOrAddGroup(const char* key)
{
    // A null key and an empty one both fold into the default group.
    const CString name = key && *key ? CString(key) : CString(kDefaultKey);
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].strKey == name)
            return static_cast<int>(i);
    // A group first met here has no title and no separator, and ranks 500 until SetGroup says
    // otherwise.
    m_groups.push_back(SGroup{name, CString(), kDefaultRank, CString()});
    return static_cast<int>(m_groups.size() - 1);
}

void CMultiErrMgr::SetGroup(const char* key, const char* title, int rank)
{
    // The reference holds only until the next group is added, since growing m_groups may move its
    // elements.
    SGroup& group = m_groups[static_cast<size_t>(FindOrAddGroup(key))];
    group.strTitle = title;
    group.nRank = rank;
}

void CMultiErrMgr::AddMessage(const char* text, const char* key)
{
    if (!text)
        return;
    const int group = FindOrAddGroup(key);
    // The sequence number is taken from the size before the push, so the first message gets 1.
    m_messages.push_back(SMessage{CString(text), group, static_cast<int>(m_messages.size()) + 1});
}

void CMultiErrMgr::SetGroupSeparator(const char* key, const char* separator)
{
    // To remove a separator, call ClearGroupSeparator; an empty one is ignored here.
    if (!separator || !*separator)
        return;
    m_groups[static_cast<size_t>(FindOrAddGroup(key))].strSeparator = separator;
}

void CMultiErrMgr::ClearGroupSeparator(const char* key)
{
    m_groups[static_cast<size_t>(FindOrAddGroup(key))].strSeparator.Empty();
}

void CMultiErrMgr::CopyMessagesTo(std::vector<CString>& out) const
{
    out.clear();
    for (const SMessage& message : m_messages)
        out.push_back(message.strText);
}

int CMultiErrMgr::GetTitledMessages(std::vector<std::pair<CString, CString>>& out) const
{
    out.resize(m_messages.size());
    for (size_t i = 0; i < m_messages.size(); ++i)
        out[i] = {m_groups[static_cast<size_t>(m_messages[i].nGroup)].strTitle, m_messages[i].strText};
    return static_cast<int>(m_messages.size());
}

void CMultiErrMgr::FormatTo(std::vector<CString>& out)
{
    out.clear();
    // Stable, so that messages of one rank keep the order they came in.
    std::stable_sort(m_messages.begin(), m_messages.end(), [this](const SMessage& a, const SMessage& b) {
        return m_groups[static_cast<size_t>(a.nGroup)].nRank < m_groups[static_cast<size_t>(b.nGroup)].nRank;
    });
    // No group has index -1, so the first message always opens a group.
    int current = -1;
    std::string text;
    // Ends the entry being built and cuts off the separator left behind its last message. With
    // title "T", separator "; " and messages "a" and "b", text is "T; a; b; " and the entry
    // becomes "T; a; b".
    auto flush = [&]() {
        if (text.empty())
            return;
        const std::string separator = m_groups[static_cast<size_t>(current)].strSeparator.GetString();
        if (!separator.empty() && text.size() >= separator.size() &&
            text.compare(text.size() - separator.size(), separator.size(), separator) == 0)
            text.erase(text.size() - separator.size());
        out.push_back(text);
        text.clear();
    };
    for (const SMessage& message : m_messages) {
        const SGroup& group = m_groups[static_cast<size_t>(message.nGroup)];
        const std::string separator = group.strSeparator.GetString();
        if (message.nGroup != current) {
            // Must run before current changes, because flush finds the separator through current.
            flush();
            current = message.nGroup;
            // Without a separator the message goes straight to out without the title, and text
            // stays empty, so the next flush adds nothing.
            if (!separator.empty())
                text = std::string(group.strTitle.GetString()) + separator + message.strText.GetString() + separator;
            else
                out.push_back(message.strText);
        } else if (!separator.empty()) {
            text += std::string(message.strText.GetString()) + separator;
        } else {
            out.push_back(message.strText);
        }
    }
    flush();
}
