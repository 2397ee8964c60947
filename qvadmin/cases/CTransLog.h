#pragma once
// A small journal of text lines kept in three files of the user's temporary folder, so that what
// one run wrote survives to the next run even when the run ends badly:
//   <temp>TransLog-<name>-pnd.xml   the lines written since the last commit
//   <temp>TransLog-<name>-tmp.xml   left only by a commit of an older program that was broken off
//   <temp>TransLog-<name>-cmt.xml   the lines of the last complete commit
// A commit flushes the pending file to disk and renames it over the committed file, one atomic
// step: a process killed at any point leaves either the previous commit or the new one as the
// committed file, and the lines not yet committed stay in the pending file. Opening the log
// empties the pending file and reads the committed lines back as entries (read in pieces of at
// most 4095 bytes, as the log always has). The log does not interpret its lines.
//
// The temporary folder is this user's own (mode 0700); the fixed names are opened without
// following links. Messages go to the message sink (the installed UI services' message box,
// else the log); a worker that writes the log gives it a sink that asks on the UI thread.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinHandle.h"

class CTransLog {
public:
    using MessageSink = std::function<void(const std::string& text)>;
    // The points of a commit, told to the step observer before each is taken.
    enum ECommitStep { eCommitFlushed = 1, eCommitClosed, eCommitRenamed, eCommitReopened };

    CTransLog() = default;
    ~CTransLog() = default;
    CTransLog(const CTransLog&) = delete;
    CTransLog& operator=(const CTransLog&) = delete;

    // Empties the entries, builds the prefix from the temporary folder and the name, and opens.
    // A name holding a path separator or "." alone is refused as a temporary folder failure.
    bool SetName(const std::string& name);
    // Starts an empty pending file and reads the committed lines into the entries (which it
    // does not empty itself). An open pending file is closed first, with a message.
    bool Open();
    // Writes the text and a line break to the pending file and flushes it: 0, -1 when the file
    // is closed, -2 when the write failed.
    int Write(const std::string& text);
    // Sets the pending file's write position back to its start.
    bool Purge();
    // Makes the pending lines the committed file and opens again. False (with a message) when
    // the log is closed or the rename failed; after a failed rename the pending lines stay in
    // the pending file, open for more lines, and the committed file keeps the previous commit.
    bool Commit();

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // A copy of the entry, or the empty text outside the entries.
    std::string GetEntry(int index) const;
    bool IsOpen() const { return m_pending.Valid(); }

    // The files' paths (empty before SetName).
    std::string PendingPath() const;
    std::string TemporaryPath() const;
    std::string CommittedPath() const;

    // Where the log's messages go; an empty sink restores the default.
    void SetMessageSink(MessageSink sink) { m_sink = std::move(sink); }
    // Told each step of a commit before it is taken (lets a test stop the process there).
    void SetCommitStepObserver(std::function<void(ECommitStep)> observer) { m_stepObserver = std::move(observer); }

private:
    void Show(const std::string& text) const;
    void Step(ECommitStep step) const;
    // Opens the pending file for writing, emptied or kept as it is.
    bool OpenPending(bool truncate);
    void ReadCommitted();
    // An older program's commit broken off between its renames leaves its newest lines under
    // the temporary name: they become the committed file.
    void FinishBrokenCommit();

    std::string m_prefix;
    WinStdioFile m_pending;
    std::vector<std::string> m_entries;
    MessageSink m_sink;
    std::function<void(ECommitStep)> m_stepObserver;
};
