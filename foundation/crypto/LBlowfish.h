#pragma once
// The system's block cipher: Blowfish over 8-byte blocks whose two halves are read
// little-endian, block by block (electronic codebook). Every stored password depends on it.
#include <cstdint>
#include <memory>

namespace QVFC {

class LBlowfish {
public:
    LBlowfish();
    LBlowfish(const void* key, int length);
    LBlowfish(const LBlowfish& other);
    LBlowfish& operator=(const LBlowfish& other);
    ~LBlowfish() = default;

    // Runs the key schedule from the initial tables (key of 1 or more bytes; nothing else).
    void SetKey(const void* key, int length);
    // A cipher for a key the program uses again and again (a built-in key or an installation's
    // override, never a user's): the schedule, 521 block encipherings, is made once a process
    // and copied. Keys that vary by user take the constructor.
    static LBlowfish ForFixedKey(const void* key, int length);
    // En- or deciphers the whole 8-byte blocks in place; a shorter tail is left as it is.
    void Encrypt(void* buffer, unsigned length) const;
    void Decrypt(void* buffer, unsigned length) const;
    bool IsReady() const { return m_ready; }

    // CRC-16/X-25 of the bytes with its two bytes swapped, in the low 16 bits.
    static int Crc16(const unsigned char* data, int length);

private:
    struct Tables {
        uint32_t p[18];
        uint32_t s[4][256];
    };

    bool m_ready = false;
    std::unique_ptr<Tables> m_tables;
};

} // namespace QVFC
