#pragma once
// The -lh5- encoder of transcript data: LZSS over an 8 KiB sliding dictionary with a one-step lazy
// match, the symbols coded with static Huffman codes sent block by block. It writes the bare bit
// stream (no archive header, no length); CDecompressionEngine reads it back. Input is pulled
// through a read call-back (8448 bytes first, then 8192 at a time) and output pushed in chunks of
// 1024 bytes, the rest in one final call.
#include "foundation/zip/CDecompressionEngine.h"

#include <cstdint>
#include <memory>

class CCompressionEngine {
public:
    CCompressionEngine();
    virtual ~CCompressionEngine();
    CCompressionEngine(const CCompressionEngine&) = delete;
    CCompressionEngine& operator=(const CCompressionEngine&) = delete;

    void Reset();
    // Compresses the whole input. False when the write call-back takes fewer bytes than it is
    // given (the stream it received is then incomplete).
    bool Encode(TxReadFn read, TxWriteFn write, void* context);

    static constexpr int kOutputChunk = 1024;

private:
    static constexpr int DICBIT = 13;
    static constexpr int DICSIZ = 1 << DICBIT;
    static constexpr int MAXMATCH = 256;
    static constexpr int THRESHOLD = 3;
    static constexpr int NC = 510;
    static constexpr int NP = 14;
    static constexpr int NT = 19;
    static constexpr int CBIT = 9;
    static constexpr int PBIT = 4;
    static constexpr int TBIT = 5;
    static constexpr int BLOCKSIZE = 16384;
    static constexpr int HASHSIZE = 1 << 15;
    static constexpr int MAXCHAIN = 128;

    struct Work;   // the working buffers, allocated by the first Encode and kept
    struct Chains; // the match chains, kept from one Encode to the next

    int ReadInput(unsigned char* into, int wanted);
    // Inserts the current position; with search, first finds its longest earlier match.
    void InsertNode(bool search = true);
    void GetNextMatch(bool search = true);
    void PutBits(int n, unsigned x);
    void FlushChunk();
    void Output(unsigned c, unsigned p);
    void SendBlock();
    int MakeTree(int nparm, uint16_t* freqparm, uint8_t* lenparm, uint16_t* codeparm);
    void DownHeap(int i);
    void CountLen(int i, int depth);
    void MakeLen(int root);
    void MakeCode(int n, const uint8_t* len, uint16_t* code);
    void CountTFreq();
    void WritePtLen(int n, int nbit, int special);
    void WriteCLen();
    void EncodeC(unsigned c);
    void EncodeP(unsigned p);

    TxReadFn m_read = nullptr;
    TxWriteFn m_write = nullptr;
    void* m_context = nullptr;
    uint64_t m_bytesIn = 0;
    bool m_writeFailed = false;

    // Output chunk and bit accumulator.
    unsigned char m_chunk[kOutputChunk];
    int m_chunkFill = 0;
    unsigned m_subbitbuf = 0;
    int m_bitcount = 8;

    std::unique_ptr<Work> m_work;
    std::unique_ptr<Chains> m_chains;
};
