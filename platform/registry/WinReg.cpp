/*
 * Implements the narrow Windows registry calls on a POSIX system, keeping each root key as one
 * text file in a registry folder and a parsed tree of it in memory. A handle stands for a hive
 * index, a path and access rights; calls resolve it under one process-wide mutex and walk the tree
 * by path. Reads first bring the kept tree up to the file. Changes go through Store::Change, which
 * takes a file lock, reloads, edits the tree and replaces the file by a rename, so that several
 * processes can share the folder. Import and export use the same store and the same text form.
 */
#include "platform/registry/WinReg.h"

#include "platform/registry/RegTree.h"
#include "platform/win/TavrelHome.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WriteAll.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrel::reg;

// Holds a path and not a Node pointer, because Load may replace the whole tree between two calls.
// A handle whose key was deleted therefore stays open: ReadKey and ChangeKey answer
// ERROR_KEY_DELETED for it until a key of that path exists again.
struct HKEY__ {
    int hive;
    Path path;
    REGSAM access;
};

namespace {

constexpr int kHives = 6;
// The position is the hive index used throughout, so the order must agree with PredefinedIndex.
// The names also form the hive and lock file names and the headers inside the files; a renamed
// entry would no longer find its stored hive.
const char* const kRootNames[kHives] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                        "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                        "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG"};

// Predefined roots are plain numbers, not pointers to HKEY__, and must be recognised before a
// handle is dereferenced. 0x80000001 gives index 1, HKEY_CURRENT_USER; 0x80000006 is past the six
// hives and gives -1, as an ordinary handle does.
int PredefinedIndex(HKEY key)
{
    auto v = reinterpret_cast<uintptr_t>(key);
    if (v >= 0x80000000u && v < 0x80000000u + kHives)
        return static_cast<int>(v - 0x80000000u);
    return -1;
}

// The case is ignored, so "hkey_users" gives 3; a name that is not among the six gives -1.
int RootIndexOfName(const std::string& name)
{
    for (int i = 0; i < kHives; ++i)
        if (EqualNoCase(name, kRootNames[i]))
            return i;
    return -1;
}


// Identifies one version of a hive file. The default state, with exists false, stands for "no
// file", which Missing relies on to tell an empty hive from one that was read.
struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtime = 0;
    int64_t ctime = 0;
    bool operator==(const FileId&) const = default;
};

FileId IdOf(const struct stat& st)
{
    FileId id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    // Whole nanoseconds in one integer: 5 s and 7 ns become 5000000007, so two versions within the
    // same second can still differ.
    id.mtime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctime = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

std::string RegistryFolder()
{
    return TavrelHome() + "/registry";
}

// Creates each missing level from the top down, since mkdir makes one level only. For "/a/b" the
// search starts after the leading slash, so the loop makes "/a" and then, with pos at npos, the
// full "/a/b". A level that already exists is no error.
DWORD MakeFolders(const std::string& path)
{
    std::string sofar;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        sofar = path.substr(0, pos);
        if (sofar.empty())
            continue;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST)
            return Win32ErrorFromErrno(errno);
    }
    return ERROR_SUCCESS;
}

// Reads to the end of the file, starting again after an interrupted read. On false, errno still
// holds the reason for the caller, and out may hold a part of the file.
bool ReadWholeFile(int fd, std::string& out)
{
    out.clear();
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

// Builds a tree from parsed key blocks of one root; false (with why) on a block of another root.
bool ApplyBlocks(Node& root, const std::vector<TextKey>& keys, const char* rootName, std::string& why)
{
    // Blocks take effect in file order, so a block that removes a key followed by one that fills
    // it leaves only the new content.
    for (const auto& key : keys) {
        // Blocks before the foreign one have already been applied at this point. Load builds into
        // a fresh tree and drops it on false; RegImportText sorts the blocks by root first, so
        // this case does not arise there.
        if (!EqualNoCase(key.root, rootName)) {
            why = "key of another root: " + key.root;
            return false;
        }
        if (key.remove) {
            // A remove block for the root itself empties it, because the root node has no parent
            // to be erased from.
            if (key.path.empty()) {
                root.values.clear();
                root.subkeys.clear();
                continue;
            }
            Path parent(key.path.begin(), key.path.end() - 1);
            // Erasing the child takes its whole subtree along. A missing parent or child is passed
            // over, so removing an absent key succeeds.
            if (Node* p = Find(root, parent))
                p->subkeys.erase(key.path.back());
            continue;
        }
        Node* node = &root;
        // Missing levels on the way are created too, so a block for "A\B" needs no earlier block
        // for "A".
        for (const auto& part : key.path)
            node = &node->ChildOrCreate(part, nullptr);
        for (const auto& v : key.values) {
            if (v.remove)
                node->DeleteValue(v.name);
            else
                node->SetValue(v.name, v.type, v.data);
        }
    }
    return true;
}

// Owns the open handles and the kept tree of each hive. Its methods take no lock themselves: the
// caller holds Mutex() for the whole call and for as long as it uses a Node pointer obtained here.
class Store {
public:
    static Store& Get()
    {
        static Store* store = new Store; // never destroyed: handles may be closed at exit
        return *store;
    }

    // Not recursive: a function that holds it must not call ReadKey, ChangeKey or another registry
    // call that locks it again.
    std::mutex& Mutex() { return m_mutex; }

    // Handles
    HKEY NewHandle(int hive, Path path, REGSAM access)
    {
        auto* h = new HKEY__{hive, std::move(path), access};
        m_handles.insert(h);
        return h;
    }
    bool CloseHandle(HKEY key)
    {
        // The pointer is looked up before it is used, so closing an unknown or already closed
        // handle gives false instead of a second delete.
        auto it = m_handles.find(key);
        if (it == m_handles.end())
            return false;
        m_handles.erase(it);
        delete key;
        return true;
    }
    // Fills hive, path and access of a handle; false for an unknown handle.
    bool Resolve(HKEY key, int& hive, Path& path, REGSAM& access) const
    {
        int pre = PredefinedIndex(key);
        // Predefined roots are not in m_handles; they resolve to the empty path with full access.
        if (pre >= 0) {
            hive = pre;
            path.clear();
            access = KEY_ALL_ACCESS;
            return true;
        }
        // Membership in the set is tested before the fields are read, because the caller may pass
        // a pointer that was never a handle or has been freed.
        if (!key || m_handles.count(key) == 0)
            return false;
        hive = key->hive;
        path = key->path;
        access = key->access;
        return true;
    }

    // Not a plain getter: it goes through Folder(), which drops the kept trees when the registry
    // folder has changed.
    std::string HivePath(int hive) { return Folder() + "/" + kRootNames[hive] + ".reg"; }

    // The current tree of a hive, read anew when the file changed; null with the error code.
    Node* Tree(int hive, DWORD& code)
    {
        // The pointer holds only until the next Load, Change or folder switch, each of which may
        // replace the tree.
        code = Load(hive);
        return code == ERROR_SUCCESS ? m_hives[hive].root.get() : nullptr;
    }

    std::string HiveError(int hive)
    {
        // Loads first so that the text fits the present file: a failed parse sets it and a
        // successful one clears it.
        Load(hive);
        return m_hives[hive].error;
    }

    // Runs change(tree) under the hive's exclusive file lock on the tree as it is on disk; when
    // change answers ERROR_SUCCESS and reports that it changed something, writes the hive.
    template <class F> DWORD Change(int hive, F change)
    {
        std::string folder = Folder();
        if (DWORD code = MakeFolders(folder))
            return code;
        // The lock lives in a file of its own because Save replaces the hive file by a rename. A
        // lock on the hive itself would stay with the old inode, and a second writer opening the
        // new file would not be held back.
        std::string lockPath = folder + "/" + kRootNames[hive] + ".lock";
        WinFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (lock.Get() < 0)
            return Win32ErrorFromErrno(errno);
        FileLockScope held(lock.Get(), FileLockKind::Exclusive, FileLockWait::Block);
        if (!held.Held())
            return GetLastError();
        // Reloading under the lock brings in what other processes wrote since the last read;
        // otherwise Save would overwrite their changes with an older tree. A hive that does not
        // parse stops here, so its file is not replaced.
        if (DWORD code = Load(hive))
            return code;
        bool changed = false;
        DWORD code = change(*m_hives[hive].root, changed);
        if (code != ERROR_SUCCESS && changed)
            m_hives[hive].loaded = false; // a change given up half-way: read the file again
        // Without a change the file is left alone, which spares the write and keeps other
        // processes from reading it again.
        if (code != ERROR_SUCCESS || !changed)
            return code;
        code = Save(hive, folder);
        if (code != ERROR_SUCCESS)
            m_hives[hive].loaded = false; // the change did not reach the disk: forget it
        return code;
    }

private:
    // When loaded is true and root is null, the version named by id was read but did not parse.
    // Load then answers ERROR_REGISTRY_CORRUPT from memory until the file changes.
    struct Hive {
        bool loaded = false;
        FileId id;
        WinFd held; // the version read, open so that its inode number is not given again
        std::unique_ptr<Node> root;
        std::string error;
    };

    std::string Folder()
    {
        std::string folder = RegistryFolder();
        // The folder is computed anew on each call. If it has moved, the kept trees belong to the
        // old place and are dropped. The array elements are assigned in place, so the Hive
        // reference that Load took beforehand remains valid.
        if (folder != m_folder) {
            m_folder = folder;
            for (auto& h : m_hives)
                h = Hive();
        }
        return m_folder;
    }

    // Brings the kept tree of a hive up to the file; one stat when the file has not changed.
    // Every writer of the store replaces the hive by a rename, so a new version is a new inode,
    // and the kept descriptor of the version read holds its inode number: no later version can
    // be given that number, however fast the writes follow each other. Size and times catch an
    // edit in place by hand.
    DWORD Load(int hive)
    {
        Hive& h = m_hives[hive];
        std::string path = HivePath(hive);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return Win32ErrorFromErrno(errno);
            return Missing(h);
        }
        if (h.loaded && IdOf(st) == h.id)
            return h.root ? ERROR_SUCCESS : ERROR_REGISTRY_CORRUPT;
        // Reading takes no file lock: a writer of the store renames a finished file into place, so
        // the opened descriptor shows one whole version, old or new.
        WinFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        // The file can vanish between stat and open; that counts as a missing hive, like ENOENT
        // above.
        if (fd.Get() < 0)
            return errno == ENOENT ? Missing(h) : Win32ErrorFromErrno(errno);
        // The identity is taken again from the opened descriptor, since the path may have been
        // replaced after the stat. Taking it before the read means an edit made during the read
        // leaves a different time, and the next Load reads again.
        if (::fstat(fd.Get(), &st) != 0)
            return Win32ErrorFromErrno(errno);
        std::string text;
        if (!ReadWholeFile(fd.Get(), text))
            return Win32ErrorFromErrno(errno);
        std::vector<TextKey> keys;
        std::string why;
        auto root = std::make_unique<Node>();
        // Recorded before parsing, so that a faulty version is remembered as well and is not
        // parsed again on each call.
        h.loaded = true;
        h.id = IdOf(st);
        h.held = std::move(fd);
        if (!ParseText(text, keys, why) || !ApplyBlocks(*root, keys, kRootNames[hive], why)) {
            h.root.reset();
            h.error = path + ": " + why;
            return ERROR_REGISTRY_CORRUPT;
        }
        h.root = std::move(root);
        h.error.clear();
        return ERROR_SUCCESS;
    }

    // No hive file: an empty tree, made once until a file appears.
    static DWORD Missing(Hive& h)
    {
        // The root is kept while the file stays absent. If a loaded file has been deleted,
        // id.exists is still true and the old content is replaced by an empty tree.
        if (h.loaded && !h.id.exists && h.root)
            return ERROR_SUCCESS;
        h.loaded = true;
        h.id = FileId();
        h.held.Reset();
        h.root = std::make_unique<Node>();
        h.error.clear();
        return ERROR_SUCCESS;
    }

    // Writes the hive to a temporary file and renames it over the hive file. Called under the
    // exclusive lock, so any temporary file left in the folder is one of a writer that died.
    DWORD Save(int hive, const std::string& folder)
    {
        std::string prefix = std::string(".") + kRootNames[hive] + ".reg.";
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (struct dirent* e = ::readdir(dir))
                if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
                    ::unlink((folder + "/" + e->d_name).c_str());
            ::closedir(dir);
        }
        std::string text = std::string(kSignature) + "\r\n";
        FormatTree(*m_hives[hive].root, kRootNames[hive], text);
        // mkostemp replaces the XXXXXX in place, so temp afterwards holds the real name for unlink
        // and rename. The file lies in the same folder because a rename cannot cross file systems.
        std::string temp = folder + "/" + prefix + "XXXXXX";
        WinFd fd(::mkostemp(temp.data(), O_CLOEXEC));
        if (fd.Get() < 0)
            return Win32ErrorFromErrno(errno);
        // The content is synced before the rename, so that the hive's name does not come to point
        // at data that has not reached the disk. Until the rename the old hive is untouched, and a
        // failure costs only the temporary file.
        if (!WriteAll(fd.Get(), text) || ::fchmod(fd.Get(), 0600) != 0 || ::fsync(fd.Get()) != 0) {
            // errno is saved first because unlink may overwrite it.
            int err = errno;
            ::unlink(temp.c_str());
            return Win32ErrorFromErrno(err);
        }
        std::string path = HivePath(hive);
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            int err = errno;
            ::unlink(temp.c_str());
            return Win32ErrorFromErrno(err);
        }
        // Syncing the folder makes the rename itself durable. Its result is not checked, as the
        // new hive is already in place.
        WinFd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dirFd.Get() >= 0)
            ::fsync(dirFd.Get());
        struct stat st {};
        // Taken after the rename, which may alter the change time, so that the next Load
        // recognises this version as the one in memory. If fstat fails, the write still counts and
        // the hive is simply read again.
        if (::fstat(fd.Get(), &st) == 0) {
            m_hives[hive].id = IdOf(st);
            m_hives[hive].held = std::move(fd);
        } else {
            m_hives[hive].loaded = false;
        }
        return ERROR_SUCCESS;
    }

    std::mutex m_mutex;
    std::set<HKEY> m_handles;
    std::string m_folder;
    Hive m_hives[kHives];
};

// Every bit of need must be granted: with need 3, access 1 fails and access 7 passes. A need of 0
// passes for any handle.
bool Allowed(REGSAM access, REGSAM need)
{
    return (access & MAXIMUM_ALLOWED) || (access & need) == need;
}

// Opens or creates subKey below key; the common part of RegOpenKeyExA and RegCreateKeyExA.
LONG OpenOrCreate(HKEY key, LPCSTR subKey, REGSAM desired, bool create, PHKEY result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.Mutex());
    int hive;
    Path path;
    REGSAM access;
    if (!store.Resolve(key, hive, path, access))
        return ERROR_INVALID_HANDLE;
    // Parts before this index come from the handle, those after it from subKey. The split lets a
    // deleted base key answer ERROR_KEY_DELETED and a missing subkey ERROR_FILE_NOT_FOUND.
    const size_t basis = path.size();
    for (auto& part : SplitPath(subKey))
        path.push_back(std::move(part));
    // Resolved here, so a handle made by this function carries concrete rights; the 32/64-bit view
    // flags are dropped because there is one tree for both.
    if (desired & MAXIMUM_ALLOWED)
        desired = KEY_ALL_ACCESS;
    desired &= ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    DWORD code;
    Node* root = store.Tree(hive, code);
    if (!root)
        return static_cast<LONG>(code);
    Path base(path.begin(), path.begin() + static_cast<long>(basis));
    Node* node = Find(*root, base);
    if (!node)
        return ERROR_KEY_DELETED;
    for (size_t i = basis; node && i < path.size(); ++i)
        node = node->Child(path[i]);
    if (!node && !create)
        return ERROR_FILE_NOT_FOUND;
    bool created = false;
    if (!node) {
        // The right to create is asked for only when something is missing; opening an existing key
        // through RegCreateKeyExA does not need it.
        if (!Allowed(access, KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        // Checked before the change because ParseText refuses names and depths beyond the limits:
        // a hive saved with such a key could not be read back.
        if (!KeyPathFault(path).empty())
            return ERROR_INVALID_PARAMETER;
        code = store.Change(hive, [&](Node& tree, bool& changed) -> DWORD {
            // Looked up again, since Change may have reloaded the tree and the earlier node
            // pointers may be gone.
            Node* n = Find(tree, base);
            if (!n)
                return ERROR_KEY_DELETED;
            for (size_t i = basis; i < path.size(); ++i) {
                bool made = false;
                n = &n->ChildOrCreate(path[i], &made);
                changed = changed || made;
            }
            // Once one level is new, the levels below it are new too, so this also tells whether
            // the last key was created. If another process made the whole path in the meantime, it
            // stays false and the caller is told the key existed.
            created = changed;
            return ERROR_SUCCESS;
        });
        if (code != ERROR_SUCCESS)
            return static_cast<LONG>(code);
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = store.NewHandle(hive, std::move(path), desired);
    return ERROR_SUCCESS;
}

// The hive and path of a handle that grants the access; called under the store's mutex.
LONG Locate(Store& store, HKEY key, REGSAM need, int& hive, Path& path)
{
    REGSAM access;
    if (!store.Resolve(key, hive, path, access))
        return ERROR_INVALID_HANDLE;
    return Allowed(access, need) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Runs a read of the key of a handle: read(node) under the store's mutex.
template <class F> LONG ReadKey(HKEY key, REGSAM need, F read)
{
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.Mutex());
    int hive;
    Path path;
    if (LONG rc = Locate(store, key, need, hive, path))
        return rc;
    DWORD code;
    Node* root = store.Tree(hive, code);
    if (!root)
        return static_cast<LONG>(code);
    Node* node = Find(*root, path);
    if (!node)
        return ERROR_KEY_DELETED;
    return static_cast<LONG>(read(*node));
}

// Runs a change of the key of a handle: change(node, changed) under the hive's lock.
template <class F> LONG ChangeKey(HKEY key, REGSAM need, F change)
{
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.Mutex());
    int hive;
    Path path;
    if (LONG rc = Locate(store, key, need, hive, path))
        return rc;
    // The lookup happens inside Change, on the tree reloaded under the file lock, so a key deleted
    // by another process is noticed.
    return static_cast<LONG>(store.Change(hive, [&](Node& tree, bool& changed) -> DWORD {
        Node* node = Find(tree, path);
        if (!node)
            return ERROR_KEY_DELETED;
        return change(tree, path, *node, changed);
    }));
}

// Copies bytes to a caller's buffer by the registry's rules for data sizes.
DWORD CopyOut(const std::vector<BYTE>& data, BYTE* out, DWORD* size)
{
    if (!size)
        return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // The caller's capacity is kept before *size is overwritten with the needed size. For 10 bytes
    // of data and *size 4, *size becomes 10 and the answer is ERROR_MORE_DATA with out untouched;
    // a null out only asks for the size.
    DWORD have = *size;
    *size = static_cast<DWORD>(data.size());
    if (!out)
        return ERROR_SUCCESS;
    if (have < data.size())
        return ERROR_MORE_DATA;
    if (!data.empty())
        std::memcpy(out, data.data(), data.size());
    return ERROR_SUCCESS;
}

// Copies a name to a caller's buffer of size characters (terminator included).
DWORD CopyName(const std::string& name, LPSTR out, DWORD* size)
{
    if (!out || !size)
        return ERROR_INVALID_PARAMETER;
    // "Run" needs a size of 4; with 3 the answer is ERROR_MORE_DATA and *size stays as it was. On
    // success *size becomes 3, without the terminator.
    if (*size < name.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// For hive 1 and the parts "Software" and "X" this gives "HKEY_CURRENT_USER\Software\X"; a root
// has no trailing backslash. The parts are spelled as in the path, not as in the stored nodes.
std::string FullName(int hive, const Path& path)
{
    std::string name = kRootNames[hive];
    if (!path.empty())
        name += "\\" + JoinPath(path);
    return name;
}

} // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    return OpenOrCreate(key, subKey, desired, false, result, nullptr);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, void*,
                     PHKEY result, DWORD* disposition)
{
    return OpenOrCreate(key, subKey, desired, true, result, disposition);
}

// Predefined roots are never in the handle set, so closing one succeeds without effect.
LONG RegCloseKey(HKEY key)
{
    if (PredefinedIndex(key) >= 0)
        return ERROR_SUCCESS;
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.Mutex());
    return store.CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Only the handle is checked: Change syncs the file's content before it reports success, so no
// write is left waiting.
LONG RegFlushKey(HKEY key)
{
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.Mutex());
    int hive;
    Path path;
    return Locate(store, key, 0, hive, path);
}

// Deletes a key without subkeys; an empty subKey means the handle's own key. A need of 0 accepts
// the handle whatever its rights.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    Path sub = SplitPath(subKey);
    return ChangeKey(key, 0, [&](Node& tree, const Path& path, Node& node, bool& changed) -> DWORD {
        Path full = path;
        full.insert(full.end(), sub.begin(), sub.end());
        // The root of a hive cannot be deleted.
        if (full.empty())
            return ERROR_ACCESS_DENIED;
        Node* target = Find(tree, full);
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        if (!target->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        Path parentPath(full.begin(), full.end() - 1);
        // The parent surely exists, because the target was just found below it.
        Find(tree, parentPath)->subkeys.erase(full.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteTreeA(HKEY key, LPCSTR subKey)
{
    Path sub = SplitPath(subKey);
    return ChangeKey(key, 0, [&](Node& tree, const Path& path, Node& node, bool& changed) -> DWORD {
        // Without a subkey the handle's key is emptied but stays. Reporting no change for an
        // already empty key avoids a needless write.
        if (sub.empty()) {
            changed = !node.subkeys.empty() || !node.values.empty();
            node.subkeys.clear();
            node.values.clear();
            return ERROR_SUCCESS;
        }
        Path full = path;
        full.insert(full.end(), sub.begin(), sub.end());
        if (!Find(tree, full))
            return ERROR_FILE_NOT_FOUND;
        Path parentPath(full.begin(), full.end() - 1);
        Find(tree, parentPath)->subkeys.erase(full.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    std::string name = valueName ? valueName : "";
    // Deleting an absent value leaves changed false, so the hive is not written.
    return ChangeKey(key, KEY_SET_VALUE, [&](Node&, const Path&, Node& node, bool& changed) -> DWORD {
        changed = node.DeleteValue(name);
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize)
{
    std::string name = valueName ? valueName : "";
    return ReadKey(key, KEY_QUERY_VALUE, [&](Node& node) -> DWORD {
        const Value* v = node.FindValue(name);
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        if (type)
            *type = v->type;
        // The type is already filled in when the buffer proves too small, so a caller can learn
        // type and size in one call.
        return CopyOut(v->data, data, dataSize);
    });
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if (!data && dataSize > 0)
        return ERROR_NOACCESS;
    std::string name = valueName ? valueName : "";
    // ParseText refuses longer names, so a hive saved with one could not be read back.
    if (!ValueNameFault(name).empty())
        return ERROR_INVALID_PARAMETER;
    // Null data is allowed with size 0 and gives an empty value.
    std::vector<BYTE> bytes(data, data + (data ? dataSize : 0));
    // A value written as it is stored changes nothing: answered without the lock or a write.
    LONG unchanged = ReadKey(key, KEY_SET_VALUE, [&](Node& node) -> DWORD {
        const Value* old = node.FindValue(name);
        return old && old->type == type && old->data == bytes ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    // ERROR_FILE_NOT_FOUND here just means "different or absent". Real failures, such as a bad
    // handle, also fall through and are reported by ChangeKey.
    if (unchanged == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    return ChangeKey(key, KEY_SET_VALUE, [&](Node&, const Path&, Node& node, bool& changed) -> DWORD {
        // Compared once more because another process may have written the value between the read
        // and the file lock.
        const Value* old = node.FindValue(name);
        changed = !old || old->type != type || old->data != bytes;
        if (changed)
            node.SetValue(name, type, bytes);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, LPSTR keyClass,
                   DWORD* classSize, void*)
{
    return ReadKey(key, KEY_ENUMERATE_SUB_KEYS, [&](Node& node) -> DWORD {
        if (index >= node.subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        // The index counts in the map's case-blind name order, so creating or deleting a subkey
        // can shift the positions after it.
        auto it = node.subkeys.begin();
        std::advance(it, index);
        if (keyClass && classSize && *classSize > 0) {
            keyClass[0] = 0;
            *classSize = 0;
        }
        return CopyName(it->second->name, name, nameSize);
    });
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, DWORD* type,
                   BYTE* data, DWORD* dataSize)
{
    return ReadKey(key, KEY_QUERY_VALUE, [&](Node& node) -> DWORD {
        if (index >= node.values.size())
            return ERROR_NO_MORE_ITEMS;
        const Value& v = node.values[index];
        // Once the name is copied, *nameSize holds its length even if the data then gives
        // ERROR_MORE_DATA; a caller must set it to the buffer's size again before retrying.
        if (DWORD code = CopyName(v.name, name, nameSize))
            return code;
        if (type)
            *type = v.type;
        return CopyOut(v.data, data, dataSize);
    });
}

// Lengths are in bytes and leave out the terminator, so a name buffer needs one more than the
// reported maximum. An empty key gives zeros, and null outputs are skipped.
LONG RegQueryInfoKeyCounts(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values,
                           DWORD* maxValueNameLen, DWORD* maxValueLen)
{
    return ReadKey(key, KEY_QUERY_VALUE, [&](Node& node) -> DWORD {
        DWORD maxKey = 0, maxName = 0, maxData = 0;
        for (const auto& [k, child] : node.subkeys)
            maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(child->name.size()));
        for (const auto& v : node.values) {
            maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
            maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
        }
        if (subKeys)
            *subKeys = static_cast<DWORD>(node.subkeys.size());
        if (maxSubKeyLen)
            *maxSubKeyLen = maxKey;
        if (values)
            *values = static_cast<DWORD>(node.values.size());
        if (maxValueNameLen)
            *maxValueNameLen = maxName;
        if (maxValueLen)
            *maxValueLen = maxData;
        return ERROR_SUCCESS;
    });
}

LONG RegExportText(HKEY key, LPCSTR subKey, std::string& text)
{
    text.clear();
    Path sub = SplitPath(subKey);
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.Mutex());
    int hive;
    Path path;
    if (LONG rc = Locate(store, key, KEY_QUERY_VALUE, hive, path))
        return rc;
    // The rights were checked on the handle's key; the subkey is then found below it.
    path.insert(path.end(), sub.begin(), sub.end());
    DWORD code;
    Node* root = store.Tree(hive, code);
    if (!root)
        return static_cast<LONG>(code);
    Node* node = Find(*root, path);
    if (!node)
        return ERROR_FILE_NOT_FOUND;
    text = std::string(kSignature) + "\r\n";
    FormatTree(*node, FullName(hive, path), text);
    return ERROR_SUCCESS;
}

LONG RegSaveKeyA(HKEY key, LPCSTR file, void*)
{
    if (!file || !*file)
        return ERROR_INVALID_PARAMETER;
    std::string text;
    // Runs before the file is created, so a key that cannot be exported leaves no file behind.
    // RegExportText takes the mutex itself and has released it when the file is written.
    if (LONG code = RegExportText(key, nullptr, text))
        return code;
    // O_EXCL refuses an existing file, so the unlink after a failed write removes only a file
    // created here.
    WinFd fd(::open(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.Get() < 0)
        return static_cast<LONG>(Win32ErrorFromErrno(errno));
    if (!WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0) {
        int err = errno;
        ::unlink(file);
        return static_cast<LONG>(Win32ErrorFromErrno(err));
    }
    return ERROR_SUCCESS;
}

LONG RegImportText(const std::string& text, std::string* error)
{
    std::vector<TextKey> keys;
    std::string why;
    if (!ParseText(text, keys, why)) {
        if (error)
            *error = why;
        return ERROR_INVALID_DATA;
    }
    // The whole text is parsed and sorted by root before a hive is touched, so a syntax fault or
    // an unknown root changes nothing. Blocks of one hive keep their order.
    std::vector<TextKey> perHive[kHives];
    for (auto& key : keys) {
        int hive = RootIndexOfName(key.root);
        if (hive < 0) {
            if (error)
                *error = "unknown root key " + key.root;
            return ERROR_INVALID_DATA;
        }
        perHive[hive].push_back(std::move(key));
    }
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.Mutex());
    for (int hive = 0; hive < kHives; ++hive) {
        if (perHive[hive].empty())
            continue;
        // One Change per hive means one lock and one write for all of its blocks. Hives are
        // handled one after another, and those written before a failure keep their new content.
        DWORD code = store.Change(hive, [&](Node& tree, bool& changed) -> DWORD {
            std::string unused;
            ApplyBlocks(tree, perHive[hive], kRootNames[hive], unused);
            changed = true;
            return ERROR_SUCCESS;
        });
        if (code != ERROR_SUCCESS) {
            if (error)
                *error = std::string("cannot write ") + kRootNames[hive] + ": " + Win32ErrorText(code);
            return static_cast<LONG>(code);
        }
    }
    if (error)
        error->clear();
    return ERROR_SUCCESS;
}

LONG RegImportFile(LPCSTR file, std::string* error)
{
    WinFd fd(file ? ::open(file, O_RDONLY | O_CLOEXEC) : -1);
    std::string text;
    if (fd.Get() < 0 || !ReadWholeFile(fd.Get(), text)) {
        // The code is taken before the message is built, as string work could disturb errno.
        DWORD code = file ? Win32ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER;
        if (error)
            *error = std::string("cannot read ") + (file ? file : "(null)");
        return static_cast<LONG>(code);
    }
    return RegImportText(text, error);
}

// Gives the path whether or not the file exists; a handle that is not a predefined root gives an
// empty string.
std::string RegHiveFilePath(HKEY root)
{
    int hive = PredefinedIndex(root);
    if (hive < 0)
        return std::string();
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.Mutex());
    return store.HivePath(hive);
}

const char* RegRootName(HKEY root)
{
    int hive = PredefinedIndex(root);
    return hive < 0 ? "" : kRootNames[hive];
}

std::string RegHiveError(HKEY root)
{
    int hive = PredefinedIndex(root);
    if (hive < 0)
        return std::string();
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.Mutex());
    return store.HiveError(hive);
}
