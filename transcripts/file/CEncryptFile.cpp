#include "transcripts/file/CEncryptFile.h"

#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/file/TxFileFunctions.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {
// Completes a partial last block; the reader does not interpret these bytes.
const char kFiller[8] = {'X', 'X', 'X', 'X', 'X', 'X', 'X', '\0'};

uint32_t GetLe32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void SetLe32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
} // namespace

CEncryptFile::CEncryptFile(const char* key)
{
    m_cipher.Initialize(key ? key : "");
}

CEncryptFile::~CEncryptFile()
{
    Close();
}

void CEncryptFile::EncipherBlock(const CBlowfishClient& cipher, unsigned char* block)
{
    uint32_t left = GetLe32(block);
    uint32_t right = GetLe32(block + 4);
    cipher.Encrypt(left, right);
    SetLe32(block, left);
    SetLe32(block + 4, right);
}

bool CEncryptFile::MakeCheckRecord(const char* password, unsigned char record[16])
{
    std::string key = TxCipherKey(password);
    CBlowfishClient cipher;
    cipher.Initialize(key.c_str());
    std::memset(record, 0, 16);
    std::memcpy(record, key.data(), key.size());
    std::fill(key.begin(), key.end(), '\0');
    if (!cipher.IsUsable()) {
        std::memset(record, 0, 16);
        return false;
    }
    EncipherBlock(cipher, record);
    EncipherBlock(cipher, record + 8);
    return true;
}

bool CEncryptFile::Open(const char* path, unsigned flags)
{
    // The plain open closes this stream first (through Close), so the buffer comes after it.
    const bool opened = XFile::Open(path, flags);
    m_buffered = 0;
    m_buffer.reset(new (std::nothrow) unsigned char[kBufferSize]);
    if (!m_buffer)
        CXLogPPError("failed to allocate write buffer for CEncryptFile");
    return opened;
}

bool CEncryptFile::WriteWholeBlocks()
{
    const unsigned whole = m_buffered & ~7u;
    for (unsigned b = 0; b < whole; b += 8)
        EncipherBlock(m_cipher, m_buffer.get() + b);
    const bool written = XFile::Write(m_buffer.get(), whole);
    // The plain text of what was written is not kept.
    std::memset(m_buffer.get(), 0, whole);
    std::memmove(m_buffer.get(), m_buffer.get() + whole, m_buffered - whole);
    m_buffered -= whole;
    return written;
}

bool CEncryptFile::Write(const void* buffer, unsigned count)
{
    if (!m_buffer) {
        CXLogPPError("write buffer for CEncryptFileis NULL");
        return false;
    }
    if (!m_cipher.IsUsable()) {
        // Never write the plain text in place of the enciphered one.
        CXLogPPError("no cipher for CEncryptFile");
        return false;
    }
    const unsigned char* data = static_cast<const unsigned char*>(buffer);
    unsigned remaining = count;
    while (remaining > 0) {
        unsigned take;
        if (m_buffered > 0)
            take = std::min(8 - m_buffered, remaining);
        else if (remaining < 8)
            take = remaining;
        else
            take = std::min(remaining, kBufferSize) & ~7u;
        std::memcpy(m_buffer.get() + m_buffered, data, take);
        m_buffered += take;
        data += take;
        remaining -= take;
        if (m_buffered >= 8 && !WriteWholeBlocks())
            return false;
    }
    return true;
}

bool CEncryptFile::CompleteBlock()
{
    return m_buffered == 0 || Write(kFiller, 8 - m_buffered);
}

bool CEncryptFile::Flush()
{
    return CompleteBlock() && XFile::Flush();
}

int64_t CEncryptFile::Seek(int64_t offset, int origin)
{
    // The buffered bytes go to the file before the position moves; they need not reach the disk.
    if (!CompleteBlock())
        return -1;
    return XFile::Seek(offset, origin);
}

bool CEncryptFile::Close()
{
    bool flushed = true;
    if (IsOpen())
        flushed = Flush();
    if (m_buffer)
        std::memset(m_buffer.get(), 0, kBufferSize);
    m_buffer.reset();
    m_buffered = 0;
    const bool closed = XFile::Close();
    return flushed && closed;
}
