#include "foundation/crypto/LSha1.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace QVFC {

namespace {
uint32_t Rol(uint32_t v, int n)
{
    return (v << n) | (v >> (32 - n));
}
} // namespace

void LSha1::Init()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xEFCDAB89;
    m_state[2] = 0x98BADCFE;
    m_state[3] = 0x10325476;
    m_state[4] = 0xC3D2E1F0;
    m_countLow = m_countHigh = 0;
    m_pending = 0;
    std::memset(m_block, 0, sizeof m_block);
}

void LSha1::Transform(const unsigned char* block)
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               block[4 * i + 3];
    for (int i = 16; i < 80; ++i)
        w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t t = Rol(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rol(b, 30);
        b = a;
        a = t;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

// The waiting bytes are kept as big-endian words of the block.
void LSha1::Update(const void* data, uint32_t length)
{
    const auto* in = static_cast<const unsigned char*>(data);
    uint32_t bits = length << 3;
    uint32_t before = m_countLow;
    m_countLow += bits;
    if (m_countLow < before)
        ++m_countHigh;
    m_countHigh += length >> 29;
    auto putByte = [this](unsigned char byte) {
        uint32_t& word = m_block[m_pending / 4];
        int shift = 8 * (3 - static_cast<int>(m_pending % 4));
        word = (word & ~(0xFFu << shift)) | (uint32_t(byte) << shift);
        ++m_pending;
    };
    uint32_t i = 0;
    if (m_pending > 0) {
        while (i < length && m_pending < 64)
            putByte(in[i++]);
        if (m_pending < 64)
            return;
        unsigned char bytes[64];
        for (int j = 0; j < 64; ++j)
            bytes[j] = static_cast<unsigned char>(m_block[j / 4] >> (8 * (3 - j % 4)));
        Transform(bytes);
        m_pending = 0;
    }
    for (; i + 64 <= length; i += 64)
        Transform(in + i);
    while (i < length)
        putByte(in[i++]);
}

void LSha1::Final(unsigned char digest[20])
{
    unsigned char length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<unsigned char>(m_countHigh >> (24 - 8 * i));
        length[4 + i] = static_cast<unsigned char>(m_countLow >> (24 - 8 * i));
    }
    const unsigned char one = 0x80, zero = 0;
    Update(&one, 1);
    while (m_pending != 56)
        Update(&zero, 1);
    Update(length, 8);
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<unsigned char>(m_state[i / 4] >> (24 - 8 * (i % 4)));
}

const unsigned char* LSha1::Final()
{
    Final(m_digest);
    return m_digest;
}

// The seed block: 112 bytes in the layout of the Windows machine records, filled from what
// Linux offers in their place: sysinfo for the memory status, the processor count and page size
// for the system information, the real-time clock as a Windows file time, the monotonic clock
// for the performance counter and its milliseconds for the tick count, and the host name.
LIdent CreateUniqueId()
{
    static std::atomic<uint32_t> counter{0};
    unsigned char seed[112] = {};
    uint32_t count = counter.fetch_add(1);
    std::memcpy(seed, &count, 4);

    struct sysinfo info {};
    ::sysinfo(&info);
    uint32_t memory[8] = {32,
                          info.totalram ? static_cast<uint32_t>(100 - 100 * info.freeram / info.totalram) : 0,
                          static_cast<uint32_t>(info.totalram * info.mem_unit),
                          static_cast<uint32_t>(info.freeram * info.mem_unit),
                          static_cast<uint32_t>(info.totalswap * info.mem_unit),
                          static_cast<uint32_t>(info.freeswap * info.mem_unit),
                          static_cast<uint32_t>(info.bufferram * info.mem_unit),
                          static_cast<uint32_t>(info.sharedram * info.mem_unit)};
    std::memcpy(seed + 4, memory, 32);

    uint32_t system[9] = {9 /* x64 */, static_cast<uint32_t>(::sysconf(_SC_PAGESIZE)),
                          static_cast<uint32_t>(info.uptime), static_cast<uint32_t>(info.procs),
                          static_cast<uint32_t>(::getpid()), static_cast<uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN)),
                          static_cast<uint32_t>(info.loads[0]), static_cast<uint32_t>(info.loads[1]),
                          static_cast<uint32_t>(info.loads[2])};
    std::memcpy(seed + 36, system, 36);

    struct timespec now {}, mono {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_MONOTONIC, &mono);
    uint64_t fileTime = (uint64_t(now.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(now.tv_nsec) / 100;
    uint64_t perf = uint64_t(mono.tv_sec) * 1000000000ull + uint64_t(mono.tv_nsec);
    uint32_t ticks = static_cast<uint32_t>(uint64_t(mono.tv_sec) * 1000 + uint64_t(mono.tv_nsec) / 1000000);
    std::memcpy(seed + 72, &fileTime, 8);
    std::memcpy(seed + 80, &perf, 8);
    std::memcpy(seed + 88, &ticks, 4);

    char name[16] = {};
    uint32_t nameLength = 16;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) {
        nameLength = static_cast<uint32_t>(std::min<size_t>(std::strlen(host), 15));
        std::memcpy(name, host, nameLength);
    }
    std::memcpy(seed + 92, &nameLength, 4);
    std::memcpy(seed + 96, name, 16);

    LSha1 sha;
    sha.Update(seed, sizeof seed);
    return LIdent(reinterpret_cast<const char*>(sha.Final()), 20);
}

LString CreateUniqueIdString()
{
    return CreateUniqueId().ToHexString();
}

uint32_t DigestHash(const unsigned char digest[20])
{
    uint32_t hash = 0;
    for (int i = 0; i < 5; ++i) {
        uint32_t word;
        std::memcpy(&word, digest + 4 * i, 4);
        hash ^= word;
    }
    return hash;
}

} // namespace QVFC
