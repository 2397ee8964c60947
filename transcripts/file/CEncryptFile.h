#pragma once
// A write stream that enciphers everything written through it with Blowfish in electronic code
// book mode, keyed with a transcript's password. The file is written front to back, so block k
// of the stream covers bytes 8k to 8k + 7; a partial last block is completed with filler when
// the stream is flushed or closed. Reading, position and length are the plain file's, so a read
// gives the stored (enciphered) bytes.
#include "fileutil/files/XFile.h"
#include "foundation/crypto/CBlowfishClient.h"

#include <cstdint>
#include <memory>

class CEncryptFile : public XFile {
public:
    static constexpr unsigned kBufferSize = 16384;

    // Keys the cipher with the key text; the caller passes the password already in upper case.
    explicit CEncryptFile(const char* key);
    ~CEncryptFile() override;

    bool Open(const char* path, unsigned flags) override;
    int64_t Seek(int64_t offset, int origin) override;
    bool Write(const void* buffer, unsigned count) override;
    bool Flush() override;
    bool Close() override;

    unsigned GetBufferedCount() const { return m_buffered; }

    // Enciphers one block in place: its two halves are little-endian 32-bit words, the first the
    // left half.
    static void EncipherBlock(const CBlowfishClient& cipher, unsigned char* block);
    // The 16-byte password check record: the upper-case password (at most 16 characters) and
    // zero bytes, enciphered as two blocks with a cipher of its own keyed with that password.
    // False when no cipher could be keyed.
    static bool MakeCheckRecord(const char* password, unsigned char record[16]);

private:
    // Enciphers and writes the whole blocks buffered; the rest moves to the front.
    bool WriteWholeBlocks();
    // Fills a partial block with filler and writes it.
    bool CompleteBlock();

    CBlowfishClient m_cipher;
    std::unique_ptr<unsigned char[]> m_buffer;
    unsigned m_buffered = 0; // bytes in m_buffer
};
