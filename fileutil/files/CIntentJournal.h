#pragma once
// The intent of a write of several steps, recorded before its first step: what the write will
// make and where, one "key<TAB>value" line each, every line on disk before the step it
// announces. The writer holds its journal under an exclusive lock while it runs, so a journal
// that no lock holds is what a killed (or broken-off) writer left: whoever finds one adopts it,
// finishes or takes back what it names, and removes it. The names in a journal are trusted only
// as far as the adopter can derive them itself: a journal lies in a folder others may write to.
// Paths are the operating system's.
#include "platform/win/WinHandle.h"

#include <string>
#include <utility>
#include <vector>

class CIntentJournal {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Far beyond any journal the system writes (a few dozen lines of paths).
    static constexpr size_t kMaxBytes = 256 * 1024;

    CIntentJournal() = default;
    // Lets go of the journal; it stays on disk unless Finish removed it.
    ~CIntentJournal() = default;
    CIntentJournal(const CIntentJournal&) = delete;
    CIntentJournal& operator=(const CIntentJournal&) = delete;

    // Makes a new journal (owner-only, never over an existing name or through a link) and holds
    // it; false when it cannot be made.
    bool Create(const std::string& path);
    // Holds a journal that a writer left, with its lines read: false when its writer still runs
    // or another adopter took it first, and false (logged once) when what stands at the name is
    // no regular file of this user with one link (it is opened without following a link or
    // waiting on a FIFO), is larger than kMaxBytes or holds no text: such a name is never
    // written or cut. A line cut off by a kill is not read: the step it announced had not begun.
    bool Adopt(const std::string& path);
    // Appends a line; true once it is on disk (once in the file when not synced). The key holds
    // no tab, neither holds a line break.
    bool Note(const std::string& key, const std::string& value);
    // Appends the lines in order with one wait for the disk, for things noted together before
    // the step that makes the first of them; none is noted when one would be refused.
    bool Note(const Entries& entries);
    // Whether lines and the journal's name wait for the disk (the default) or only reach the
    // file, which a killed process leaves as written: for a journal whose writer works inside
    // a creation that a synced journal of its own takes back whole after a crash of the machine.
    // Set before Create.
    void SetSynced(bool synced) { m_bSynced = synced; }
    // The write is whole or taken back: the journal goes.
    bool Finish();
    // Lets go of the journal and leaves it for the next writer to adopt.
    void Release();

    // For the adopter taking back what a journal names: whether anything (a link too) is at the
    // path, and the removal of a regular file there (never a link or a folder).
    static bool IsThere(const std::string& path);
    static void RemoveRegularFile(const std::string& path);

    bool IsHeld() const { return m_fd.Valid(); }
    const std::string& GetPath() const { return m_path; }
    const Entries& GetEntries() const { return m_entries; }
    // The values noted under the key, in the order noted.
    std::vector<std::string> Values(const std::string& key) const;
    // The last value noted under the key; empty when none was.
    std::string Value(const std::string& key) const;

    // The journals of the folder whose names end with the suffix: regular files, never links.
    static std::vector<std::string> Find(const std::string& folder, const std::string& suffix);

    // For records kept in the journal's line format (the creation index): the whole lines of the
    // text from the offset on as entries (a line without a tab is passed over, what follows the
    // last line break is not read); all of an open file's bytes up to the bound (false when it
    // holds more or cannot be read); the text written whole, waiting for the disk when synced.
    static Entries ParseLines(const std::string& text, size_t from = 0);
    // The entries as lines; false when a key is empty or holds a tab or line break, or a value
    // holds a line break.
    static bool FormatLines(const Entries& entries, std::string& lines);
    static bool ReadBounded(int fd, size_t maxBytes, std::string& text);
    static bool WriteWhole(int fd, const std::string& text, bool synced);

private:
    WinFd m_fd;
    std::string m_path;
    Entries m_entries;
    bool m_bSynced = true;
};
