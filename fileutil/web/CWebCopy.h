#pragma once
// Moves data between the program and an HTTP or HTTPS server: uploads a source and writes the
// reply to a sink, downloads to a sink, or reads back the first line of a reply. Nothing is
// thrown: every operation answers 1 or 0 and leaves an error text and, where known, a code.
#include "foundation/net/CWebFile.h"
#include "foundation/text/LString.h"
#include "platform/http/InternetSession.h"

#include <cstdint>
#include <memory>
#include <string>

class CWebCopyProgress {
public:
    virtual ~CWebCopyProgress() = default;
    // The sink sets *cancel non-zero to ask for cancellation.
    virtual void ReportStatus(const char* text, int32_t* cancel) = 0;
};

class CWebCopy : public CInternetSession {
public:
    // A session with the agent text and the process's proxy (the proxy lookup).
    explicit CWebCopy(const char* agent);
    // A session with the agent text and the given proxy access (3: the named proxy).
    CWebCopy(const char* agent, DWORD accessType, const char* proxyName);
    ~CWebCopy() override;

    bool Connect(const char* server, bool secure, uint16_t port, CWebCopyProgress* progress);
    int GetFile(const char* objectPath, CWebFile* sink, CWebCopyProgress* progress);
    int PostFile(const char* objectPath, CWebFile* source, CWebFile* sink, CWebCopyProgress* progress,
                 bool addHeaders, const char* headers);
    int GetResponseLine(const char* objectPath, const QVFC::LString& headers, QVFC::LString& line,
                        CWebCopyProgress* progress);

    uint32_t StatusCode() const { return m_statusCode; }
    int32_t ErrorCode() const { return m_errorCode; }
    const QVFC::LString& ErrorText() const { return m_errorText; }
    // Milliseconds without data after which a request fails; 0 leaves it unset.
    void SetReceiveTimeout(uint32_t ms) { m_receiveTimeout = ms; }

    void OnStatusCallback(DWORD context, DWORD status, const void* information, DWORD length) override;

private:
    enum class Verb { Get, Post };
    // Runs one operation inside the common frame: the connection check, a fresh request,
    // and the outcomes of cancel, internet errors and write failures.
    template <class Body> int Run(Verb verb, const char* objectPath, CWebCopyProgress* progress, Body body);
    void CheckCancel() const;
    void QueryStatus();
    bool CopyResponse(CWebFile* sink, const char* failureText, uint32_t* total);
    int Outcome();
    int DecodeGzipSink(CWebFile* sink);

    int32_t m_cancelled = 0;
    uint32_t m_statusCode = 0;
    int32_t m_errorCode = 0;
    uint32_t m_receiveTimeout = 0;
    int32_t m_secure = 0;
    QVFC::LString m_errorText;
    std::unique_ptr<CHttpConnection> m_connection;
    std::unique_ptr<CHttpFile> m_request;
    CWebCopyProgress* m_progress = nullptr;
};
