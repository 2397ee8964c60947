#include "CorvantisDB/creation/CCreationIntent.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/CMasterDB.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "platform/devkitcx/CCXLogger.h"
#include "foundation/text/RepositoryNames.h"
#include "platform/win/OwnFile.h"
#include "platform/win/StepHook.h"
#include "platform/win/TavrelHome.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The user's index of creations under way ($TAVREL_HOME/creations, this user's alone): one entry a
// journal, named after the journal's path, holding its target on the first line and then every
// line the creation notes, each written there before it goes into the journal. So the program's
// start finds journals wherever they lie, and a leftover journal, which lies where others may
// write, is believed about catalogs and records only as far as its entry names the same.
std::string IndexFolder()
{
    return TavrelHome() + "/creations";
}

std::string IndexEntry(const std::string& target)
{
    char name[32];
    std::snprintf(name, sizeof name, "%016zx.intent", std::hash<std::string>()(CCreationIntent::PathOf(target)));
    return IndexFolder() + "/" + name;
}

// An index entry is as large as the journal it mirrors, and far smaller than the bound.
constexpr size_t kIndexBytes = CIntentJournal::kMaxBytes;

// The line of an entry that names the journal it stands for by its file's identity, so that a
// journal put at the target's name in place of this one is no journal the entry confirms.
constexpr const char* kJournalKey = "~journal";

std::string IdentityOf(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return {};
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// The entry's target, the identity of its journal and its lines; false when it is absent, not
// this user's or cut off before the end of its first line.
bool ReadIndexEntry(const std::string& entry, std::string& target, CCreationIntent::Entries& lines,
                    std::string* journal = nullptr)
{
    target.clear();
    lines.clear();
    WinFd fd;
    std::string why;
    if (OpenOwnFile(entry, O_RDONLY, kIndexBytes, fd, why) != EOwnFile::eOpened)
        return false;
    std::string text;
    if (!CIntentJournal::ReadBounded(fd.Get(), kIndexBytes, text))
        return false;
    const size_t first = text.find('\n');
    if (first == std::string::npos || first == 0)
        return false;
    target = text.substr(0, first);
    // Only whole lines: a kill may cut the last one, whose step had not begun.
    for (auto& [key, value] : CIntentJournal::ParseLines(text, first + 1)) {
        if (key != kJournalKey)
            lines.emplace_back(std::move(key), std::move(value));
        else if (journal && journal->empty())
            *journal = value;
    }
    return true;
}

bool AppendLines(int fd, const std::string& lines)
{
    return CIntentJournal::WriteWhole(fd, lines, true);
}

bool MakeIndexFolder(const std::string& target)
{
    std::error_code ec;
    const std::string folder = IndexFolder();
    if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) {
        CXLogPPErrorF("The creation of %s cannot be entered in the index %s: %s", target.c_str(), folder.c_str(),
                      ec.message().c_str());
        return false;
    }
    ::chmod(folder.c_str(), 0700);
    return true;
}

// A new entry naming the target alone, on disk before the journal it stands for is made; the
// entry is held open for the lines the creation notes.
bool NewIndexEntry(const std::string& target, WinFd& held)
{
    held.Reset();
    if (!MakeIndexFolder(target))
        return false;
    const std::string entry = IndexEntry(target);
    // An entry of an earlier creation whose journal is gone names nothing any more.
    ::unlink(entry.c_str());
    WinFd fd(::open(entry.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd || !AppendLines(fd.Get(), target + "\n")) {
        ::unlink(entry.c_str());
        CXLogPPErrorF("The creation of %s cannot be entered in the index %s.", target.c_str(), IndexFolder().c_str());
        return false;
    }
    held = std::move(fd);
    return true;
}

// Only the entry this creation holds: a creation of the same target that began once its journal
// went has an entry of its own there.
void RemoveFromIndex(const std::string& target, WinFd& held)
{
    const std::string entry = IndexEntry(target);
    if (held && FileStillNamed(held.Get(), entry))
        ::unlink(entry.c_str());
    held.Reset();
}

std::string Line(const CCreationIntent::Entries& entries, size_t index)
{
    return index < entries.size() ? entries[index].first + '\t' + entries[index].second : std::string();
}

// Each entry's line with what it means together with, in one pass: a catalog with the server
// noted last before it, any other thing with the line before it (a record with its name).
std::vector<std::string> MeaningsOf(const CCreationIntent::Entries& entries)
{
    std::vector<std::string> meanings;
    meanings.reserve(entries.size());
    std::string server;
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool catalog = entries[i].first == CCreationIntent::kCatalog;
        meanings.push_back(Line(entries, i) + '\n' + (catalog ? server : i > 0 ? Line(entries, i - 1) : std::string()));
        if (entries[i].first == CCreationIntent::kServer)
            server = entries[i].second;
    }
    return meanings;
}

bool IsRepositoryCatalog(const std::string& catalog)
{
    return strcasecmp(catalog.c_str(), QVFC::GetRepositoryDatabaseName().c_str()) == 0;
}

} // namespace

CCreationIntent::CCreationIntent(std::string target) : m_target(std::move(target)) {}

CCreationIntent::~CCreationIntent()
{
    if (!m_journal.IsHeld())
        return;
    // Refused before it began: nothing to take back later.
    if (m_journal.GetEntries().empty())
        Finish();
    else
        m_journal.Release();
    m_index.Reset();
}

bool CCreationIntent::Take(std::string& error)
{
    if (m_journal.IsHeld())
        return true;
    const std::string path = PathOf(m_target);
    // A creation that ends removes its journal while another may be opening it: a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) {
            // The index entry comes first: a creation killed at any step after it is found by
            // the program's start, and one killed before it had made nothing.
            StepHook::Reached("creation.index");
            if (!NewIndexEntry(m_target, m_index)) {
                error = "The creation of " + m_target + " cannot be entered in this user's index.";
                return false;
            }
            StepHook::Reached("creation.journal");
            if (m_journal.Create(path)) {
                m_nLeftover = 0;
                m_confirmed.clear();
                // Before the first note: until it is there the entry confirms nothing, and
                // nothing was noted.
                if (!AppendLines(m_index.Get(), std::string(kJournalKey) + '\t' + IdentityOf(path) + '\n')) {
                    Finish();
                    error = "The creation of " + m_target + " cannot be entered in this user's index.";
                    CXLogPPError(error.c_str());
                    return false;
                }
                StepHook::Reached("creation.taken");
                return true;
            }
            const int made = errno;
            RemoveFromIndex(m_target, m_index);
            if (made == EEXIST)
                continue; // made in between
            error = "The intent " + path + " cannot be made: " + std::strerror(made);
            CXLogPPError(error.c_str());
            return false;
        }
        if (m_journal.Adopt(path)) {
            // What this user's killed creation recorded privately of the target, if it did.
            std::string indexed, journal;
            Entries lines;
            const std::string entry = IndexEntry(m_target), identity = IdentityOf(path);
            const bool known = ReadIndexEntry(entry, indexed, lines, &journal) && indexed == m_target &&
                               !identity.empty() && journal == identity;
            m_confirmed.clear();
            if (known)
                for (std::string& meaning : MeaningsOf(lines))
                    m_confirmed.insert(std::move(meaning));
            m_index.Reset();
            std::string why;
            if (!(known && OpenOwnFile(entry, O_WRONLY | O_APPEND, kAnySize, m_index, why) == EOwnFile::eOpened) &&
                !(NewIndexEntry(m_target, m_index) &&
                  AppendLines(m_index.Get(), std::string(kJournalKey) + '\t' + identity + '\n'))) {
                m_journal.Release();
                m_index.Reset();
                error = "The creation of " + m_target + " cannot be entered in this user's index.";
                CXLogPPError(error.c_str());
                return false;
            }
            m_nLeftover = m_journal.GetEntries().size();
            if (m_nLeftover > 0)
                CXLogPPWarnF("A creation of %s did not end: its intent names %zu things.", m_target.c_str(),
                             m_nLeftover);
            return true;
        }
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT)
                continue; // removed in between
            error = "The intent " + path + " cannot be read: " + std::strerror(errno);
            CXLogPPError(error.c_str());
            return false;
        }
        if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || status.st_nlink != 1 ||
            static_cast<uint64_t>(status.st_size) > CIntentJournal::kMaxBytes) {
            error = "The intent " + path + " is not this user's: what it names is left alone.";
            CXLogPPError(error.c_str());
            return false;
        }
        if (::access(path.c_str(), F_OK) == 0) {
            error = "Another creation of " + m_target + " is under way.";
            CXLogPPWarn(error.c_str());
            return false;
        }
    }
    error = "The intent " + path + " keeps changing.";
    CXLogPPError(error.c_str());
    return false;
}

bool CCreationIntent::TakeClear(const STakeBack& how, std::string& error)
{
    if (!Take(error))
        return false;
    if (!HasLeftover())
        return true;
    if (!TakeBack(how)) {
        error = "What an unfinished creation of " + m_target + " left cannot be taken back.";
        return false;
    }
    return Take(error);
}

CCreationIntent::Entries CCreationIntent::Leftover() const
{
    const Entries& all = m_journal.GetEntries();
    return Entries(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(m_nLeftover, all.size())));
}

CCreationIntent::Entries CCreationIntent::Noted() const
{
    const Entries& all = m_journal.GetEntries();
    return Entries(all.begin() + static_cast<std::ptrdiff_t>(std::min(m_nLeftover, all.size())), all.end());
}

bool CCreationIntent::Note(const std::string& key, const std::string& value)
{
    if (NoteInIndex(Entries{{key, value}}) && m_journal.Note(key, value))
        return true;
    CXLogPPErrorF("The intent of %s cannot note its %s %s.", m_target.c_str(), key.c_str(), value.c_str());
    return false;
}

bool CCreationIntent::Note(const Entries& entries)
{
    if (NoteInIndex(entries) && m_journal.Note(entries))
        return true;
    std::string what;
    for (const auto& [key, value] : entries)
        what += (what.empty() ? "" : ", ") + key + " " + value;
    CXLogPPErrorF("The intent of %s cannot note its %s.", m_target.c_str(), what.c_str());
    return false;
}

bool CCreationIntent::NoteInIndex(const Entries& entries)
{
    if (!m_journal.IsHeld() || !m_index)
        return false;
    // What the journal would refuse is refused here, so both keep the same lines.
    std::string lines;
    return CIntentJournal::FormatLines(entries, lines) && AppendLines(m_index.Get(), lines);
}

CCreationIntent::Entries CCreationIntent::CatalogEntries(const std::string& server, const std::string& catalog) const
{
    // A server is noted once for the catalogs after it.
    const std::vector<std::string> servers = m_journal.Values(kServer);
    Entries entries;
    if (servers.empty() || servers.back() != server)
        entries.emplace_back(kServer, server);
    entries.emplace_back(kCatalog, catalog);
    return entries;
}

bool CCreationIntent::NoteCatalog(const std::string& server, const std::string& catalog)
{
    return Note(CatalogEntries(server, catalog));
}

bool CCreationIntent::MayName(const std::string& path) const
{
    const fs::path target(m_target), named(path);
    if (named.parent_path() != target.parent_path())
        return false;
    const std::string name = named.filename().string();
    const std::string prefix = target.stem().string() + ".";
    return name == target.filename().string() ||
           (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0);
}

bool CCreationIntent::TakeBackEntry(const Entries& entries, size_t index, const STakeBack& how)
{
    const auto& [key, value] = entries[index];
    std::error_code error;
    if (key == kFile || key == kFolder) {
        if (!MayName(value)) {
            CXLogPPWarnF("The intent of %s names %s, which lies beyond it: left alone.", m_target.c_str(),
                         value.c_str());
            return true;
        }
        const fs::file_status status = fs::symlink_status(value, error);
        if (!fs::exists(status))
            return true;
        if (key == kFile && fs::is_directory(status)) {
            CXLogPPWarnF("The intent of %s names the file %s, which is a folder: left alone.", m_target.c_str(),
                         value.c_str());
            return true;
        }
        if (fs::is_directory(status))
            fs::remove_all(value, error); // links inside are removed, never what they point to
        else
            fs::remove(value, error);
        if (error)
            CXLogPPErrorF("%s could not be removed: %s", value.c_str(), error.message().c_str());
        return !error;
    }
    if (key == kServer)
        return true;
    if (key == kCatalog) {
        std::string server;
        for (size_t i = index; i-- > 0;)
            if (entries[i].first == kServer) {
                server = entries[i].second;
                break;
            }
        CMasterDB master;
        CString text;
        if (!master.Initialize(CString(server.c_str()), text, false)) {
            CXLogPPErrorF("The catalog %s of an unfinished creation cannot be reached: %s", value.c_str(),
                          text.str().c_str());
            return false;
        }
        std::unique_ptr<IDbEngineAdmin> admin = master.GetDB()->GetDialect().Admin(*master.GetDB());
        bool exists = false;
        std::string reason;
        if (!admin->DatabaseExists(value, exists, reason)) {
            CXLogPPErrorF("The catalog %s of an unfinished creation cannot be looked up: %s", value.c_str(),
                          reason.c_str());
            return false;
        }
        if (!exists)
            return true;
        if (IsRepositoryCatalog(value)) {
            CXLogPPWarnF("The catalog %s that the intent of %s names is the repository's: kept.", value.c_str(),
                         m_target.c_str());
            return true;
        }
        if (how.keepCatalog && how.keepCatalog(server, value)) {
            CXLogPPWarnF("The catalog %s that the intent of %s names is kept: a case names it.", value.c_str(),
                         m_target.c_str());
            return true;
        }
        if (!admin->DropDatabase(value, reason)) {
            CXLogPPErrorF("The catalog %s of an unfinished creation cannot be dropped: %s", value.c_str(),
                          reason.c_str());
            return false;
        }
        return true;
    }
    if (!how.own) {
        CXLogPPErrorF("The intent of %s names a thing (%s) that nothing here can take back.", m_target.c_str(),
                      key.c_str());
        return false;
    }
    return how.own(entries, index);
}

bool CCreationIntent::Confirmed(const Entries& entries, size_t index, const std::string& meaning) const
{
    if (index >= m_nLeftover)
        return true; // noted by this creation itself
    const std::string& key = entries[index].first;
    // Files and folders are held to the target's own names (MayName); a server alone is no
    // step, only what a catalog after it means.
    if (key == kFile || key == kFolder || key == kServer)
        return true;
    return m_confirmed.count(meaning) != 0;
}

bool CCreationIntent::TakeBack(const STakeBack& how)
{
    if (!m_journal.IsHeld())
        return false;
    const Entries entries = m_journal.GetEntries();
    if (!entries.empty())
        CXLogPPInfoF("Taking back what the intent of %s names.", m_target.c_str());
    // What this creation noted it made itself, while it held the journal: no keep rule applies.
    STakeBack noted = how;
    noted.keepCatalog = nullptr;
    // A leftover lies where others may write: a catalog or a thing of the creation's own is
    // believed only when this user's index entry of the target names it the same way.
    const std::vector<std::string> meanings = MeaningsOf(entries);
    std::vector<bool> act(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        act[i] = Confirmed(entries, i, meanings[i]);
        if (!act[i])
            CXLogPPWarnF("The intent of %s names the %s %s, which this user's index of creations does not: left "
                         "alone.",
                         m_target.c_str(), entries[i].first.c_str(), entries[i].second.c_str());
    }
    // Catalogs last, whatever order the journal gives: whether a case names one is asked of the
    // repository once the records this creation made are gone, never before a record goes.
    bool whole = true;
    for (const bool catalogs : {false, true})
        for (size_t i = entries.size(); i-- > 0;)
            if (act[i] && (entries[i].first == kCatalog) == catalogs)
                whole = TakeBackEntry(entries, i, i < m_nLeftover ? how : noted) && whole;
    if (!whole)
        return false;
    Finish();
    return true;
}

void CCreationIntent::Finish()
{
    if (m_journal.IsHeld()) {
        if (m_journal.Finish()) {
            RemoveFromIndex(m_target, m_index);
        } else {
            CXLogPPErrorF("The intent of %s could not be removed.", m_target.c_str());
        }
    }
    m_index.Reset();
    m_nLeftover = 0;
    m_confirmed.clear();
}

std::vector<std::string> CCreationIntent::Pending()
{
    std::vector<std::string> targets;
    std::error_code ec;
    for (fs::directory_iterator it(IndexFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        if (entry.extension() != ".intent" || !it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        std::string target;
        Entries lines;
        const bool read = ReadIndexEntry(entry.string(), target, lines);
        // An entry whose journal is gone names nothing any more: its creation was killed before
        // it made its journal, or ended. A journal is made only after its entry is whole.
        if (!read || IndexEntry(target) != entry.string() || !CIntentJournal::IsThere(PathOf(target))) {
            fs::remove(entry, ec);
            ec.clear();
            continue;
        }
        targets.push_back(target);
    }
    std::sort(targets.begin(), targets.end());
    return targets;
}

bool CCreationIntent::NamesLeftoverFile(const std::string& target)
{
    CIntentJournal probe;
    if (!probe.Adopt(PathOf(target)))
        return false;
    bool names = false;
    for (const std::string& file : probe.Values(kFile))
        names = names || file == target;
    probe.Release();
    return names;
}

std::vector<std::string> CCreationIntent::TargetsIn(const std::string& folder)
{
    std::vector<std::string> targets;
    const size_t suffix = std::char_traits<char>::length(kSuffix);
    for (const std::string& path : CIntentJournal::Find(folder, kSuffix))
        targets.push_back(path.substr(0, path.size() - suffix));
    return targets;
}
