#pragma once
// The published Blowfish cipher on blocks given as two 32-bit words, as the transcript file
// code uses it; how bytes become words is the caller's business. Beside the object there is
// one process-wide cipher state with the same operations.
#include <cstdint>

class CBlowfishClient {
public:
    CBlowfishClient();
    CBlowfishClient(const CBlowfishClient&) = delete;
    CBlowfishClient& operator=(const CBlowfishClient&) = delete;
    ~CBlowfishClient();

    // The key is the text up to its terminating zero (at most 65535 bytes count).
    void Initialize(const char* key);
    void Encrypt(uint32_t& left, uint32_t& right) const;
    void Decrypt(uint32_t& left, uint32_t& right) const;
    bool IsUsable() const { return m_S != nullptr; }

private:
    uint32_t m_P[18];
    uint32_t (*m_S)[256];
};

void InitGlobalBlowfish(const char* key);
void EncryptGlobal(uint32_t& left, uint32_t& right);
void DecryptGlobal(uint32_t& left, uint32_t& right);
