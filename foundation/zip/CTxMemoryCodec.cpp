/*
 * Runs the two stream engines on plain memory by handing them ReadInput and WriteOutput, with the
 * codec itself as the context pointer. An Init call drops the previous job, sets the buffers and
 * resets the engine; Decode or Encode then rewinds both positions and runs it. The engines are
 * created on first use and kept across jobs.
 */
#include "foundation/zip/CTxMemoryCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

int CTxMemoryCodec::ReadInput(unsigned char* buffer, int wanted, void* user)
{
    auto* self = static_cast<CTxMemoryCodec*>(user);
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(wanted), self->m_inputSize - self->m_inputPos);
    if (n)
        std::memcpy(buffer, self->m_input + self->m_inputPos, n);
    self->m_inputPos += n;
    return static_cast<int>(n);
}

int CTxMemoryCodec::WriteOutput(const unsigned char* buffer, int count, void* user)
{
    auto* self = static_cast<CTxMemoryCodec*>(user);
    // The position never passes the capacity, so the subtraction cannot wrap. A short count makes
    // the encoder fail; the decoder ignores it.
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(count), self->m_outputCapacity - self->m_outputPos);
    if (n)
        std::memcpy(self->m_output + self->m_outputPos, buffer, n);
    self->m_outputPos += n;
    return static_cast<int>(n);
}

// Frees only a buffer the codec allocated, so pointers taken from Output() to such a buffer end
// here.
void CTxMemoryCodec::Release()
{
    if (m_ownsOutput)
        std::free(m_output);
    m_output = nullptr;
    m_ownsOutput = false;
    m_outputCapacity = 0;
    m_outputPos = 0;
    m_input = nullptr;
    m_inputSize = 0;
    m_inputPos = 0;
    m_block = nullptr;
}

bool CTxMemoryCodec::InitForDecode(TxCodedBlock& block, unsigned char* output)
{
    Release();
    // The block is kept by address and Decode writes its decodedSize, so it must live until then.
    m_block = &block;
    m_input = block.coded;
    m_inputSize = block.coded ? block.codedLength : 0;
    m_outputCapacity = block.decodedSize;
    if (output) {
        m_output = output;
    } else if (m_outputCapacity) {
        m_output = static_cast<unsigned char*>(std::malloc(m_outputCapacity));
        if (!m_output) {
            // Capacity 0 keeps WriteOutput from copying to the null output if Decode is called
            // anyway.
            m_outputCapacity = 0;
            return false;
        }
        m_ownsOutput = true;
    }
    if (!m_decoder)
        m_decoder = std::make_unique<CDecompressionEngine>();
    m_decoder->Reset();
    return true;
}

uint32_t CTxMemoryCodec::Decode()
{
    if (!m_decoder)
        return 0;
    m_inputPos = 0;
    m_outputPos = 0;
    m_decoder->Decode(m_outputCapacity, &ReadInput, &WriteOutput, this);
    if (m_block)
        m_block->decodedSize = m_outputPos;
    return m_outputPos;
}

bool CTxMemoryCodec::InitForEncode(const unsigned char* source, uint32_t size)
{
    Release();
    m_input = source;
    m_inputSize = source ? size : 0;
    // Multiplied in 64 bits, as size * 11 could overflow 32. The division rounds down: 100 bytes
    // get 110, 5 bytes get 5.
    m_outputCapacity = static_cast<uint32_t>(static_cast<uint64_t>(m_inputSize) * 11 / 10);
    if (m_outputCapacity) {
        m_output = static_cast<unsigned char*>(std::malloc(m_outputCapacity));
        if (!m_output) {
            m_outputCapacity = 0;
            return false;
        }
        m_ownsOutput = true;
    }
    if (!m_encoder)
        m_encoder = std::make_unique<CCompressionEngine>();
    m_encoder->Reset();
    return true;
}

uint32_t CTxMemoryCodec::Encode()
{
    if (!m_encoder)
        return 0;
    m_inputPos = 0;
    m_outputPos = 0;
    if (!m_encoder->Encode(&ReadInput, &WriteOutput, this))
        return 0;
    return m_outputPos;
}
