#pragma once
// The framework's internet session classes over libcurl: a session (agent text, proxy, status
// call-back), HTTP connections to one server, and requests that are opened, sent (at once or
// written piece by piece), and read back piece by piece. As in the framework, failures are
// thrown as CInternetException carrying the internet error number.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Access types of a session: 0 the system's settings, 3 a named proxy (the proxy lookup names
// those two), and direct.
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;

constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;
constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000u;
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000u;

constexpr DWORD HTTP_ADDREQ_FLAG_ADD = 0x20000000u;
constexpr DWORD HTTP_ADDREQ_FLAG_REPLACE = 0x80000000u;
constexpr DWORD HSR_INITIATE = 8;
constexpr DWORD INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT = 6;
constexpr DWORD HTTP_QUERY_CONTENT_ENCODING = 29;

constexpr uint16_t INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr uint16_t INTERNET_DEFAULT_HTTPS_PORT = 443;

// Status numbers given to the status call-back.
constexpr DWORD INTERNET_STATUS_RESOLVING_NAME = 10;
constexpr DWORD INTERNET_STATUS_NAME_RESOLVED = 11;
constexpr DWORD INTERNET_STATUS_CONNECTING_TO_SERVER = 20;
constexpr DWORD INTERNET_STATUS_CONNECTED_TO_SERVER = 21;
constexpr DWORD INTERNET_STATUS_SENDING_REQUEST = 30;
constexpr DWORD INTERNET_STATUS_REQUEST_SENT = 31;
constexpr DWORD INTERNET_STATUS_RECEIVING_RESPONSE = 40;
constexpr DWORD INTERNET_STATUS_RESPONSE_RECEIVED = 41;
constexpr DWORD INTERNET_STATUS_CLOSING_CONNECTION = 50;
constexpr DWORD INTERNET_STATUS_CONNECTION_CLOSED = 51;
constexpr DWORD INTERNET_STATUS_HANDLE_CREATED = 60;
constexpr DWORD INTERNET_STATUS_HANDLE_CLOSING = 70;
constexpr DWORD INTERNET_STATUS_REQUEST_COMPLETE = 100;
constexpr DWORD INTERNET_STATUS_REDIRECT = 110;

// Internet error numbers.
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_INTERNET_SECURE_FAILURE = 12175;

// The text of an internet error number; empty for numbers it does not know.
std::string InternetErrorText(DWORD code);

class CInternetException {
public:
    explicit CInternetException(DWORD error) : m_dwError(error) {}
    DWORD m_dwError;
    std::string GetErrorMessage() const;
    // The text into the buffer, cut to its size; false when there is no text.
    bool GetErrorMessage(char* buffer, UINT size) const;
};

class CInternetSession;
class CHttpConnection;

class CHttpFile {
public:
    ~CHttpFile();
    CHttpFile(const CHttpFile&) = delete;
    CHttpFile& operator=(const CHttpFile&) = delete;

    bool AddRequestHeaders(const char* headers, DWORD flags, int length = -1);
    bool SetOption(DWORD option, DWORD value);
    // Sends the request with the extra header lines and optional body, and waits for the
    // response's headers.
    bool SendRequest(const char* headers = nullptr, DWORD headersLength = 0, const void* body = nullptr,
                     DWORD bodyLength = 0);
    // Starts a request whose body of the given total length follows through Write.
    bool SendRequestEx(DWORD totalLength, DWORD flags = HSR_INITIATE, DWORD context = 1);
    void Write(const void* data, UINT count);
    // Ends the body and waits for the response's headers.
    bool EndRequest(DWORD flags = 0, DWORD context = 1);

    bool QueryInfoStatusCode(DWORD& status) const;
    bool QueryInfo(DWORD level, std::string& value) const;
    // Up to count bytes of the response body; 0 at its end.
    UINT Read(void* buffer, UINT count);
    // One line of the body without its line break; false at the end of the body.
    bool ReadString(std::string& line);

    // Ends the request; a transfer running in this request then fails as cancelled.
    void Close();

private:
    friend class CHttpConnection;
    struct Impl;
    CHttpFile(CHttpConnection* connection, bool post, const std::string& url, DWORD context);
    std::unique_ptr<Impl> m_impl;
};

class CHttpConnection {
public:
    ~CHttpConnection();
    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;

    // verb "GET" or "POST"; the caller owns the request.
    CHttpFile* OpenRequest(const char* verb, const char* objectName, const char* referer = nullptr,
                           DWORD context = 1, const char** acceptTypes = nullptr, const char* version = nullptr,
                           DWORD flags = 0);
    void Close() {}
    CInternetSession* Session() const { return m_session; }

private:
    friend class CInternetSession;
    CHttpConnection(CInternetSession* session, const std::string& server, uint16_t port, DWORD flags);
    CInternetSession* m_session;
    std::string m_server;
    uint16_t m_port;
    DWORD m_flags;
};

class CInternetSession {
public:
    CInternetSession(const char* agent = nullptr, DWORD context = 1, DWORD accessType = 0,
                     const char* proxyName = nullptr, const char* proxyBypass = nullptr, DWORD flags = 0);
    virtual ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // The caller owns the connection. Nothing is sent before a request.
    CHttpConnection* GetHttpConnection(const char* server, DWORD flags, uint16_t port = 0,
                                       const char* userName = nullptr, const char* password = nullptr);
    bool EnableStatusCallback(bool enable = true);
    bool StatusCallbackEnabled() const { return m_callbackEnabled; }
    void Close() {}

    virtual void OnStatusCallback(DWORD context, DWORD status, const void* information, DWORD informationLength);

    const std::string& Agent() const { return m_agent; }
    DWORD AccessType() const { return m_accessType; }
    const std::string& ProxyName() const { return m_proxyName; }
    const std::string& ProxyBypass() const { return m_proxyBypass; }
    // Tells the call-back of a status, when it is enabled.
    void NotifyStatus(DWORD context, DWORD status);

private:
    std::string m_agent;
    DWORD m_accessType;
    std::string m_proxyName;
    std::string m_proxyBypass;
    bool m_callbackEnabled = false;
};
