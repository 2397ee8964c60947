#pragma once
// A coded block of transcript data between two memory buffers: decodes a block into a buffer of
// its decoded size, or encodes bytes into a buffer of 1.1 times their size. Neither direction
// ever writes past the output buffer.
#include "foundation/zip/CCompressionEngine.h"
#include "foundation/zip/CDecompressionEngine.h"

#include <cstdint>
#include <memory>

// A coded block as stored: decoded size, coded length and the coded bytes.
struct TxCodedBlock {
    uint32_t decodedSize = 0;
    uint32_t codedLength = 0;
    const unsigned char* coded = nullptr;
};

class CTxMemoryCodec {
public:
    CTxMemoryCodec() = default;
    ~CTxMemoryCodec() { Release(); }
    CTxMemoryCodec(const CTxMemoryCodec&) = delete;
    CTxMemoryCodec& operator=(const CTxMemoryCodec&) = delete;

    // Input = the block's coded bytes, output = the given buffer (at least decodedSize bytes) or
    // one the codec allocates and owns. False when that allocation fails.
    bool InitForDecode(TxCodedBlock& block, unsigned char* output = nullptr);
    // The bytes written (never more than the block's decoded size), also stored as the block's
    // decoded size.
    uint32_t Decode();
    // Input = the source bytes; the output (size * 1.1 bytes) is allocated and owned.
    bool InitForEncode(const unsigned char* source, uint32_t size);
    // The coded length, or 0 when the coded stream did not fit the output.
    uint32_t Encode();
    void Release();

    const unsigned char* Output() const { return m_output; }
    uint32_t OutputSize() const { return m_outputPos; }
    uint32_t OutputCapacity() const { return m_outputCapacity; }
    // What the decoder noted in the last Decode (CDecompressionEngine::DamageFlags).
    unsigned Damage() const { return m_decoder ? m_decoder->Damage() : 0; }

private:
    static int ReadInput(unsigned char* buffer, int wanted, void* user);
    static int WriteOutput(const unsigned char* buffer, int count, void* user);

    const unsigned char* m_input = nullptr;
    uint32_t m_inputSize = 0;
    uint32_t m_inputPos = 0;
    unsigned char* m_output = nullptr;
    uint32_t m_outputCapacity = 0;
    uint32_t m_outputPos = 0;
    bool m_ownsOutput = false;
    TxCodedBlock* m_block = nullptr;
    std::unique_ptr<CDecompressionEngine> m_decoder;
    std::unique_ptr<CCompressionEngine> m_encoder;
};
