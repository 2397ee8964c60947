/*
 * Keeps the open documents and exports in two maps under one mutex and turns handle calls into
 * file reads and XML output. Open loads the whole input and sniffs its type, SetOption stores
 * numbers that take effect when an export runs, OpenExport creates the output file, RunExport
 * reads the document and writes the XML, and CloseExport reports how the file closed. They are
 * called in that order, after Init. Documents and exports draw their handles from one counter, and
 * a document just read is kept aside for one more export of equal bytes, type and options.
 */
#include "platform/docfilter/FilterSession.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/DocumentReader.h"
#include "platform/docfilter/MarkupWriter.h"
#include "platform/win/WriteAll.h"

namespace docfilter {

UniqueFd::~UniqueFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    // Without this test a self-assignment would close the descriptor and then go on holding its
    // number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.Release();
    }
    return *this;
}

// Gives the descriptor up without closing it; the -1 left behind makes the destructor do nothing.
int UniqueFd::Release()
{
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

uint32_t ReadInputFile(const char* path, std::string& bytes)
{
    UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return VT_ERR_FILEOPEN_FAILED;
    struct stat st {};
    // Asks the opened descriptor, not the path, so the check and the reads concern the same file.
    // Directories, pipes and devices are refused, since the size below has a meaning for regular
    // files only.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return VT_ERR_FILEOPEN_FAILED;
    // Compared before the resize, so an oversized file costs no memory.
    if (static_cast<uint64_t>(st.st_size) > kMaxInputBytes)
        return VT_ERR_ALLOC;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return VT_ERR_FILEOPEN_FAILED;
        if (n == 0)
            break;  // shrank while read
        done += static_cast<size_t>(n);
    }
    // Cuts the buffer to what arrived: a file of 100 bytes that ends after 60 leaves 60, not 40
    // trailing zeros. Bytes added to the file after fstat are not read.
    bytes.resize(done);
    return VT_OK;
}

namespace {

// Appends blocks from the caller's callback until it returns 0, which is the only successful end.
// The size is not known beforehand, so the limit is tested with each block.
uint32_t ReadStream(const BASEIO* io, std::string& bytes)
{
    if (!io || !io->read)
        return VT_ERR_BAD_PARAMETER;
    char block[65536];
    for (;;) {
        int64_t n = io->read(io->context, block, sizeof block);
        // A count above the block's size would make the append read past the end of the block.
        if (n < 0 || n > static_cast<int64_t>(sizeof block))
            return VT_ERR_FILEOPEN_FAILED;
        if (n == 0)
            return VT_OK;
        if (bytes.size() + static_cast<size_t>(n) > kMaxInputBytes)
            return VT_ERR_ALLOC;
        bytes.append(block, static_cast<size_t>(n));
    }
}

// The dot is looked for after the last slash only: "/a.b/report" gives "", "x.tar.gz" gives "gz",
// and ".profile" gives "" because its dot starts the name.
std::string ExtensionOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot && dot != name ? std::string(dot + 1) : std::string();
}

bool KnownCharset(uint32_t value)
{
    switch (value) {
    case VT_CHARSET_DETECT:
    case VT_CHARSET_UTF16LE:
    case VT_CHARSET_UTF16BE:
    case VT_CHARSET_UTF8:
    case VT_CHARSET_WINDOWS1252:
    case VT_CHARSET_UTF32LE:
        return true;
    default:
        return false;
    }
}

uint32_t WriteOutput(int fd, const std::string& data)
{
    return WriteAll(fd, data) ? VT_OK : VT_ERR_FILE_WRITE;
}

}  // namespace

namespace {

// The last document read, kept for one more export of the same bytes: the viewer asks a
// document's page XML and then its search XML, each through a handle of its own, and reading
// the document is most of either export. The bytes are compared whole, never by a digest, so a
// different document is always read; the second export takes the read out, so that nothing
// outlives the pair, and a very large input is not copied to be kept.
class CLastRead {
public:
    static constexpr size_t kMaxKeptBytes = 32u << 20;

    // Gives the kept read away on a match and null otherwise. The move leaves m_read null, so a
    // second Take misses until the next Keep.
    std::shared_ptr<const FilterDocument> Take(const std::string& bytes, const FileType& type,
                                               const ReadOptions& options)
    {
        std::lock_guard lock(m_mutex);
        if (!m_read || m_bytes != bytes || !Same(m_type, type) || !Same(m_options, options))
            return nullptr;
        // Swapping with a temporary gives the memory back, which clear() need not do.
        std::string().swap(m_bytes);
        return std::move(m_read);
    }
    void Keep(const std::string& bytes, const FileType& type, const ReadOptions& options,
              std::shared_ptr<const FilterDocument> read)
    {
        std::lock_guard lock(m_mutex);
        // The old read goes first, so an input too large to keep leaves the slot empty instead of
        // holding an earlier document.
        m_read.reset();
        std::string().swap(m_bytes);
        if (bytes.size() > kMaxKeptBytes)
            return;
        m_bytes = bytes;
        m_type = type;
        m_options = options;
        m_read = std::move(read);
    }
    void Forget() { Keep({}, {}, {}, nullptr); }

private:
    // Compares by content; a null pointer equals only another null.
    static bool Text(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }
    static bool Same(const FileType& a, const FileType& b)
    {
        return a.kind == b.kind && a.formatId == b.formatId && Text(a.name, b.name) && Text(a.extension, b.extension);
    }
    static bool Same(const ReadOptions& a, const ReadOptions& b)
    {
        return a.charset == b.charset && a.localTime == b.localTime && a.convertSeconds == b.convertSeconds;
    }

    // A lock of its own, taken inside the session's lock by DeInit and RunExport. Nothing in this
    // class takes the session's lock, so the order cannot turn round.
    std::mutex m_mutex;
    std::string m_bytes;
    FileType m_type{};
    ReadOptions m_options;
    std::shared_ptr<const FilterDocument> m_read;
};

CLastRead& LastRead()
{
    static CLastRead last;
    return last;
}

}  // namespace

uint32_t ExportDocument(const OpenDocument& document, uint32_t outputType, std::string& xml)
{
    ReadOptions options;
    // An option that was not set reads as 0.
    auto option = [&](uint32_t id) {
        auto it = document.options.find(id);
        return it == document.options.end() ? 0u : it->second;
    };
    options.charset = option(VT_OPTION_CHARSET);
    options.localTime = option(VT_OPTION_TIME_ZONE) == 61440;
    // 0 means not set here and leaves the default timeout of ReadOptions in place.
    if (uint32_t seconds = option(VT_OPTION_CONVERT_SECONDS))
        options.convertSeconds = seconds;
    // The options are part of the match because they are handed to the reader along with the
    // bytes. Of three equal exports in a row, the first reads and keeps, the second takes, and the
    // third reads again.
    std::shared_ptr<const FilterDocument> read = LastRead().Take(document.bytes, document.type, options);
    if (!read) {
        auto fresh = std::make_shared<FilterDocument>();
        uint32_t result = ReadDocument(document.bytes, document.type, options, 0, *fresh);
        if (result != VT_OK)
            return result;
        LastRead().Keep(document.bytes, document.type, options, fresh);
        read = std::move(fresh);
    }
    xml = outputType == VT_OUTPUT_PAGEML ? WritePageMl(*read) : WriteSearchMl(*read);
    return VT_OK;
}

FilterSession& FilterSession::Instance()
{
    static FilterSession session;
    return session;
}

// The caller holds m_mutex. 0 is skipped when the counter wraps, since Open and OpenExport store 0
// as the handle of a failed call.
uint32_t FilterSession::NextHandle()
{
    if (++m_lastHandle == 0)
        ++m_lastHandle;
    return m_lastHandle;
}

uint32_t FilterSession::Init()
{
    std::lock_guard lock(m_mutex);
    ++m_initCount;
    return VT_OK;
}

uint32_t FilterSession::DeInit()
{
    std::lock_guard lock(m_mutex);
    if (m_initCount == 0)
        return VT_ERR_NOT_INITIALIZED;
    // The last user ends every document and export still open.
    if (--m_initCount == 0) {
        // Erasing an export closes its output file through UniqueFd. m_lastHandle is not reset, so
        // old handles do not match documents opened after a later Init.
        m_exports.clear();
        m_documents.clear();
        LastRead().Forget();
    }
    return VT_OK;
}

uint32_t FilterSession::Open(uint32_t* handle, uint32_t specType, const void* spec)
{
    if (!handle || !spec)
        return VT_ERR_BAD_PARAMETER;
    *handle = 0;
    {
        // The lock is held for this check only; reading and sniffing run without it, so a slow
        // input does not hold up other calls.
        std::lock_guard lock(m_mutex);
        if (m_initCount == 0)
            return VT_ERR_NOT_INITIALIZED;
    }
    OpenDocument document;
    // Stays empty for a stream, which has no name; its type then comes from the bytes alone.
    std::string extension;
    uint32_t result;
    if (specType == VT_SPEC_PATH) {
        const char* path = static_cast<const char*>(spec);
        result = ReadInputFile(path, document.bytes);
        extension = ExtensionOf(path);
    } else if (specType == VT_SPEC_BASEIO) {
        result = ReadStream(static_cast<const BASEIO*>(spec), document.bytes);
    } else {
        return VT_ERR_BAD_PARAMETER;
    }
    if (result != VT_OK)
        return result;
    if (document.bytes.empty())
        return VT_ERR_EMPTY;
    document.type = SniffFileType(std::string_view(document.bytes).substr(0, 4096), extension);
    if (document.type.kind == FileKind::Unknown)
        return VT_ERR_FILEOPEN_UNSUPPORTED;

    std::lock_guard lock(m_mutex);
    // Checked again because a DeInit may have ended the session while the input was being read.
    if (m_initCount == 0)
        return VT_ERR_NOT_INITIALIZED;
    uint32_t h = NextHandle();
    m_documents.emplace(h, std::move(document));
    *handle = h;
    return VT_OK;
}

uint32_t FilterSession::SetOption(uint32_t handle, uint32_t option, const void* value,
                                  uint32_t size)
{
    if (!value || size != 4)
        return VT_ERR_BAD_PARAMETER;
    uint32_t v;
    // Copied bytewise because the caller's pointer need not be aligned for a uint32_t.
    std::memcpy(&v, value, 4);
    switch (option) {
    case VT_OPTION_TEXT_FIRST:
    case VT_OPTION_FLAGS:
        break;
    case VT_OPTION_TIME_ZONE:
        if (v != 0 && v != 61440)
            return VT_ERR_BAD_PARAMETER;
        break;
    case VT_OPTION_CHARSET:
        if (!KnownCharset(v))
            return VT_ERR_BAD_PARAMETER;
        break;
    case VT_OPTION_CONVERT_SECONDS:
        // From 1 to 86400 seconds; 0 is refused because ExportDocument takes it as not set.
        if (v == 0 || v > 24 * 3600)
            return VT_ERR_BAD_PARAMETER;
        break;
    default:
        return VT_ERR_BAD_PARAMETER;
    }
    std::lock_guard lock(m_mutex);
    auto it = m_documents.find(handle);
    if (it == m_documents.end())
        return VT_ERR_INVALID_HANDLE;
    // A later value replaces an earlier one, and counts for an export already opened but not yet
    // run.
    it->second.options[option] = v;
    return VT_OK;
}

uint32_t FilterSession::Close(uint32_t handle)
{
    std::lock_guard lock(m_mutex);
    if (m_documents.erase(handle) == 0)
        return VT_ERR_INVALID_HANDLE;
    // An export of a closed document has nothing left to run.
    std::erase_if(m_exports, [&](const auto& e) { return e.second.document == handle; });
    return VT_OK;
}

uint32_t FilterSession::OpenExport(uint32_t handle, uint32_t outputType, uint32_t specType,
                                   const void* path, uint32_t* exportHandle)
{
    if (!exportHandle)
        return VT_ERR_BAD_PARAMETER;
    *exportHandle = 0;
    if (specType != VT_SPEC_PATH || !path)
        return VT_ERR_BAD_PARAMETER;
    std::lock_guard lock(m_mutex);
    auto it = m_documents.find(handle);
    if (it == m_documents.end())
        return VT_ERR_INVALID_HANDLE;
    // All checks come before the open below, which would already have emptied an existing file.
    if (outputType != VT_OUTPUT_PAGEML && outputType != VT_OUTPUT_SEARCHML)
        return VT_ERR_UNSUPPORTED_FEATURE;
    if (it->second.exported)
        return VT_ERR_BAD_PARAMETER;
    UniqueFd output(::open(static_cast<const char*>(path),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (output.Get() < 0)
        return VT_ERR_FILE_CREATE;
    // Set once the file is open, so after a failed create the same handle can be tried again.
    it->second.exported = true;
    uint32_t h = NextHandle();
    // The qualified name is needed: inside this class OpenExport alone means the method.
    m_exports.emplace(h, docfilter::OpenExport{handle, outputType, std::move(output), false});
    *exportHandle = h;
    return VT_OK;
}

// Holds the lock through reading and writing, which keeps both iterators valid and makes other
// calls that need the lock wait.
uint32_t FilterSession::RunExport(uint32_t exportHandle)
{
    std::unique_lock lock(m_mutex);
    auto e = m_exports.find(exportHandle);
    if (e == m_exports.end())
        return VT_ERR_INVALID_HANDLE;
    if (e->second.ran)
        return VT_ERR_BAD_PARAMETER;
    // Marked before the work, so a failed export cannot be run a second time either.
    e->second.ran = true;
    auto d = m_documents.find(e->second.document);
    if (d == m_documents.end())
        return VT_ERR_INVALID_HANDLE;
    std::string xml;
    uint32_t result = ExportDocument(d->second, e->second.outputType, xml);
    if (result != VT_OK)
        return result;
    // Reached only with the XML complete; when reading fails, the output file stays empty as
    // OpenExport created it.
    return WriteOutput(e->second.output.Get(), xml);
}

uint32_t FilterSession::CloseExport(uint32_t exportHandle)
{
    std::lock_guard lock(m_mutex);
    auto e = m_exports.find(exportHandle);
    if (e == m_exports.end())
        return VT_ERR_INVALID_HANDLE;
    // Taken out before the erase so that the result of close, where a delayed write error can
    // show, reaches the caller; the destructor would drop it.
    int fd = e->second.output.Release();
    m_exports.erase(e);
    return fd >= 0 && ::close(fd) != 0 ? VT_ERR_FILE_WRITE : VT_OK;
}

}  // namespace docfilter
