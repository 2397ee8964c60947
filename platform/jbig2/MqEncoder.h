#pragma once
// The MQ arithmetic encoder of JBIG2 (ITU-T T.88 Annex E): adaptive binary coding of decisions
// in numbered contexts, each context with its own probability state.
#include <cstdint>
#include <vector>

namespace jbig2 {

class CMqEncoder {
public:
    // contexts: how many context states the coder keeps (all start at state 0, MPS 0).
    explicit CMqEncoder(uint32_t contexts);

    void Encode(uint32_t context, int bit);
    // Ends the coded data (FLUSH with the 0xFF 0xAC marker) and hands it over; the coder starts
    // afresh with all contexts reset.
    std::vector<uint8_t> Finish();

private:
    void CodeMps(uint8_t& state);
    void CodeLps(uint8_t& state);
    void Renormalise();
    void ByteOut();
    void Reset();

    // Per context: the probability state index (bits 0..6) and the MPS (bit 7).
    std::vector<uint8_t> m_states;
    std::vector<uint8_t> m_out;
    uint32_t m_a = 0;
    uint32_t m_c = 0;
    int m_ct = 0;
    // m_out's last byte is B; the first byte of m_out stands for the byte before the data
    // (BPST - 1) and is dropped by Finish.
};

} // namespace jbig2
