#pragma once
// Service Location Protocol version 2 (RFC 2608) with the user-agent interface of RFC 2614,
// over UDP. Requests go to the target named by the properties "net.slp.targetAddress"
// (default the SLP multicast group 239.255.255.253) and "net.slp.port" (default 427): to a
// multicast group with multicast convergence, to a unicast address as one exchange with
// retransmissions. Registrations go to the target when it is a unicast address, else to the
// agent on this host. Handles are synchronous: every call-back runs inside the call.
#include <cstddef>

enum SLPError {
    SLP_LAST_CALL = 1,
    SLP_OK = 0,
    SLP_LANGUAGE_NOT_SUPPORTED = -1,
    SLP_PARSE_ERROR = -2,
    SLP_INVALID_REGISTRATION = -3,
    SLP_SCOPE_NOT_SUPPORTED = -4,
    SLP_AUTHENTICATION_ABSENT = -6,
    SLP_AUTHENTICATION_FAILED = -7,
    SLP_INVALID_UPDATE = -13,
    SLP_REFRESH_REJECTED = -15,
    SLP_NOT_IMPLEMENTED = -17,
    SLP_BUFFER_OVERFLOW = -18,
    SLP_NETWORK_TIMED_OUT = -19,
    SLP_NETWORK_INIT_FAILED = -20,
    SLP_MEMORY_ALLOC_FAILED = -21,
    SLP_PARAMETER_BAD = -22,
    SLP_NETWORK_ERROR = -23,
    SLP_INTERNAL_SYSTEM_ERROR = -24,
    SLP_HANDLE_IN_USE = -25,
    SLP_TYPE_ERROR = -26,
};

enum SLPBoolean { SLP_FALSE = 0, SLP_TRUE = 1 };

struct SLPSrvURL {
    char* s_pcSrvType;
    char* s_pcHost;
    int s_iPort;
    char* s_pcNetFamily;
    char* s_pcSrvPart;
};

using SLPHandle = struct SLPHandleData*;

using SLPSrvURLCallback = SLPBoolean (*)(SLPHandle handle, const char* url, unsigned short lifetime,
                                         SLPError error, void* cookie);
using SLPSrvTypeCallback = SLPBoolean (*)(SLPHandle handle, const char* types, SLPError error, void* cookie);
using SLPAttrCallback = SLPBoolean (*)(SLPHandle handle, const char* attributes, SLPError error, void* cookie);
using SLPRegReport = void (*)(SLPHandle handle, SLPError error, void* cookie);

// Asynchronous handles are not offered: SLP_NOT_IMPLEMENTED.
SLPError SLPOpen(const char* language, SLPBoolean isAsync, SLPHandle* handle);
void SLPClose(SLPHandle handle);

SLPError SLPFindSrvs(SLPHandle handle, const char* serviceType, const char* scopeList, const char* filter,
                     SLPSrvURLCallback callback, void* cookie);
// A null or "*" naming authority asks for every type; "" for the types without one.
SLPError SLPFindSrvTypes(SLPHandle handle, const char* namingAuthority, const char* scopeList,
                         SLPSrvTypeCallback callback, void* cookie);
SLPError SLPFindAttrs(SLPHandle handle, const char* urlOrType, const char* scopeList, const char* attributeIds,
                      SLPAttrCallback callback, void* cookie);
SLPError SLPReg(SLPHandle handle, const char* url, unsigned short lifetime, const char* serviceType,
                const char* attributes, SLPBoolean fresh, SLPRegReport callback, void* cookie);
SLPError SLPDereg(SLPHandle handle, const char* url, SLPRegReport callback, void* cookie);
SLPError SLPDelAttrs(SLPHandle handle, const char* url, const char* attributes, SLPRegReport callback, void* cookie);
SLPError SLPFindScopes(SLPHandle handle, char** scopeList);

// Results are allocated by the library and released with SLPFree.
SLPError SLPEscape(const char* text, char** escaped, SLPBoolean isTag);
SLPError SLPUnescape(const char* text, char** plain, SLPBoolean isTag);
SLPError SLPParseAttrs(const char* attributeList, const char* attributeId, char** value);
SLPError SLPParseSrvURL(const char* url, SLPSrvURL** parsed);
void SLPFree(void* memory);

// The text stays valid until the property is set again; null for an unknown name.
const char* SLPGetProperty(const char* name);
void SLPSetProperty(const char* name, const char* value);
