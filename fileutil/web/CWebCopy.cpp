/*
 * Runs HTTP transfers over one kept connection: Connect opens it, and each GET or POST then opens
 * a request of its own on it. Run frames an operation: it clears the cancel flag, opens the
 * request, calls the operation's lambda and turns the exceptions it expects into a 0 result and an
 * error text. Inside the lambda the order is send, QueryStatus, reading the body of a 2xx reply,
 * then Outcome. Cancellation travels through m_cancelled, which OnStatusCallback sets and
 * CheckCancel tests between blocking calls.
 */
#include "fileutil/web/CWebCopy.h"

#include "fileutil/web/ProxyLookup.h"
#include "fileutil/files/TempFile.h"
#include "foundation/zip/ZlibEngine.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinHandle.h"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

using QVFC::LString;

namespace {
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
constexpr int kPiece = 2048;
constexpr const char* kSource = "WebCopy";

struct Cancelled {};
// Carries the failure text up to Run. Only the pointer is held, so the text must outlive the
// unwinding, as the string literals passed in this class do.
struct WriteFailed {
    const char* text;
};

void LogError(const std::string& text, int line, const char* signature)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPPError((text + CXLogLocation(kSource, line, signature)).c_str());
}

// Answers null for 60 and 70, which makes OnStatusCallback skip the progress report, so a cancel
// cannot be asked for at those two.
const char* StatusText(DWORD status)
{
    switch (status) {
    case 10: return "Resolving hostname...";
    case 11: return "Hostname resolved.";
    case 20: return "Connecting to server.";
    case 21: return "Connected to server.";
    case 30: return "Sending request...";
    case 31: return "Request sent.";
    case 40: return "Receiving response...";
    case 41: return "Response received.";
    case 50: return "Closing connection...";
    case 51: return "Connection closed.";
    case 60:
    case 70: return nullptr;
    case 100: return "Request complete.";
    case 110: return "Redirected.";
    case 120: return "Intermediate response.";
    case 200: return "Status state change.";
    default: return "Updating...";
    }
}
} // namespace

CWebCopy::CWebCopy(const char* agent, DWORD accessType, const char* proxyName)
    : CInternetSession(agent, 1, accessType, accessType == INTERNET_OPEN_TYPE_PROXY ? proxyName : nullptr, nullptr, 0)
{
}

// Both values come from the same cached record; if the cache is still empty, building the session
// also runs the proxy lookup.
CWebCopy::CWebCopy(const char* agent)
    : CWebCopy(agent, static_cast<DWORD>(CProxyLookup::GetCachedProxyInfo().m_accessType),
               CProxyLookup::GetCachedProxyInfo().m_proxyName.GetString())
{
}

CWebCopy::~CWebCopy()
{
    // The request was opened from the connection, so it goes first. The callback is switched off
    // before the base session is destroyed.
    m_request.reset();
    m_connection.reset();
    if (StatusCallbackEnabled())
        EnableStatusCallback(false);
}

// Remembers the secure choice because Run builds its request flags from it again. The progress
// pointer is kept but not owned: it must stay valid until the next Connect or operation replaces
// it.
bool CWebCopy::Connect(const char* server, bool secure, uint16_t port, CWebCopyProgress* progress)
{
    m_secure = secure ? 1 : 0;
    m_progress = progress;
    m_cancelled = 0;
    if (!StatusCallbackEnabled())
        EnableStatusCallback(true);
    // Dropping the old connection first means a failed attempt leaves none, and later operations
    // answer "Not connected." instead of using the former server.
    m_connection.reset();
    try {
        const DWORD flags = kRequestFlags | (secure ? INTERNET_FLAG_SECURE : 0);
        m_connection.reset(GetHttpConnection(server, flags, port));
    } catch (const CInternetException& e) {
        m_errorText = e.GetErrorMessage().substr(0, 2048);
        return false;
    }
    return true;
}

void CWebCopy::CheckCancel() const
{
    if (m_cancelled)
        throw Cancelled{};
}

void CWebCopy::QueryStatus()
{
    // Zeroed first so that a failed query does not leave the previous reply's code; Outcome then
    // reports code 0 as an error.
    m_statusCode = 0;
    DWORD status = 0;
    if (!m_request->QueryInfoStatusCode(status)) {
        LogError("Failed to query the http status: " + CLogWin32Error().ToString(), __LINE__, __PRETTY_FUNCTION__);
        return;
    }
    m_statusCode = status;
}

// Returns only on a zero-length read; a cancel or a short write leaves by exception. A 5000-byte
// body could arrive as 2048, 2048 and 904 bytes, with a cancel check before each read.
bool CWebCopy::CopyResponse(CWebFile* sink, const char* failureText, uint32_t* total)
{
    char buffer[kPiece];
    for (;;) {
        CheckCancel();
        const UINT got = m_request->Read(buffer, sizeof buffer);
        if (got == 0)
            return true;
        const int written = sink->Write(buffer, static_cast<int>(got));
        // Counted before the write is checked, so the total is of bytes received, not bytes
        // stored.
        if (total)
            *total += got;
        if (written < static_cast<int>(got)) {
            const char* name = sink->GetFileName();
            LogError("Failed to write (" + std::to_string(written) + ") to file: " + (name ? name : ""), __LINE__,
                     __PRETTY_FUNCTION__);
            throw WriteFailed{failureText};
        }
    }
}

// Maps the status to the result: 200 to 298 give 1, and 404 gives 0 with error code 404. 299 lies
// in the success range yet gives 0, because its body describes an error; the operations have read
// that body by then.
int CWebCopy::Outcome()
{
    if (m_statusCode < 200 || m_statusCode > 299) {
        m_errorCode = static_cast<int32_t>(m_statusCode);
        m_errorText = LString::Formatted("Http error code: %lu", static_cast<unsigned long>(m_statusCode));
        return 0;
    }
    if (m_statusCode == 299) {
        m_errorText = "299:Unknown Error, description in inline XML.";
        return 0;
    }
    return 1;
}

template <class Body> int CWebCopy::Run(Verb verb, const char* objectPath, CWebCopyProgress* progress, Body body)
{
    m_cancelled = 0;
    m_progress = progress;
    if (!m_connection) {
        m_errorText = "Not connected.";
        return 0;
    }
    m_request.reset();
    int result = 0;
    try {
        const DWORD flags = kRequestFlags | (m_secure ? INTERNET_FLAG_SECURE : 0);
        m_request.reset(m_connection->OpenRequest(verb == Verb::Get ? "GET" : "POST", objectPath, nullptr, 1,
                                                  nullptr, "HTTP/1.1", flags));
        if (m_receiveTimeout)
            m_request->SetOption(INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT, m_receiveTimeout);
        result = body();
    } catch (const Cancelled&) {
        m_errorText = "Operation canceled.";
        result = 0;
    } catch (const WriteFailed& w) {
        m_errorText = w.text;
        result = 0;
    } catch (const CInternetException& e) {
        // A cancel closes the request, so a call still using it can fail with an internet error;
        // m_cancelled tells that from a real network failure.
        m_errorText = m_cancelled ? LString("Operation canceled.") : LString(e.GetErrorMessage().substr(0, 2048));
        if (verb == Verb::Post)
            m_errorCode = static_cast<int32_t>(e.m_dwError);
        result = 0;
    }
    // Released after success and after the failures caught above, so a callback between operations
    // finds no request to close.
    m_request.reset();
    return result;
}

int CWebCopy::GetFile(const char* objectPath, CWebFile* sink, CWebCopyProgress* progress)
{
    return Run(Verb::Get, objectPath, progress, [&] {
        CheckCancel();
        m_request->SendRequest();
        CheckCancel();
        QueryStatus();
        if (m_statusCode >= 200 && m_statusCode <= 299)
            CopyResponse(sink, "Failed to write the http-get response to a local file.", nullptr);
        return Outcome();
    });
}

int CWebCopy::PostFile(const char* objectPath, CWebFile* source, CWebFile* sink, CWebCopyProgress* progress,
                       bool addHeaders, const char* headers)
{
    return Run(Verb::Post, objectPath, progress, [&] {
        if (addHeaders && headers)
            m_request->AddRequestHeaders(headers, HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE,
                                         static_cast<int>(std::strlen(headers)));
        CheckCancel();
        // The body length is announced before the first byte goes out, so the loop below has to
        // deliver as many bytes as GetLength answered.
        m_request->SendRequestEx(static_cast<DWORD>(source->GetLength()), HSR_INITIATE, 1);
        char buffer[kPiece];
        uint32_t uploaded = 0;
        for (;;) {
            CheckCancel();
            const int got = source->Read(buffer, sizeof buffer);
            if (got <= 0)
                break;
            m_request->Write(buffer, static_cast<UINT>(got));
            uploaded += static_cast<uint32_t>(got);
        }
        // Completes the upload; the status and the reply headers can be asked for only after this.
        m_request->EndRequest(0, 1);
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebug(("Uploaded " + std::to_string(uploaded) + " bytes to server").c_str());
        CheckCancel();
        QueryStatus();
        std::string encoding;
        const bool gzip = m_request->QueryInfo(HTTP_QUERY_CONTENT_ENCODING, encoding) &&
                          strcasecmp(encoding.c_str(), "gzip") == 0;
        uint32_t downloaded = 0;
        if (m_statusCode >= 200 && m_statusCode <= 299)
            CopyResponse(sink, "Failed to write the http-post response to a local file.", &downloaded);
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("CWebCopy::PostFile() - %d bytes downloaded", static_cast<int>(downloaded));
        const int result = Outcome();
        // Only a gzip-coded 299 reply is unpacked, and only when the sink has a file name, since
        // decoding works by path. The result is already fixed at 0; a decoding failure can just
        // replace the error text.
        const char* name = sink->GetFileName();
        if (m_statusCode == 299 && gzip && name && *name)
            DecodeGzipSink(sink);
        return result;
    });
}

int CWebCopy::DecodeGzipSink(CWebFile* sink)
{
    const std::string name = sink->GetFileName();
    // The decoder opens the file by name, so the sink lets go of it first.
    sink->Close();
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) {
        m_errorText = LString::Formatted("Failed to find '%s' for reading.", name.c_str());
        return 0;
    }
    // The decoded body goes to a temporary file first, then back over the sink.
    CTempFile temp(true);
    if (temp.m_bFailed || temp.m_strPath.empty()) {
        m_errorText = "Unable to create temp file";
        return 0;
    }
    const std::string& tempPath = temp.m_strPath;

    QVFC::ZlibEngine engine;
    const int rc = engine.GZIPdecompress(name.c_str(), tempPath.c_str());
    if (rc != 0) {
        switch (rc) {
        case QVFC::ZLIB_CREATE_OUTPUT: m_errorText = LString::Formatted("Failed to open '%s' for writing.", tempPath.c_str()); break;
        case QVFC::ZLIB_OPEN_INPUT: m_errorText = LString::Formatted("Failed to open '%s' for reading.", name.c_str()); break;
        case Z_VERSION_ERROR: m_errorText = "Unknown gzip error. (zLib version)"; break;
        case Z_BUF_ERROR: m_errorText = "Unknown gzip error. (zLib buffer)"; break;
        case Z_MEM_ERROR: m_errorText = "Unknown gzip error. (zLib memory)"; break;
        case Z_DATA_ERROR: m_errorText = "Unknown gzip error. (zLib data)"; break;
        case Z_STREAM_ERROR: m_errorText = "Unknown gzip error. (zLib stream)"; break;
        case Z_ERRNO: m_errorText = "Unknown gzip error. (zLib errno)"; break;
        default: m_errorText = "Unknown gzip error."; break;
        }
        return 0;
    }
    // Reopened only after decoding succeeded; the earlier failures return with the sink closed,
    // while from here on it is not closed again.
    sink->Open(name.c_str());
    WinStdioFile decoded(fopen(tempPath.c_str(), "rb+"));
    if (!decoded) {
        LogError("Failed to open the decoded reply: errno " + std::to_string(errno), __LINE__, __PRETTY_FUNCTION__);
        return 0;
    }
    char buffer[kPiece];
    for (;;) {
        const size_t got = fread(buffer, 1, sizeof buffer, decoded.Get());
        if (got == 0)
            break;
        if (sink->Write(buffer, static_cast<int>(got)) < static_cast<int>(got)) {
            LogError("Failed to write (" + std::to_string(got) + ") to file: " + name, __LINE__, __PRETTY_FUNCTION__);
            m_errorText = "Failed to write the http-post response to a local file.";
            return 0;
        }
    }
    return 1;
}

// Assigns the line for a 2xx reply only and otherwise keeps the caller's value. A 299 reply fills
// it although the result is 0.
int CWebCopy::GetResponseLine(const char* objectPath, const LString& headers, LString& line,
                              CWebCopyProgress* progress)
{
    return Run(Verb::Get, objectPath, progress, [&] {
        CheckCancel();
        m_request->SendRequest(headers.c_str(), static_cast<DWORD>(headers.size()));
        CheckCancel();
        QueryStatus();
        if (m_statusCode >= 200 && m_statusCode <= 299) {
            std::string text;
            m_request->ReadString(text);
            line = text;
        }
        return Outcome();
    });
}

void CWebCopy::OnStatusCallback(DWORD context, DWORD status, const void* information, DWORD length)
{
    const char* text = StatusText(status);
    if (text && m_progress) {
        int32_t cancel = 0;
        m_progress->ReportStatus(text, &cancel);
        if (cancel && !m_cancelled) {
            // Set before the close, so that a notification raised by closing does not close again
            // and Run can tell the failure from a network error. Closing does not wait for the
            // next CheckCancel, which a blocked call would not reach.
            m_cancelled = 1;
            if (m_request)
                m_request->Close();
        }
    }
    CInternetSession::OnStatusCallback(context, status, information, length);
}
