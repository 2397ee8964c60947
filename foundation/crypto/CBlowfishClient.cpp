/*
 * Wraps the shared Blowfish functions in a client object with its own tables and in a set of
 * functions on one process-wide state. Either form needs its key set before blocks are processed.
 */
#include "foundation/crypto/CBlowfishClient.h"

#include "foundation/crypto/BlowfishCore.h"
#include "platform/devkitcx/CCXLogger.h"

#include <string.h>

#include <cstring>
#include <new>

namespace {

void Schedule(uint32_t* p, uint32_t (*s)[256], const char* key)
{
    const char* text = key ? key : "";
    auto length = static_cast<uint16_t>(std::strlen(text));
    QVFC::BlowfishSchedule(p, s, reinterpret_cast<const unsigned char*>(text), length);
}

uint32_t g_P[18];
uint32_t g_S[4][256];

} // namespace

// Running out of memory does not throw: the object exists without boxes, and IsUsable tells the
// caller.
CBlowfishClient::CBlowfishClient() : m_P{}, m_S(new (std::nothrow) uint32_t[4][256])
{
    if (!m_S)
        CXLOG_REPORT(CXLOG_ERROR, "Failed to allocate m_S");
}

CBlowfishClient::~CBlowfishClient()
{
    // The tables are the key in another form: they do not outlive the client in freed memory.
    explicit_bzero(m_P, sizeof m_P);
    if (m_S)
        explicit_bzero(m_S, sizeof(uint32_t) * 4 * 256);
    delete[] m_S;
}

void CBlowfishClient::Initialize(const char* key)
{
    if (m_S)
        Schedule(m_P, m_S, key);
}

// Without boxes the words stay unchanged and nothing is reported, so check IsUsable beforehand.
// Decrypt behaves alike.
void CBlowfishClient::Encrypt(uint32_t& left, uint32_t& right) const
{
    if (m_S)
        QVFC::BlowfishEncryptBlock(m_P, m_S, left, right);
}

void CBlowfishClient::Decrypt(uint32_t& left, uint32_t& right) const
{
    if (m_S)
        QVFC::BlowfishDecryptBlock(m_P, m_S, left, right);
}

// Replaces the key for every user of the global state; data encrypted under the previous key can
// then no longer be decrypted through it.
void InitGlobalBlowfish(const char* key)
{
    Schedule(g_P, g_S, key);
}

void EncryptGlobal(uint32_t& left, uint32_t& right)
{
    QVFC::BlowfishEncryptBlock(g_P, g_S, left, right);
}

void DecryptGlobal(uint32_t& left, uint32_t& right)
{
    QVFC::BlowfishDecryptBlock(g_P, g_S, left, right);
}
