#include "kestrinconverter/model/CTiffPageInfo.h"

#include "platform/win/Utf8.h"
#include "platform/win/XOSPath.h"

#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <memory>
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

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The file's byte order, kept with the file rather than for the process, so that two files
// may be read at once.
struct TiffFile {
    File file;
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
    bool Seek(uint32_t offset) const { return std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0; }
    size_t Read(void* to, size_t bytes) const { return std::fread(to, 1, bytes, file.get()); }

    // The first rational at offset, of an entry whose values take typeSize × count bytes; 0 when
    // they hold no whole rational, cannot be read, or the denominator is 0. Only the first
    // rational is read, whatever count the entry announces.
    float Rational(uint16_t type, uint32_t count, uint32_t offset) const
    {
        if (uint64_t(TypeSize(type)) * count < 8)
            return 0;
        uint8_t bytes[8];
        if (!Seek(offset) || Read(bytes, sizeof bytes) != sizeof bytes)
            return 0;
        const uint32_t numerator = U32(bytes), denominator = U32(bytes + 4);
        return denominator ? static_cast<float>(numerator) / static_cast<float>(denominator) : 0.0f;
    }
};

struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

// The file for reading when it is a regular file. Opened without waiting and checked before it
// is read, so that a pipe or a device by an exhibit's name never blocks the reader.
File OpenRegularFile(const std::string& osPath)
{
    struct Descriptor {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } d{::open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st {};
    if (d.fd < 0 || ::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    File f(::fdopen(d.fd, "rb"));
    if (f)
        d.fd = -1; // the stream owns it now
    return f;
}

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
    TiffFile tiff;
    tiff.file = OpenRegularFile(osPath);
    if (!tiff.file)
        return;
    uint8_t header[8];
    if (tiff.Read(header, sizeof header) != sizeof header)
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
        if (tiff.Seek(offset) && tiff.Read(countBytes, sizeof countBytes) == sizeof countBytes) {
            raw.resize(size_t(tiff.U16(countBytes)) * kEntryBytes);
            const size_t whole = tiff.Read(raw.data(), raw.size()) / kEntryBytes;
            uint8_t nextBytes[4];
            if (whole * kEntryBytes == raw.size() && tiff.Read(nextBytes, sizeof nextBytes) == sizeof nextBytes)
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
