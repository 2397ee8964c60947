#pragma once
// The -lh5- decoder of transcript data: LZSS over an 8 KiB sliding dictionary with static
// Huffman codes sent block by block. Input is pulled 1024 bytes at a time through a reader
// call-back and output pushed in chunks of at most 8192 bytes through a writer call-back.
//
// Decoding never fails: input that runs dry decodes from zero bytes and a bad code table leaves
// the previous one in place, so a damaged stream still yields the full size asked for. The engine
// notes either event (Damage) so that its owner can report the stream as damaged.
#include <cstdint>

using TxReadFn = int (*)(unsigned char* buffer, int wanted, void* user);
using TxWriteFn = int (*)(const unsigned char* buffer, int count, void* user);

class CDecompressionEngine {
public:
    enum DamageFlags : unsigned { damageNone = 0, damageBadTable = 1, damageInputExhausted = 2 };

    CDecompressionEngine();
    virtual ~CDecompressionEngine() = default;
    CDecompressionEngine(const CDecompressionEngine&) = delete;
    CDecompressionEngine& operator=(const CDecompressionEngine&) = delete;

    void Reset();
    // Produces exactly totalSize bytes; true in every case. A size of 0 reads nothing.
    bool Decode(uint32_t totalSize, TxReadFn reader, TxWriteFn writer, void* user);
    // What went wrong in the last Decode (DamageFlags), damageNone for a sound stream.
    unsigned Damage() const { return m_damage; }

    static constexpr int kDicSize = 8192;
    static constexpr int kInputChunk = 1024;

private:
    static constexpr int NC = 510;
    static constexpr int NP = 14;
    static constexpr int NT = 19;
    static constexpr int NPT = NT;
    static constexpr int CBIT = 9;
    static constexpr int PBIT = 4;
    static constexpr int TBIT = 5;

    void InitBits();
    void FillBuf(int n);
    unsigned GetBits(int n);
    int NextByte();
    bool MakeTable(int nchar, const uint8_t* bitlen, int tablebits, uint16_t* table);
    void ReadPtLen(int nn, int nbit, int special);
    void ReadCLen();
    // Follows the tree below a table entry to its symbol; false when no symbol is reached.
    bool WalkTree(unsigned& code, unsigned symbols, unsigned mask) const;
    unsigned DecodeC();
    unsigned DecodeP();
    void DecodeChunk(int count);

    // Bit input.
    uint32_t m_bitbuf = 0;
    uint32_t m_subbitbuf = 0;
    int m_bitcount = 0;
    unsigned char m_in[kInputChunk];
    int m_inFill = 0;
    int m_inPos = 0;
    uint64_t m_bytesFetched = 0; // bytes shifted into the bit input, zero fill included
    uint64_t m_bytesDelivered = 0; // bytes the reader really gave
    TxReadFn m_reader = nullptr;
    void* m_user = nullptr;

    // Code tables.
    uint8_t m_cLen[NC];
    uint8_t m_ptLen[NPT];
    uint16_t m_cTable[4096];
    uint16_t m_ptTable[256];
    uint16_t m_left[2 * NC - 1];
    uint16_t m_right[2 * NC - 1];
    unsigned m_blockSize = 0;

    // Output and a match copy that spans two chunks.
    unsigned char m_out[kDicSize];
    int m_copyFrom = 0;
    int m_copyLeft = 0;
    unsigned m_damage = damageNone;
};
