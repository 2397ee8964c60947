#include "kestrinconverter/model/CTiffPageInfo.h"

#include "platform/win/Utf8.h"
#include "platform/win/XOSPath.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace KestrinConv {

namespace {

enum : uint16_t {
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kXResolution = 282,
    kResolutionUnit = 296,
};

constexpr uint16_t kPackBits = 32773;
constexpr uint16_t kUnitNone = 1, kUnitInch = 2, kUnitCentimetre = 3;
constexpr float kDefaultDpi = 96.0f;
constexpr size_t kEntryBytes = 12;

// Bytes of one value of the TIFF field types 0 to 12; later types count 0.
uint32_t TypeSize(uint16_t type)
{
    static const uint8_t sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < sizeof sizes ? sizes[type] : 0;
}

// An open file descriptor, closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The file read at given offsets through one window of its bytes: a directory, its next offset
// and the rationals it points to are mostly near each other, so a walk reads each part of the
// file once and seeks nowhere. The byte order is kept with the file rather than for the
// process, so that two files may be read at once.
class TiffFile {
public:
    // A regular file only, opened without waiting: a pipe or a device by an exhibit's name never
    // blocks the reader.
    explicit TiffFile(const std::string& osPath) : m_fd(::open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        struct stat st {};
        m_regular = m_fd.Get() >= 0 && ::fstat(m_fd.Get(), &st) == 0 && S_ISREG(st.st_mode);
    }
    bool IsOpen() const { return m_regular; }

    bool bigEndian = false;

    uint16_t U16(const uint8_t* p) const
    {
        return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
    }
    uint32_t U32(const uint8_t* p) const
    {
        return bigEndian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                         : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // Copies up to bytes from offset; the number copied, fewer at the end of the file.
    size_t Read(uint64_t offset, void* to, size_t bytes)
    {
        auto* out = static_cast<uint8_t*>(to);
        size_t done = 0;
        while (done < bytes) {
            const uint64_t at = offset + done;
            if (at < m_start || at >= m_start + m_length) {
                if (!Fill(at))
                    break;
            }
            const size_t from = static_cast<size_t>(at - m_start);
            const size_t n = std::min(bytes - done, m_length - from);
            std::memcpy(out + done, m_window.data() + from, n);
            done += n;
        }
        return done;
    }

    // The first rational at offset, of an entry whose values take typeSize × count bytes; 0 when
    // they hold no whole rational, cannot be read, or the denominator is 0. Only the first
    // rational is read, whatever count the entry announces.
    float Rational(uint16_t type, uint32_t count, uint32_t offset)
    {
        if (uint64_t(TypeSize(type)) * count < 8)
            return 0;
        uint8_t bytes[8];
        if (Read(offset, bytes, sizeof bytes) != sizeof bytes)
            return 0;
        const uint32_t numerator = U32(bytes), denominator = U32(bytes + 4);
        return denominator ? static_cast<float>(numerator) / static_cast<float>(denominator) : 0.0f;
    }

private:
    static constexpr size_t kWindow = 64 * 1024;

    bool Fill(uint64_t at)
    {
        m_window.resize(kWindow);
        ssize_t got;
        do
            got = ::pread(m_fd.Get(), m_window.data(), kWindow, static_cast<off_t>(at));
        while (got < 0 && errno == EINTR);
        m_start = at;
        m_length = got > 0 ? static_cast<size_t>(got) : 0;
        return m_length > 0;
    }

    Descriptor m_fd;
    bool m_regular = false;
    std::vector<uint8_t> m_window;
    uint64_t m_start = 0;
    size_t m_length = 0;
};

struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

// The path as it is opened: one backslash of a doubled pair after the drive dropped.
std::string WithoutDoubledSeparator(std::string path)
{
    if (path.size() >= 4 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\' &&
        path[3] == '\\')
        path.erase(2, 1);
    return path;
}

} // namespace

CTiffPageInfo::CTiffPageInfo(const std::string& path, bool firstPageOnly)
{
    // A longer path is not cut to the limit: the shorter one may name another file.
    if (Utf8Length(path) > kMaxPath)
        return;
    std::string osPath;
    if (!XOSPath(WithoutDoubledSeparator(path), osPath) || osPath.empty())
        return;
    Read(osPath, firstPageOnly);
}

void CTiffPageInfo::Read(const std::string& osPath, bool firstPageOnly)
{
    TiffFile tiff(osPath);
    if (!tiff.IsOpen())
        return;
    uint8_t header[8];
    if (tiff.Read(0, header, sizeof header) != sizeof header)
        return;
    if (header[0] == 'I' && header[1] == 'I')
        tiff.bigEndian = false;
    else if (header[0] == 'M' && header[1] == 'M')
        tiff.bigEndian = true;
    else {
        NotTiff = 1;
        return;
    }

    // A chain that leads back to a directory already read ends there: each directory counts once.
    std::unordered_set<uint32_t> visited;
    std::vector<uint8_t> raw;
    std::vector<Entry> entries;
    for (uint32_t offset = tiff.U32(header + 4); offset != 0 && visited.insert(offset).second;) {
        // The vertical resolution (283) is kept nowhere, so it is not read.
        float xResolution = 0;
        uint16_t unit = kUnitInch;
        uint32_t next = 0;
        uint8_t countBytes[2];
        entries.clear();
        if (tiff.Read(offset, countBytes, sizeof countBytes) == sizeof countBytes) {
            raw.resize(size_t(tiff.U16(countBytes)) * kEntryBytes);
            const uint64_t entriesAt = uint64_t(offset) + sizeof countBytes;
            const size_t whole = tiff.Read(entriesAt, raw.data(), raw.size()) / kEntryBytes;
            uint8_t nextBytes[4];
            if (whole * kEntryBytes == raw.size() &&
                tiff.Read(entriesAt + raw.size(), nextBytes, sizeof nextBytes) == sizeof nextBytes)
                next = tiff.U32(nextBytes);
            for (size_t i = 0; i < whole; ++i) {
                const uint8_t* e = raw.data() + i * kEntryBytes;
                entries.push_back({tiff.U16(e), tiff.U16(e + 2), tiff.U32(e + 4), tiff.U32(e + 8)});
            }
        }
        for (const Entry& e : entries) {
            // A SHORT in the value field is its first two bytes in the file's order: the low half
            // of a little-endian word, the high half of a big-endian one.
            const int32_t shortValue = tiff.bigEndian ? int32_t(e.value >> 16) : int32_t(e.value & 0xFFFF);
            switch (e.tag) {
            case kBitsPerSample: BitsPerSample = shortValue; break;
            case kCompression: Compression = shortValue; break;
            case kPhotometric: Photometric = shortValue; break;
            case kResolutionUnit: unit = static_cast<uint16_t>(shortValue); break;
            case kXResolution: xResolution = tiff.Rational(e.type, e.count, e.value); break;
            default: break;
            }
        }
        if (unit == kUnitCentimetre)
            xResolution *= 2.54f;
        if (unit == kUnitNone || !(xResolution > 1.0f))
            xResolution = kDefaultDpi;
        Resolutions.push_back(xResolution);
        Bilevel.push_back(BitsPerSample == 1 ? 1 : 0);
        PackBitsBilevel.push_back(BitsPerSample == 1 && Photometric == 0 && Compression == kPackBits ? 1 : 0);
        ++PageCount;
        if (firstPageOnly) {
            HasMorePages = next != 0 && next != offset ? 1 : 0;
            break;
        }
        offset = next;
    }
}

} // namespace KestrinConv
