/*
 * Keeps the outcome of a batch import, one entry per path in the order the paths came, and carries
 * it through a log. SaveToLog turns each entry into one line of escaped, tagged fields;
 * CommittedLines joins the log's pieces into lines again, and LoadUnsucceededFromLog feeds those
 * that did not succeed back into SetCaseStatus. Entries are reached by index, which can shift on
 * removal, or by id, which does not.
 */
#include "qvadmin/cases/CBatchImportStatus.h"

#include <algorithm>

CBatchImportStatus::CBatchImportStatus()
{
    m_log.SetName("case-batch-import");
}

std::string CBatchImportStatus::ImportStatusText(int status)
{
    // These words are also what the log holds: the loading code compares with "Succeeded" and
    // "Failed", so changed wording would make lines already saved read as neither.
    switch (status) {
    case eSucceeded:
        return "Succeeded";
    case eFailed:
        return "Failed";
    default:
        return "Unknown";
    }
}

bool CBatchImportStatus::SetCaseStatus(const std::string& path, int status, const std::string& error)
{
    // A known path is updated in place and keeps its id; a new one may start with any status,
    // eNotImported too.
    const int index = FindPath(path);
    if (index >= 0) {
        SetStatusAt(index, status, error);
        return true;
    }
    m_entries.push_back({path, status, error, m_nNextId++});
    return true;
}

bool CBatchImportStatus::SetStatusAt(int index, int status, const std::string& error)
{
    // Just the two final results are taken, so an entry cannot be put back to eNotImported here.
    if (index < 0 || index >= GetCount() || (status != eSucceeded && status != eFailed))
        return false;
    SEntry& entry = m_entries[static_cast<size_t>(index)];
    entry.status = status;
    entry.error = error;
    return true;
}

bool CBatchImportStatus::RemoveById(int id)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [id](const SEntry& e) { return e.id == id; });
    if (found == m_entries.end())
        return false;
    // Later entries move down one index. Their ids stay, and m_nNextId is not set back, so a
    // removed id is not given out again.
    m_entries.erase(found);
    return true;
}

int CBatchImportStatus::FindPath(const std::string& path) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].path == path)
            return static_cast<int>(i);
    return -1;
}

std::string CBatchImportStatus::GetPathAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].path : std::string();
}

int CBatchImportStatus::GetStatusAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].status : -1;
}

std::string CBatchImportStatus::GetErrorAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].error : std::string();
}

int CBatchImportStatus::GetIdAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].id : -1;
}

const CBatchImportStatus::SEntry* CBatchImportStatus::ById(int id) const
{
    // The pointer goes into the vector, so adding or removing an entry can leave it dangling; use
    // it at once.
    for (const SEntry& entry : m_entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

std::string CBatchImportStatus::GetPathById(int id) const
{
    const SEntry* entry = ById(id);
    return entry ? entry->path : std::string();
}

std::string CBatchImportStatus::GetErrorById(int id) const
{
    const SEntry* entry = ById(id);
    return entry ? entry->error : std::string();
}

std::string CBatchImportStatus::GetStatusTextById(int id) const
{
    const SEntry* entry = ById(id);
    // Empty for an unknown id, while a known entry that neither succeeded nor failed reads
    // "Unknown".
    return entry ? ImportStatusText(entry->status) : std::string();
}

// Entries with another status are in neither count, so this and CountFailed can add up to less
// than GetCount.
int CBatchImportStatus::CountSucceeded() const
{
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const SEntry& e) { return e.status == eSucceeded; }));
}

int CBatchImportStatus::CountFailed() const
{
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const SEntry& e) { return e.status == eFailed; }));
}

std::string CBatchImportStatus::EscapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Line breaks are replaced because CommittedLines ends a line at '\n', angle brackets so that
    // a path cannot look like a closing tag, and the ampersand so that UnescapeText can tell plain
    // text from an entity.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += "&#10;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string CBatchImportStatus::UnescapeText(const std::string& text)
{
    static const struct {
        const char* entity;
        char c;
    } entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#13;", '\r'}, {"&#10;", '\n'}};
    std::string out;
    out.reserve(text.size());
    // One pass from left to right, so the result of a replacement is not looked at again:
    // "&amp;lt;" gives "&lt;" and not the bracket.
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& e : entities)
                if (text.compare(i, std::char_traits<char>::length(e.entity), e.entity) == 0) {
                    out += e.c;
                    i += std::char_traits<char>::length(e.entity);
                    replaced = true;
                    break;
                }
        // Anything else (an older log's bare "&") stands as it is.
        if (!replaced)
            out += text[i++];
    }
    return out;
}

std::string CBatchImportStatus::LogLine(const std::string& path, int status, const std::string& error)
{
    return "<Op>ImportCase</Op><Path>" + EscapeText(path) + "</Path><Status>" + ImportStatusText(status) +
           "</Status><ErrorMessage>" + EscapeText(error) + "</ErrorMessage>";
}

std::string CBatchImportStatus::GetElementText(const std::string& element, const std::string& line)
{
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    // The first match counts. As LogLine escapes the values, the closing tag found is the
    // element's own. A missing or unclosed element answers empty, just like one without text.
    const size_t start = line.find(open);
    if (start == std::string::npos)
        return {};
    const size_t from = start + open.size();
    const size_t end = line.find(close, from);
    if (end == std::string::npos)
        return {};
    return UnescapeText(line.substr(from, end - from));
}

bool CBatchImportStatus::SaveToLog()
{
    // All entries are written, succeeded ones too, before the single commit; the list itself stays
    // as it is.
    for (const SEntry& entry : m_entries)
        m_log.Write(LogLine(entry.path, entry.status, entry.error));
    m_log.Commit();
    return true;
}

std::vector<std::string> CBatchImportStatus::CommittedLines() const
{
    std::vector<std::string> lines;
    std::string line;
    for (int i = 0; i < m_log.GetCount(); ++i) {
        // A log entry may hold just part of a line: "ab", "c\n" and "d" give the lines "abc" and
        // "d".
        line += m_log.GetEntry(i);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(std::move(line));
            // A moved-from string has no guaranteed content, so it is emptied before the next line
            // is gathered.
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

int CBatchImportStatus::CountUnsucceededInLog() const
{
    const std::vector<std::string> lines = CommittedLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        // Counts lines, not cases: two failed lines for one path count twice, and a line without a
        // status counts too.
        return GetElementText("Status", line) != "Succeeded";
    }));
}

void CBatchImportStatus::LoadUnsucceededFromLog()
{
    for (const std::string& line : CommittedLines()) {
        if (GetElementText("Op", line) != "ImportCase")
            continue;
        const std::string status = GetElementText("Status", line);
        if (status == "Succeeded")
            continue;
        // Lines are merged by path into the list as it stands, so a path that failed twice becomes
        // one entry with the later message. A status that is missing or unknown is passed on as
        // eNotImported.
        SetCaseStatus(GetElementText("Path", line), status == "Failed" ? eFailed : eNotImported,
                      GetElementText("ErrorMessage", line));
    }
}
