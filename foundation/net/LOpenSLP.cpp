/*
 * Drives the SLP library through one handle and turns its C results into exceptions and sink
 * calls. Failures take two ways: a code returned by a library call is thrown through Check, while
 * an error reported to a call-back reaches the sink's OnError. The sink pointer travels through
 * the library as the cookie and comes back in the static call-backs. It is not owned here and must
 * outlive the searches and registrations that use it.
 */
#include "foundation/net/LOpenSLP.h"

namespace QVFC {

const char* LSLPException::CodeName(int code)
{
    switch (code) {
    case SLP_OK: return "SLP_OK";
    case SLP_LAST_CALL: return "SLP_LAST_CALL";
    case SLP_LANGUAGE_NOT_SUPPORTED: return "SLP_LANGUAGE_NOT_SUPPORTED";
    case SLP_PARSE_ERROR: return "SLP_PARSE_ERROR";
    case SLP_INVALID_REGISTRATION: return "SLP_INVALID_REGISTRATION";
    case SLP_SCOPE_NOT_SUPPORTED: return "SLP_SCOPE_NOT_SUPPORTED";
    case SLP_AUTHENTICATION_ABSENT: return "SLP_AUTHENTICATION_ABSENT";
    case SLP_AUTHENTICATION_FAILED: return "SLP_AUTHENTICATION_FAILED";
    case SLP_INVALID_UPDATE: return "SLP_INVALID_UPDATE";
    case SLP_REFRESH_REJECTED: return "SLP_REFRESH_REJECTED";
    case SLP_NOT_IMPLEMENTED: return "SLP_NOT_IMPLEMENTED";
    case SLP_BUFFER_OVERFLOW: return "SLP_BUFFER_OVERFLOW";
    case SLP_NETWORK_TIMED_OUT: return "SLP_NETWORK_TIMED_OUT";
    case SLP_NETWORK_INIT_FAILED: return "SLP_NETWORK_INIT_FAILED";
    case SLP_MEMORY_ALLOC_FAILED: return "SLP_MEMORY_ALLOC_FAILED";
    case SLP_PARAMETER_BAD: return "SLP_PARAMETER_BAD";
    case SLP_NETWORK_ERROR: return "SLP_NETWORK_ERROR";
    case SLP_INTERNAL_SYSTEM_ERROR: return "SLP_INTERNAL_SYSTEM_ERROR";
    case SLP_HANDLE_IN_USE: return "SLP_HANDLE_IN_USE";
    case SLP_TYPE_ERROR: return "SLP_TYPE_ERROR";
    default: return "(unknown error)";
    }
}

// Chosen when only a code is given; without a context the message is, for example, "LSLPException:
// SLP_PARSE_ERROR".
LSLPException::LSLPException(int code, SLPHandle) : LSystemException(ForSubclass{}) { Fill(code, nullptr); }

LSLPException::LSLPException(int code, const LString& context) : LSystemException(ForSubclass{})
{
    Fill(code, context.c_str());
}

LSLPException::LSLPException(int code, const char* context) : LSystemException(ForSubclass{}) { Fill(code, context); }

void LSLPException::Fill(int code, const char* context)
{
    m_errorCode = code;
    m_message = "LSLPException: ";
    if (context)
        m_message += context;
    m_message += CodeName(code);
}

namespace {

// Only SLP_OK passes. SLP_LAST_CALL would throw here, although Forward treats it as a normal end.
void Check(SLPError result)
{
    if (result != SLP_OK)
        throw LSLPException(result);
}

// Copies a library result, releases it in every case, then throws on failure.
void TakeText(SLPError result, char* text, LString& out)
{
    // The text is copied before the library's block is freed, and Check comes last because its
    // throw would otherwise skip the SLPFree and leak the block. On failure the caller's string is
    // unchanged.
    if (result == SLP_OK && text && *text)
        out = text;
    SLPFree(text);
    Check(result);
}

// Shared path of the three search call-backs. The return value tells the library whether to go on:
// SLP_TRUE after a delivery, SLP_FALSE without a sink or after an error. A search with two results
// might bring SLP_OK twice and then SLP_LAST_CALL, which reaches the sink as last = true, possibly
// with null text.
template <typename Deliver>
SLPBoolean Forward(void* cookie, SLPError error, const char* context, Deliver deliver)
{
    auto* sink = static_cast<ISLPCallback*>(cookie);
    if (!sink)
        return SLP_FALSE;
    if (error == SLP_OK || error == SLP_LAST_CALL) {
        deliver(sink, error == SLP_LAST_CALL);
        return SLP_TRUE;
    }
    // The exception object is handed to the sink instead of being thrown, since the caller of this
    // code is the library.
    LSLPException e(error, context);
    sink->OnError(e);
    return SLP_FALSE;
}

} // namespace

LOpenSLP::LOpenSLP(ISLPCallback* sink, bool async) : m_sink(sink)
{
    SLPError result = SLPOpen(nullptr, async ? SLP_TRUE : SLP_FALSE, &m_handle);
    if (result != SLP_OK) {
        m_handle = nullptr;
        // A throwing constructor gets no destructor call, so Close will not run for this object;
        // there is no open handle to release at this point.
        throw LSLPException(result);
    }
}

// The handle stays null, so Close and the destructor have nothing to do.
LOpenSLP::LOpenSLP(ISLPCallback* sink) : m_sink(sink) {}

LOpenSLP::~LOpenSLP() { Close(); }

void LOpenSLP::Close()
{
    if (m_handle)
        SLPClose(m_handle);
    // Clearing the handle lets the destructor run after an explicit Close without closing it
    // twice.
    m_handle = nullptr;
}

// Returns nothing itself: the results arrive at the sink's OnServiceURL. A throw means that the
// request as a whole was refused or failed.
void LOpenSLP::FindSrvs(const char* serviceType, const char* scopeList, const char* filter)
{
    Check(SLPFindSrvs(m_handle, serviceType, scopeList, filter, &LOpenSLP::ServiceURLCallback, m_sink));
}

void LOpenSLP::FindSrvTypes(const char* namingAuthority, const char* scopeList)
{
    Check(SLPFindSrvTypes(m_handle, namingAuthority, scopeList, &LOpenSLP::ServiceTypeCallback, m_sink));
}

void LOpenSLP::FindAttrs(const char* urlOrType, const char* scopeList, const char* attributeIds)
{
    Check(SLPFindAttrs(m_handle, urlOrType, scopeList, attributeIds, &LOpenSLP::AttributeCallback, m_sink));
}

// SLP_TRUE asks for a fresh registration rather than an update of an existing one. Success is not
// reported to the sink, because RegisterReport forwards errors only.
void LOpenSLP::Reg(const char* url, unsigned short lifetime, const char* serviceType, const char* attributes)
{
    Check(SLPReg(m_handle, url, lifetime, serviceType, attributes, SLP_TRUE, &LOpenSLP::RegisterReport, m_sink));
}

void LOpenSLP::Dereg(const char* url) { Check(SLPDereg(m_handle, url, &LOpenSLP::RegisterReport, m_sink)); }

void LOpenSLP::DelAttrs(const char* url, const char* attributes)
{
    Check(SLPDelAttrs(m_handle, url, attributes, &LOpenSLP::RegisterReport, m_sink));
}

void LOpenSLP::FindScopes(LString& scopeList)
{
    char* result = nullptr;
    SLPError error = SLPFindScopes(m_handle, &result);
    TakeText(error, result, scopeList);
}

// Uses no handle, like Unescape, ParseAttrs and ParseSrvURL, so it also works on an object built
// without opening one. FindScopes does pass the handle.
void LOpenSLP::Escape(const char* text, LString& escaped, bool isTag)
{
    char* result = nullptr;
    SLPError error = SLPEscape(text, &result, isTag ? SLP_TRUE : SLP_FALSE);
    TakeText(error, result, escaped);
}

void LOpenSLP::Unescape(const char* text, LString& plain, bool isTag)
{
    char* result = nullptr;
    SLPError error = SLPUnescape(text, &result, isTag ? SLP_TRUE : SLP_FALSE);
    TakeText(error, result, plain);
}

void LOpenSLP::ParseAttrs(const char* attributeList, const char* attributeId, LString& value)
{
    char* result = nullptr;
    SLPError error = SLPParseAttrs(attributeList, attributeId, &result);
    TakeText(error, result, value);
}

void LOpenSLP::ParseSrvURL(const char* url, ServiceURL& parsed)
{
    SLPSrvURL* result = nullptr;
    SLPError error = SLPParseSrvURL(url, &result);
    if (error == SLP_OK && result) {
        // The fields are taken over before SLPFree, because the strings belong to the result
        // block. When parsing fails, parsed keeps its earlier values.
        parsed.srvType = result->s_pcSrvType;
        parsed.host = result->s_pcHost;
        parsed.port = result->s_iPort;
        parsed.netFamily = result->s_pcNetFamily;
        parsed.srvPart = result->s_pcSrvPart;
    }
    SLPFree(result);
    Check(error);
}

// Hands on the library's own pointer; unlike the text helpers it copies nothing and throws
// nothing.
const char* LOpenSLP::GetProperty(const char* name) { return SLPGetProperty(name); }

SLPBoolean LOpenSLP::ServiceURLCallback(SLPHandle, const char* url, unsigned short lifetime, SLPError error, void* cookie)
{
    // The lambda may capture the arguments by reference because Forward calls it before returning.
    return Forward(cookie, error, "Error in Service URL CB",
                   [&](ISLPCallback* sink, bool last) { sink->OnServiceURL(url, lifetime, last); });
}

SLPBoolean LOpenSLP::ServiceTypeCallback(SLPHandle, const char* types, SLPError error, void* cookie)
{
    return Forward(cookie, error, "Error in Service Type CB",
                   [&](ISLPCallback* sink, bool last) { sink->OnServiceType(types, last); });
}

SLPBoolean LOpenSLP::AttributeCallback(SLPHandle, const char* attributes, SLPError error, void* cookie)
{
    return Forward(cookie, error, "Error in Attribute CB",
                   [&](ISLPCallback* sink, bool last) { sink->OnAttributes(attributes, last); });
}

// The library expects no answer here, so there is no way to stop it as the search call-backs can;
// a null sink simply drops the error.
void LOpenSLP::RegisterReport(SLPHandle, SLPError error, void* cookie)
{
    auto* sink = static_cast<ISLPCallback*>(cookie);
    if (sink && error != SLP_OK && error != SLP_LAST_CALL) {
        LSLPException e(error, "Error in Register Report CB");
        sink->OnError(e);
    }
}

} // namespace QVFC
