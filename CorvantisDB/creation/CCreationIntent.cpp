#include "CorvantisDB/creation/CCreationIntent.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/CMasterDB.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/TavrelHome.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The user's index of creations under way: one entry a journal, named after the journal's path
// and holding its target, so that the program's start finds journals wherever they lie.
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

void AddToIndex(const std::string& target)
{
    std::error_code ec;
    const std::string folder = IndexFolder();
    if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) {
        CXLogPPWarnF("The creation of %s is not in the index %s: %s", target.c_str(), folder.c_str(),
                     ec.message().c_str());
        return;
    }
    ::chmod(folder.c_str(), 0700);
    // Whole or not at all: written beside the entry and renamed onto it.
    const std::string entry = IndexEntry(target), part = entry + ".~part";
    ::unlink(part.c_str());
    WinFd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    const std::string text = target + "\n";
    if (!fd || !WriteAll(fd.Get(), text) ||
        ::fsync(fd.Get()) != 0 || ::rename(part.c_str(), entry.c_str()) != 0) {
        ::unlink(part.c_str());
        CXLogPPWarnF("The creation of %s is not in the index %s.", target.c_str(), folder.c_str());
    }
}

void RemoveFromIndex(const std::string& target)
{
    ::unlink(IndexEntry(target).c_str());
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
}

bool CCreationIntent::Take(std::string& error)
{
    if (m_journal.IsHeld())
        return true;
    const std::string path = PathOf(m_target);
    // A creation that ends removes its journal while another may be opening it: a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (m_journal.Create(path)) {
            m_nLeftover = 0;
            AddToIndex(m_target);
            return true;
        }
        const int made = errno;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT && made == EEXIST)
                continue; // removed in between
            error = "The intent " + path + " cannot be made: " + std::strerror(made);
            CXLogPPError(error.c_str());
            return false;
        }
        if (m_journal.Adopt(path)) {
            AddToIndex(m_target);
            m_nLeftover = m_journal.GetEntries().size();
            if (m_nLeftover > 0)
                CXLogPPWarnF("A creation of %s did not end: its intent names %zu things.", m_target.c_str(),
                             m_nLeftover);
            return true;
        }
        if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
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
    if (m_journal.Note(key, value))
        return true;
    CXLogPPErrorF("The intent of %s cannot note its %s %s.", m_target.c_str(), key.c_str(), value.c_str());
    return false;
}

bool CCreationIntent::Note(const Entries& entries)
{
    if (m_journal.Note(entries))
        return true;
    std::string what;
    for (const auto& [key, value] : entries)
        what += (what.empty() ? "" : ", ") + key + " " + value;
    CXLogPPErrorF("The intent of %s cannot note its %s.", m_target.c_str(), what.c_str());
    return false;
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
    bool whole = true;
    for (size_t i = entries.size(); i-- > 0;)
        whole = TakeBackEntry(entries, i, i < m_nLeftover ? how : noted) && whole;
    if (!whole)
        return false;
    Finish();
    return true;
}

void CCreationIntent::Finish()
{
    if (m_journal.IsHeld()) {
        if (m_journal.Finish())
            RemoveFromIndex(m_target);
        else
            CXLogPPErrorF("The intent of %s could not be removed.", m_target.c_str());
    }
    m_nLeftover = 0;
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
        std::getline(std::ifstream(entry), target);
        // An entry whose journal is gone names nothing any more.
        if (target.empty() || IndexEntry(target) != entry.string() || !CIntentJournal::IsThere(PathOf(target))) {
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
