#pragma once
// The intent of a creation of several steps (a case file, its catalog, its content folder, a
// repository row, a working file), kept in an intent journal beside its target
// ("<target>.creating", fileutil/files/CIntentJournal.h), and the taking back of what it names.
// Before each thing the creation makes it notes it there; a creation that ends whole removes the
// journal, one that fails takes back what the journal names. A journal that no running creation
// holds is what a killed creation left: the next creation at the same target adopts it and takes
// back what it names before anything refuses the target, so an empty or partial case file, a
// catalog that nothing else names or a partial content folder is never taken for a case that
// exists.
//
// The intent takes back four keys itself: "file" and "folder" (paths as the system knows them),
// "server" (the server, as a connection names it, of the catalogs noted after it) and "catalog";
// any other key is the creation's own (a repository row, the source of a copy), taken back by its
// handler. Whatever is noted is taken back, so a creation notes a thing only once it knows that
// nothing of that name is there, and only while it holds the journal.
//
// A journal lies where others may write, so a leftover is a claim, believed only as far as the
// adopter can derive it itself. The files and folders it may name lie beside its target and their
// names begin with the target's name up to its extension and a dot (the target, "<title>.dir",
// "<target>.bak"). A catalog or a thing of the creation's own is taken back only when this user's
// index entry of the target (below), which every line is noted into before the journal and which
// names its journal by the file's identity (a journal put in its place is confirmed by nothing),
// names it the same way (a catalog with its server, a thing with the line before it); the repository's own
// catalog never, and catalogs only after everything else, so that the keep rule asks about them
// once the records the creation made are gone. What a leftover names otherwise is left alone and
// logged once.
#include "fileutil/files/CIntentJournal.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

class CCreationIntent {
public:
    using Entries = CIntentJournal::Entries;

    static constexpr const char* kSuffix = ".creating";
    static constexpr const char* kFile = "file";
    static constexpr const char* kFolder = "folder";
    static constexpr const char* kServer = "server";
    static constexpr const char* kCatalog = "catalog";

    struct STakeBack {
        // Takes back the entry at the index, a key of the creation's own (the entries before it
        // may say more about it); false when it could not, and the journal then stays. Without a
        // handler such an entry keeps the journal too.
        std::function<bool(const Entries& entries, size_t index)> own;
        // True keeps a catalog of a leftover that something besides the journal names (a
        // repository row); what this creation noted it made itself.
        std::function<bool(const std::string& server, const std::string& catalog)> keepCatalog;
    };

    // The target as the operating system knows it.
    explicit CCreationIntent(std::string target);
    // A journal still held stays when it names anything (the next creation at the target takes
    // it back) and goes when it names nothing.
    ~CCreationIntent();
    CCreationIntent(const CCreationIntent&) = delete;
    CCreationIntent& operator=(const CCreationIntent&) = delete;

    static std::string PathOf(const std::string& target) { return target + kSuffix; }
    const std::string& Target() const { return m_target; }

    // Holds the journal: a new one, or the one a killed creation left, whose entries are then the
    // leftover. False with the reason when a running creation holds it, when it is not this
    // user's, or when it or its index entry cannot be made.
    bool Take(std::string& error);
    // Holds a new journal, a leftover taken back first (the keep rule applying to it).
    bool TakeClear(const STakeBack& how, std::string& error);
    bool IsTaken() const { return m_journal.IsHeld(); }
    // What the journal named when it was taken.
    Entries Leftover() const;
    bool HasLeftover() const { return m_nLeftover > 0; }
    // What this creation noted since.
    Entries Noted() const;

    // Appends one thing and has it on the disk; false (logged) when it could not, and the step
    // it announces must not run then.
    bool Note(const std::string& key, const std::string& value);
    bool NoteFile(const std::string& path) { return Note(kFile, path); }
    bool NoteFolder(const std::string& path) { return Note(kFolder, path); }
    bool NoteCatalog(const std::string& server, const std::string& catalog);
    // Several things at once, on the disk together (CIntentJournal::Note), noted before the step
    // that makes the first of them.
    bool Note(const Entries& entries);
    // The lines NoteCatalog notes: the server only when it is not the one noted last.
    Entries CatalogEntries(const std::string& server, const std::string& catalog) const;

    // Takes back everything the journal names, the thing noted last first: folders and files
    // are removed, catalogs dropped (through the login stored for their server) unless kept, the
    // creation's own keys handed to its handler. True when nothing of it is left: the journal is
    // then removed. False (logged) leaves it held as it is.
    bool TakeBack(const STakeBack& how = STakeBack());
    // The creation is whole, or took back what it made: the journal goes.
    void Finish();

    // Whether a journal that no running creation holds names the target as a file: a case file
    // there is a leftover, not a case.
    static bool NamesLeftoverFile(const std::string& target);
    // The targets of the journals in a folder (held or not), by their journals' names.
    static std::vector<std::string> TargetsIn(const std::string& folder);
    // The targets of this user's journals wherever they lie (held or not): every journal taken
    // is entered in the user's index of creations ($TAVREL_HOME/creations, owner-only) before it
    // is made and until it goes, so the program's start finds those whose creation was killed at
    // any step. Entries whose journal is gone are removed.
    static std::vector<std::string> Pending();

private:
    bool MayName(const std::string& path) const;
    bool NoteInIndex(const Entries& entries);
    // Whether the entry at the index may be taken back: noted by this creation, a file or
    // folder (held to MayName), or named the same way by this user's index entry.
    bool Confirmed(const Entries& entries, size_t index, const std::string& meaning) const;
    bool TakeBackEntry(const Entries& entries, size_t index, const STakeBack& how);

    std::string m_target;
    CIntentJournal m_journal;
    WinFd m_index;          // this user's index entry of the target, noted into before the journal
    // What the index entry named (each line with its meaning) when a leftover journal was adopted.
    std::unordered_set<std::string> m_confirmed;
    size_t m_nLeftover = 0; // the journal's first entries, read when it was adopted
};
