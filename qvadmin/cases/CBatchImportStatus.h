#pragma once
// The cases of a batch import with their status (0 succeeded, 1 failed, 2 not imported yet) and
// error text, kept across program runs in the transaction log "case-batch-import": the next
// batch import offers again the cases whose committed status is not "Succeeded".
//
// One log line per case:
//   <Op>ImportCase</Op><Path>%s</Path><Status>%s</Status><ErrorMessage>%s</ErrorMessage>
// The three texts are written with "&", "<", ">", CR and LF as entities and read back unescaped,
// so any path or error text (one holding "</Path>" or a line break included) comes back as it
// was. A line longer than the log's pieces is joined again before it is read.
#include "qvadmin/cases/CTransLog.h"

#include <cstdint>
#include <string>
#include <vector>

class CBatchImportStatus {
public:
    enum EStatus { eSucceeded = 0, eFailed = 1, eNotImported = 2 };

    CBatchImportStatus();

    // Adds the path (status, error, next id) or, when it is there, sets its status and error
    // through SetStatusAt. True.
    bool SetCaseStatus(const std::string& path, int status, const std::string& error);
    // False outside the entries or for a status other than 0 or 1.
    bool SetStatusAt(int index, int status, const std::string& error);
    bool RemoveById(int id);
    // The first entry with exactly that path, -1 when none.
    int FindPath(const std::string& path) const;

    std::string GetPathAt(int index) const;
    int GetStatusAt(int index) const;
    std::string GetErrorAt(int index) const;
    int GetIdAt(int index) const;
    std::string GetPathById(int id) const;
    std::string GetErrorById(int id) const;
    std::string GetStatusTextById(int id) const;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int CountSucceeded() const;
    int CountFailed() const;

    // Writes a line per entry and commits the log; write failures are the log's to report. True.
    bool SaveToLog();
    // Committed lines whose Status is not exactly "Succeeded".
    int CountUnsucceededInLog() const;
    // Adds every committed "ImportCase" line whose Status is not "Succeeded": failed ones as
    // failed, others as not imported yet.
    void LoadUnsucceededFromLog();

    static std::string ImportStatusText(int status);
    // The line of one entry, its texts escaped.
    static std::string LogLine(const std::string& path, int status, const std::string& error);
    // The text between the first "<element>" of the line and the first "</element>" after it,
    // unescaped; empty when either is missing.
    static std::string GetElementText(const std::string& element, const std::string& line);
    static std::string EscapeText(const std::string& text);
    static std::string UnescapeText(const std::string& text);

    CTransLog& Log() { return m_log; }

private:
    struct SEntry {
        std::string path;
        int32_t status = eNotImported;
        std::string error;
        int32_t id = 0;
    };
    const SEntry* ById(int id) const;
    // The committed lines, pieces of a long line joined again.
    std::vector<std::string> CommittedLines() const;

    int32_t m_nNextId = 0;
    CTransLog m_log;
    std::vector<SEntry> m_entries;
};
