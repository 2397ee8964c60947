#pragma once
// The file object under every file of a case's word index: a file created, opened or resized
// and mapped as one view of the whole file, a read-only heap copy of a file, a file open for
// appending with plain writes, or a view of memory that another object owns. One thread at a
// time; no lock inside.
//
// Opens for writing share nothing, opens for reading share reading (WinMappedFile.h): a writer
// excludes every other opener and a reader excludes writers. An open that meets another
// holder's share mode is retried after 1 s, 5 s and 30 s.
//
// Sizes are 32-bit: the stored formats count rows and offsets in 32 bits, so a file of 4 GiB or
// more is refused.
#include "platform/win/WinHandle.h"
#include "platform/win/WinMappedFile.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <sys/stat.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Folders that files are made in by their own names (openat), each opened once without
// following a link at its name: a link or another folder put at that name later takes none of
// the files, and no look at the name is needed a file. Kept by whoever makes file after file
// there (a search client its result and conflation files); a folder removed since is opened
// anew at its next file.
class CHeldFolder {
public:
    // The handle on the folder that holds the file (the text before its last '/'), opened at the
    // first ask for that folder; null when it cannot be (a link, nothing or no folder there):
    // the file is then opened by its whole name, with that road's refusals.
    std::shared_ptr<const WinFd> For(const std::string& file);
    // Lets the file's folder go (found removed); the next ask opens its name again.
    void Forget(const std::string& file);
    // Lets every folder go.
    void Clear() { m_folders.clear(); }

private:
    // The folders asked for last, the latest first.
    static constexpr size_t kMost = 4;
    struct SFolder {
        std::string name;
        std::shared_ptr<const WinFd> handle;
    };
    std::vector<SFolder> m_folders;
};

class CMemoryMapFile {
public:
    CMemoryMapFile() = default;
    virtual ~CMemoryMapFile();
    CMemoryMapFile(const CMemoryMapFile&) = delete;
    CMemoryMapFile& operator=(const CMemoryMapFile&) = delete;

    // Creates the file or cuts an existing one to the size and maps it read-write. A size of 0
    // leaves the empty file and answers false (nothing to map).
    virtual bool Create(const std::string& name, uint32_t size, bool zeroFill, bool deleteOnClose);
    // Opens an existing file read-only and maps it, or copies it to the heap and lets the file go.
    virtual bool OpenRead(const std::string& name, bool copyToHeap);
    // Opens an existing file and maps it read-write at its size.
    virtual bool OpenReadWrite(const std::string& name);
    // Opens an existing file, gives it the size and maps it read-write.
    virtual bool OpenResize(const std::string& name, uint32_t size);
    // The bytes to read. A table writes its rows through WritableData, never through these: a
    // file the object wrote whole may be read from its own copy of those bytes, unmapped.
    virtual uint8_t* GetData() { return m_pData; }
    // The bytes to write (null when they cannot be written): a file read from the object's copy
    // is mapped first, so that every write goes into the file as before.
    uint8_t* WritableData();
    virtual uint32_t GetSize() { return m_nSize; }
    // 0 no error, 2 out of memory (Windows errors 8 and 14), 3 any other.
    virtual int GetErrorClass();
    virtual std::string GetName() { return m_strName; }
    virtual std::string& GetNameOrTemp(std::string& out);
    // A new unique "~MF" file name in the user's temporary folder, made there empty so that
    // nobody else takes it; empty when none could be made.
    virtual std::string& GetTempName(std::string& out);
    virtual void SetDeleteOnClose(bool deleteOnClose) { m_bDeleteOnClose = deleteOnClose; }
    virtual void SetName(const std::string& name) { m_strName = name; }
    // Makes the object a view of memory owned elsewhere; Close leaves that memory alone.
    virtual void Attach(uint32_t size, uint8_t* data);
    // Opens or creates the file for writing at its end, without mapping. A file the object holds
    // under that name for writing, to be deleted on close, would be deleted and made again empty:
    // it is written again from its start instead (see Write), keeping its descriptor, its share
    // and its view, so that a table a caller hands to search after search costs no file a search.
    // Until the first Write (or ReopenRead, ReopenReadWrite, Close) it may still hold its earlier
    // bytes, which the share keeps from every other opener. A delete-on-close file written from
    // its start keeps a copy of what is written (up to kReadCopyLimit), so that ReopenReadWrite
    // need not map the file to read back what the writer just wrote (a mapping, its faults and
    // its unmapping cost about a third of a one-page file's whole life). A name where nothing is
    // yet is made by an exclusive create, with no look at the name or the new file's size first.
    virtual bool OpenAppend(const std::string& name, bool deleteOnClose);
    // OpenAppend of a delete-on-close file, made (when its name is free) in the folder the
    // holder keeps open, and deleted there at Close.
    bool OpenAppendIn(CHeldFolder& folders, const std::string& name);
    // Past this a copy costs more than the mapping it saves (fresh memory a search, against
    // pages the file already has).
    static constexpr size_t kReadCopyLimit = size_t(256) << 10;
    // The size the file had when OpenAppend opened it (UINT64_MAX when it could not be told).
    uint64_t AppendStart() const { return m_nAppendStart; }
    // Writes at the file position; the number of bytes written, 0 on failure. A file written again
    // from its start is cut after each write at the end of what was written since OpenAppend, so
    // it always holds what a file made anew would.
    virtual uint32_t Write(const void* buffer, uint32_t count);
    // Switch between the read-only and the read-write mapping of the object's own file, which a
    // delete-on-close flag does not delete on the way.
    virtual bool ReopenRead();
    virtual bool ReopenReadWrite();

    // A read-only mapping kept between uses: SetAside lets the share go, so that writers may take
    // the file as if it were closed, and keeps the view. Resume takes the share again and answers
    // whether the file under the name is still the one mapped, unchanged since it was opened;
    // when not, the object stays set aside and its owner closes it.
    bool SetAside();
    bool Resume();

    void Close();
    DWORD GetLastErrorCode() const { return m_nLastError; }
    // Whether the data may be written: a read-write mapping, a heap copy or attached memory; a
    // read-only mapping faults on a write.
    bool IsWritable() const { return m_pData && (m_bAttached || m_heap || m_bWritableView || m_bReadCopy); }

    // The one place files are opened. A sharing violation is retried; other failures are final.
    bool CreateFileA(WinFd& handle, const std::string& name, DWORD desiredAccess, DWORD shareMode,
                     DWORD creationDisposition, DWORD flagsAndAttributes);

    // The pause before a retry of an open that met a sharing violation (1000, 5000, 30000 ms);
    // tests put their own in. An empty function restores the real sleep.
    using RetrySleep = std::function<void(uint32_t milliseconds)>;
    static void SetRetrySleep(RetrySleep sleep);

private:
    // Maps the open file's first size bytes; false with last error set (size 0: untouched).
    bool MapView(uint32_t size, bool writable);
    // OpenAppend's road for the object's own file: true when it is still the file under the
    // name, held for writing, and is now open for writing again from its start.
    bool RewriteOwnFile(const std::string& name);
    // Cuts a file being written again to the bytes written since OpenAppend.
    bool CutRewrittenFile();
    // OpenAppend's road for a name where no file is yet: true when the file is made, empty.
    bool CreateNewFile(const std::string& name, CHeldFolder* folders);
    bool OpenAppendFile(const std::string& name, bool deleteOnClose, CHeldFolder* folders);

    // What the file was when a read-only mapping opened it; Resume compares the name's file.
    struct SFileStamp {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0, changed = 0;
        bool operator==(const SFileStamp&) const = default;
    };
    static SFileStamp StampOf(const struct stat& st);

    uint32_t m_nSize = 0;
    uint64_t m_nAppendStart = UINT64_MAX;
    uint8_t* m_pData = nullptr;
    SFileStamp m_stamp;
    bool m_bSetAside = false;
    bool m_bAppending = false; // open for appending, not mapped
    bool m_bRewriting = false; // appending writes the own file again from its start
    uint64_t m_nWritten = 0;   // while rewriting: the bytes written since OpenAppend
    uint64_t m_nFileSize = 0;  // while rewriting: the file's size
    uint64_t m_nAppendEnd = UINT64_MAX; // while appending: the file's size when known
    // While appending to a delete-on-close file from its start: every byte written since.
    std::vector<uint8_t> m_copy;
    bool m_bCopying = false;
    // The data is m_copy, which is what the file holds; the file is open read-write and unmapped
    // (or mapped by an earlier, shorter view).
    bool m_bReadCopy = false;
    WinFd m_file;
    // The folder the file was made in by its last name part (m_leaf), which Close deletes there.
    std::shared_ptr<const WinFd> m_folder;
    std::string m_leaf;
    WinFileView m_view;
    std::unique_ptr<uint8_t[]> m_heap;
    std::string m_strName;
    bool m_bAttached = false;
    bool m_bWritableView = false;
    bool m_bDeleteOnClose = false;
    DWORD m_nLastError = 0;
};
