/*
 * Relays progress calls in two steps: the text is first converted into the kept UTF-16 copy, then
 * one sink is called. The reference-counted sink gets that copy, the plain sink gets the caller's
 * own char text. Without a sink the copy is still refreshed, so the last text can be read back
 * either way.
 */
#include "legacyimport/qvfiles/CIProgressCXHandler.h"

#include "platform/ado/AdoError.h"
#include "platform/win/WinErrorInfo.h"

#include <new>

CIProgressCXHandler::CIProgressCXHandler(IProgressCX* com, IProgressCXMimic* plain) { SetSinks(com, plain); }

CIProgressCXHandler::~CIProgressCXHandler()
{
    if (m_pCom)
        m_pCom->Release();
}

void CIProgressCXHandler::SetSinks(IProgressCX* com, IProgressCXMimic* plain)
{
    // The new sink is referenced before the old one is released, so passing the sink already held
    // cannot drop its last reference.
    if (com)
        com->AddRef();
    if (m_pCom)
        m_pCom->Release();
    m_pCom = com;
    m_pPlain = plain;
}

bool CIProgressCXHandler::SetWeight(int weight)
{
    // Zero or less changes nothing: after SetWeight(5), SetWeight(0) leaves the weight at 5 and
    // still answers true.
    if (weight > 0) {
        m_nWeight = weight;
        m_bWeighted = true;
    }
    return m_bWeighted;
}

void CIProgressCXHandler::Keep(std::u16string& copy, const char* text)
{
    try {
        // A null text is kept as an empty one.
        copy = win::Utf8ToUtf16(text ? text : "");
    } catch (const std::bad_alloc&) {
        throw ado::ComError(E_OUTOFMEMORY, "Out of memory.");
    }
}

void CIProgressCXHandler::Begin(const char* title, int low, int high)
{
    Keep(m_strFirst, title);
    if (m_pCom)
        m_pCom->Begin(m_strFirst, low, high);
    else if (m_pPlain)
        m_pPlain->Begin(title, low, high);
}

void CIProgressCXHandler::SetNames(const char* first, const char* second)
{
    Keep(m_strFirst, first);
    // Both texts are converted before a sink is called, so a failed allocation means no sink hears
    // of the names.
    Keep(m_strSecond, second);
    if (m_pCom)
        m_pCom->SetNames(m_strFirst, m_strSecond);
    else if (m_pPlain)
        m_pPlain->SetNames(first, second);
}

void CIProgressCXHandler::Step(int amount, const char* status)
{
    Keep(m_strFirst, status);
    if (m_pCom)
        m_pCom->Step(amount, m_strFirst);
    else if (m_pPlain)
        m_pPlain->Step(amount, status);
}

void CIProgressCXHandler::Finish(const char* text)
{
    Keep(m_strFirst, text);
    if (m_pCom)
        m_pCom->Finish(m_strFirst);
    else if (m_pPlain)
        m_pPlain->Finish(text);
}

void CIProgressCXHandler::Message(int kind, const char* text)
{
    Keep(m_strFirst, text);
    if (m_pCom)
        m_pCom->Message(kind, m_strFirst);
    else if (m_pPlain)
        m_pPlain->Message(kind, text);
}

void CIProgressCXHandler::Pump()
{
    if (m_pCom)
        m_pCom->Pump();
    else if (m_pPlain)
        m_pPlain->Pump();
}

HRESULT SetComErrorInfo(HRESULT result, const char* description, const char* source)
{
    // Only negative results are failures; S_FALSE, which is 1, passes without a record.
    if (result < 0)
        win::SetThreadErrorInfo({win::Utf8ToUtf16(description ? description : ""),
                                 win::Utf8ToUtf16(source ? source : "")});
    return result;
}
