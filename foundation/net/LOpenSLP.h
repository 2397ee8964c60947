#pragma once
// Service discovery over the SLP layer: one synchronous SLP handle, its call-backs forwarded
// to an ISLPCallback sink, every failing library result thrown as LSLPException, and the
// library's text helpers with their results copied into LStrings.
#include "foundation/text/LException.h"
#include "foundation/text/LString.h"
#include "platform/slp/Slp.h"

#include <cstdint>

namespace QVFC {

class LSLPException : public LSystemException {
public:
    // The handle, when given, is not used.
    explicit LSLPException(int code, SLPHandle handle = nullptr);
    LSLPException(int code, const LString& context);
    LSLPException(int code, const char* context);

    // The SLPError constant's name; "(unknown error)" for other codes.
    static const char* CodeName(int code);

private:
    void Fill(int code, const char* context);
};

class ISLPCallback {
public:
    virtual ~ISLPCallback() = default;
    virtual void OnError(const LSLPException& e) = 0;
    // On the last call of a search the texts may be null. They are valid during the call only.
    virtual void OnServiceType(const char* types, bool last) = 0;
    virtual void OnServiceURL(const char* url, unsigned short lifetime, bool last) = 0;
    virtual void OnAttributes(const char* attributes, bool last) = 0;
};

class LOpenSLP {
public:
    struct ServiceURL {
        LString srvType;
        LString host;
        int32_t port = 0;
        LString netFamily;
        LString srvPart;
    };

    // Opens a handle in the library's default language; throws LSLPException when it cannot.
    LOpenSLP(ISLPCallback* sink, bool async);
    // Opens nothing: only the helpers that need no handle are of use.
    explicit LOpenSLP(ISLPCallback* sink);
    LOpenSLP(const LOpenSLP&) = delete;
    LOpenSLP& operator=(const LOpenSLP&) = delete;
    // Closes the handle when Close was not called.
    virtual ~LOpenSLP();
    void Close();

    void FindSrvs(const char* serviceType, const char* scopeList, const char* filter);
    void FindSrvTypes(const char* namingAuthority, const char* scopeList);
    void FindAttrs(const char* urlOrType, const char* scopeList, const char* attributeIds);
    void Reg(const char* url, unsigned short lifetime, const char* serviceType, const char* attributes);
    void Dereg(const char* url);
    void DelAttrs(const char* url, const char* attributes);

    // An empty result leaves the out-argument as it was.
    void FindScopes(LString& scopeList);
    void Escape(const char* text, LString& escaped, bool isTag);
    void Unescape(const char* text, LString& plain, bool isTag);
    void ParseAttrs(const char* attributeList, const char* attributeId, LString& value);
    void ParseSrvURL(const char* url, ServiceURL& parsed);
    const char* GetProperty(const char* name);

    // The call-backs registered with the library; the cookie is the sink.
    static SLPBoolean ServiceURLCallback(SLPHandle handle, const char* url, unsigned short lifetime, SLPError error,
                                         void* cookie);
    static SLPBoolean ServiceTypeCallback(SLPHandle handle, const char* types, SLPError error, void* cookie);
    static SLPBoolean AttributeCallback(SLPHandle handle, const char* attributes, SLPError error, void* cookie);
    static void RegisterReport(SLPHandle handle, SLPError error, void* cookie);

private:
    SLPHandle m_handle = nullptr;
    ISLPCallback* m_sink;
};

} // namespace QVFC
