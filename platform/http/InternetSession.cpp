/*
 * Performs HTTP requests with libcurl behind a blocking session, connection and file interface in
 * the style of WinInet. A session supplies agent, proxy and status settings, a connection turns
 * server, port and path into a URL, and a file runs a transfer on its own multi handle. Blocking
 * calls loop in Pump, which drives libcurl, while the call-backs fill the buffers, flags and
 * status queue that Pump and its callers read. A body goes out whole with SendRequest, or through
 * SendRequestEx, Write and EndRequest in that order. Files keep a plain pointer to their session,
 * so the session must outlive them.
 */
#include "platform/http/InternetSession.h"

#include "platform/win/WinHandle.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

using EasyHandle = WinOwner<CURL*, &curl_easy_cleanup>;
using MultiHandle = WinOwner<CURLM*, &curl_multi_cleanup>;
using HeaderList = WinOwner<curl_slist*, &curl_slist_free_all>;

// curl_global_init has to come before other libcurl use and must not race with itself; the once
// flag lets sessions and files call this from different threads.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Codes without a case, such as too many redirects, become the internal error. A body refused by
// WriteCb would end up there too, which is why Pump looks at the reply flags before it calls this.
DWORD InternetErrorOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return ERROR_INTERNET_SECURE_FAILURE;
    case CURLE_WEIRD_SERVER_REPLY:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_READ_ERROR:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

std::string Lower(std::string s)
{
    // std::tolower is undefined for negative values, so the characters are taken as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    // A non-blank character exists by now, so this search succeeds. For " ab\r\n" b is 1 and e is
    // 2, which gives a length of 2.
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// 262144 bytes. WriteCb tests the limit before it appends, so the buffer can exceed it by one
// delivery.
constexpr size_t kMaxBuffered = 256 * 1024;
constexpr DWORD kAccessNamedProxy = 3;

} // namespace

// Gives an empty string for a code that is not listed; the buffer form of GetErrorMessage reports
// that as false.
std::string InternetErrorText(DWORD code)
{
    switch (code) {
    case ERROR_INTERNET_TIMEOUT: return "The operation timed out";
    case ERROR_INTERNET_INTERNAL_ERROR: return "An internal error occurred";
    case ERROR_INTERNET_INVALID_URL: return "The URL is invalid";
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return "The server name or address could not be resolved";
    case ERROR_INTERNET_OPERATION_CANCELLED: return "The operation was canceled";
    case ERROR_INTERNET_INCORRECT_HANDLE_STATE: return "The handle is in the wrong state for the requested operation";
    case ERROR_INTERNET_CANNOT_CONNECT: return "A connection with the server could not be established";
    case ERROR_INTERNET_CONNECTION_ABORTED: return "The connection with the server was terminated abnormally";
    case ERROR_HTTP_HEADER_NOT_FOUND: return "The requested header could not be located";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE: return "The server response could not be parsed";
    case ERROR_INTERNET_SECURE_FAILURE: return "A security error occurred";
    default: return std::string();
    }
}

std::string CInternetException::GetErrorMessage() const { return InternetErrorText(m_dwError); }

bool CInternetException::GetErrorMessage(char* buffer, UINT size) const
{
    const std::string text = GetErrorMessage();
    if (!buffer || size == 0)
        return false;
    // One byte is kept for the terminator, so a longer text is cut: a buffer of 4 receives "The"
    // from "The URL is invalid".
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return !text.empty();
}

// ---------------------------------------------------------------------------------------------

struct CHttpFile::Impl {
    CInternetSession* session = nullptr;
    DWORD context = 1;
    bool post = false;
    std::string url;
    EasyHandle easy;
    MultiHandle multi;
    HeaderList headers;
    std::vector<std::string> headerLines;
    std::string noProxy;
    // Milliseconds without progress after which Pump gives up; 0 sets no limit.
    DWORD receiveTimeout = 0;

    bool started = false;
    bool finished = false;
    bool closed = false;
    CURLcode result = CURLE_OK;
    // Raised by the call-backs when bytes or header lines move. Pump compares it with the last
    // value seen to restart the receive timeout.
    uint64_t activity = 0;
    // Statuses noted inside libcurl's call-backs and handed out later by DeliverPending. A handler
    // may call Close, which frees the curl handles, and that must not happen while libcurl is
    // still running on them.
    std::vector<DWORD> pendingStatus;

    // Body written piece by piece.
    bool streaming = false;
    // Body length promised by SendRequestEx. Write refuses to pass it and EndRequest refuses to
    // fall short of it.
    uint64_t announced = 0;
    uint64_t written = 0;
    std::string sendBuf;
    size_t sendPos = 0;
    bool sendEnded = false;
    bool readPaused = false;

    // Response.
    long status = 0;
    // A reply without an HTTP status line: its first bytes were a TLS record (a TLS server
    // asked in plain HTTP) or something else the server should not have sent.
    bool tlsReply = false;
    bool noStatusLine = false;
    bool headersDone = false;
    bool sawHeaders = false;
    std::map<std::string, std::string> responseHeaders;
    // Body bytes received so far; those before recvPos have already been read. The space is
    // reclaimed by WriteCb once the reader has caught up completely.
    std::string recv;
    size_t recvPos = 0;
    bool writePaused = false;

    static size_t ReadCb(char* buffer, size_t size, size_t count, void* p);
    static size_t WriteCb(char* data, size_t size, size_t count, void* p);
    static size_t HeaderCb(char* data, size_t size, size_t count, void* p);
    static int PrereqCb(void* p, char*, char*, int, int);

    void Setup();
    void Start();
    void Cleanup();
    void Deliver(DWORD status);
    void DeliverPending();
    void Unpause();
    template <class Done> void Pump(Done done);
    size_t Buffered() const { return recv.size() - recvPos; }
};

// Hands libcurl the bytes that Write has queued. Emptying the buffer sets size and position both
// to 0, which is the state Write's pump waits for.
size_t CHttpFile::Impl::ReadCb(char* buffer, size_t size, size_t count, void* p)
{
    auto* self = static_cast<Impl*>(p);
    const size_t room = size * count;
    const size_t avail = self->sendBuf.size() - self->sendPos;
    if (avail) {
        const size_t n = std::min(room, avail);
        std::memcpy(buffer, self->sendBuf.data() + self->sendPos, n);
        self->sendPos += n;
        ++self->activity;
        if (self->sendPos == self->sendBuf.size()) {
            self->sendBuf.clear();
            self->sendPos = 0;
        }
        return n;
    }
    // Returning 0 tells libcurl that the body is over, so that is done only after sendEnded. Until
    // then an empty buffer pauses the upload, and Unpause resumes it when Write or EndRequest
    // runs.
    if (self->sendEnded)
        return 0;
    self->readPaused = true;
    return CURL_READFUNC_PAUSE;
}

size_t CHttpFile::Impl::WriteCb(char* data, size_t size, size_t count, void* p)
{
    auto* self = static_cast<Impl*>(p);
    const size_t n = size * count;
    if (self->status == 0) {
        // Body bytes before any status line: libcurl reads such a reply as HTTP/0.9.
        const auto* b = reinterpret_cast<const unsigned char*>(data);
        // TLS records start with a type from 0x14 to 0x17 and a major version of 3. The length
        // test comes first because a delivery may be a single byte.
        self->tlsReply = n >= 2 && b[0] >= 0x14 && b[0] <= 0x17 && b[1] == 0x03;
        self->noStatusLine = true;
        // Taking fewer bytes than offered makes libcurl end the transfer with a write error; Pump
        // then turns the two flags into a clearer one.
        return 0;
    }
    // Pausing consumes nothing: libcurl keeps these bytes and offers them again after Unpause, so
    // they must not be appended here.
    if (self->Buffered() >= kMaxBuffered) {
        self->writePaused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (self->recvPos > 0 && self->recvPos == self->recv.size()) {
        self->recv.clear();
        self->recvPos = 0;
    }
    self->recv.append(data, n);
    ++self->activity;
    return n;
}

// Receives the header lines one at a time, for interim replies and redirects as well as the final
// one. A status line starts a fresh header set, and the blank line closes it and decides whether
// the reply counts as complete.
size_t CHttpFile::Impl::HeaderCb(char* data, size_t size, size_t count, void* p)
{
    auto* self = static_cast<Impl*>(p);
    const size_t n = size * count;
    const std::string line(data, n);
    ++self->activity;
    if (!self->sawHeaders) {
        self->sawHeaders = true;
        self->pendingStatus.push_back(INTERNET_STATUS_REQUEST_SENT);
        self->pendingStatus.push_back(INTERNET_STATUS_RECEIVING_RESPONSE);
    }
    if (line.rfind("HTTP/", 0) == 0) {
        const size_t sp = line.find(' ');
        // For "HTTP/1.1 302 Found" the number starts after the space at index 8, and strtol stops
        // at the next space with 302.
        self->status = sp == std::string::npos ? 0 : std::strtol(line.c_str() + sp + 1, nullptr, 10);
        self->responseHeaders.clear();
    } else if (Trim(line).empty()) {
        // Only a 3xx with a Location is a redirect to follow; a 304 without one counts as the
        // final reply. A 1xx matches neither branch, so waiting goes on.
        const bool redirect = self->status >= 300 && self->status < 400 && self->responseHeaders.count("location");
        if (redirect)
            self->pendingStatus.push_back(INTERNET_STATUS_REDIRECT);
        else if (self->status >= 200 && !self->headersDone) {
            self->headersDone = true;
            self->pendingStatus.push_back(INTERNET_STATUS_RESPONSE_RECEIVED);
        }
    } else {
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            self->responseHeaders[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    return n;
}

// libcurl calls this when the connection is up and the request is about to go out, so the
// resolving and connecting statuses are queued together, after the fact.
int CHttpFile::Impl::PrereqCb(void* p, char*, char*, int, int)
{
    auto* self = static_cast<Impl*>(p);
    for (DWORD s : {INTERNET_STATUS_NAME_RESOLVED, INTERNET_STATUS_CONNECTING_TO_SERVER,
                    INTERNET_STATUS_CONNECTED_TO_SERVER, INTERNET_STATUS_SENDING_REQUEST})
        self->pendingStatus.push_back(s);
    return CURL_PREREQFUNC_OK;
}

void CHttpFile::Impl::Deliver(DWORD s)
{
    if (session)
        session->NotifyStatus(context, s);
}

// The queue is swapped out first, so statuses added meanwhile wait for the next round and cannot
// disturb this loop. If a handler closes the file, the remaining statuses are dropped.
void CHttpFile::Impl::DeliverPending()
{
    std::vector<DWORD> now;
    now.swap(pendingStatus);
    for (DWORD s : now) {
        Deliver(s);
        if (closed)
            return;
    }
}

void CHttpFile::Impl::Setup()
{
    GlobalInit();
    easy.Reset(curl_easy_init());
    multi.Reset(curl_multi_init());
    if (!easy || !multi)
        throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR);
    CURL* e = easy.Get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Let a reply without a status line reach the write call-back, which tells a TLS server's
    // answer from other garbage.
    curl_easy_setopt(e, CURLOPT_HTTP09_ALLOWED, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // An eleventh redirect ends the transfer with an error.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    if (!session->Agent().empty())
        curl_easy_setopt(e, CURLOPT_USERAGENT, session->Agent().c_str());
    switch (session->AccessType()) {
    case kAccessNamedProxy:
        curl_easy_setopt(e, CURLOPT_PROXY, session->ProxyName().c_str());
        if (!session->ProxyBypass().empty()) {
            // The bypass list may be split by semicolons or spaces, while libcurl expects commas:
            // "a;b c" becomes "a,b,c".
            noProxy = session->ProxyBypass();
            std::replace(noProxy.begin(), noProxy.end(), ';', ',');
            std::replace(noProxy.begin(), noProxy.end(), ' ', ',');
            curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
        }
        break;
    case INTERNET_OPEN_TYPE_DIRECT:
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        break;
    default:
        break; // the system's configuration (the proxy environment)
    }
    // The call-backs get this object as their data. It sits behind the file's unique_ptr, so its
    // address stays put while the handle is in use.
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::HeaderCb);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::WriteCb);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Impl::PrereqCb);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
}

void CHttpFile::Impl::Start()
{
    curl_slist* list = nullptr;
    for (const std::string& h : headerLines)
        list = curl_slist_append(list, h.c_str());
    list = curl_slist_append(list, "Expect:"); // the body goes at once, without waiting for 100
    // libcurl does not copy the header list, so it has to stay alive as long as the easy handle
    // uses it.
    headers.Reset(list);
    curl_easy_setopt(easy.Get(), CURLOPT_HTTPHEADER, headers.Get());
    if (curl_multi_add_handle(multi.Get(), easy.Get()) != CURLM_OK)
        throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR);
    started = true;
    Deliver(INTERNET_STATUS_RESOLVING_NAME);
}

// The order matters: the easy handle leaves the multi handle before either is freed, and the
// header list goes last because the easy handle refers to it. A second call finds empty handles
// and does nothing harmful.
void CHttpFile::Impl::Cleanup()
{
    if (multi && easy && started)
        curl_multi_remove_handle(multi.Get(), easy.Get());
    started = false;
    easy.Reset();
    multi.Reset();
    headers.Reset();
}

void CHttpFile::Impl::Unpause()
{
    if ((readPaused || writePaused) && easy) {
        // The flags are cleared before the call because curl_easy_pause may run the call-backs at
        // once, and these may pause again. Clearing afterwards would lose that new pause and leave
        // the transfer stuck.
        readPaused = writePaused = false;
        curl_easy_pause(easy.Get(), CURLPAUSE_CONT);
    }
}

// Drives the transfer until done() holds, the transfer ends without error, or an exception is
// thrown. A normal return therefore does not prove that done() holds; callers that depend on it
// must check.
template <class Done> void CHttpFile::Impl::Pump(Done done)
{
    using Clock = std::chrono::steady_clock;
    auto lastActive = Clock::now();
    uint64_t seen = activity;
    for (;;) {
        // Tested before started, because closing also clears started and the caller should see a
        // cancellation, not a wrong state.
        if (closed)
            throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED);
        if (!started)
            throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        int running = 0;
        curl_multi_perform(multi.Get(), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.Get(), &left)) {
            if (msg->msg == CURLMSG_DONE) {
                finished = true;
                result = msg->data.result;
            }
        }
        DeliverPending();
        if (closed)
            throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED);
        // Asked before the end of the transfer is looked at, so a short reply that arrives whole
        // in one pass still satisfies the caller.
        if (done())
            return;
        if (finished) {
            if (tlsReply)
                throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
            if (noStatusLine)
                throw CInternetException(ERROR_HTTP_INVALID_SERVER_RESPONSE);
            if (result != CURLE_OK)
                throw CInternetException(InternetErrorOf(result));
            return;
        }
        // Progress restarts the clock, so this limits silence, not total time: with 5000, a slow
        // reply that sends something every 4 seconds does not time out.
        if (activity != seen) {
            seen = activity;
            lastActive = Clock::now();
        } else if (receiveTimeout &&
                   Clock::now() - lastActive > std::chrono::milliseconds(receiveTimeout)) {
            Cleanup();
            closed = true;
            throw CInternetException(ERROR_INTERNET_TIMEOUT);
        }
        // Sleeps until a socket is ready or 50 ms have passed, which also bounds how late the
        // timeout is noticed.
        curl_multi_poll(multi.Get(), nullptr, 0, 50, nullptr);
    }
}

CHttpFile::CHttpFile(CHttpConnection* connection, bool post, const std::string& url, DWORD context)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->session = connection->Session();
    m_impl->post = post;
    m_impl->url = url;
    m_impl->context = context;
    // Comes last because Setup reads the URL and the session set above.
    m_impl->Setup();
}

CHttpFile::~CHttpFile() { m_impl->Cleanup(); }

// Splits the text at line feeds and trims the pieces, so "A: 1\r\nB: 2" adds two headers. A
// negative length means the text ends at its terminator. Start builds libcurl's list, so headers
// have to be added before the request is sent.
bool CHttpFile::AddRequestHeaders(const char* text, DWORD, int length)
{
    if (!text)
        return false;
    const std::string all = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = Trim(all.substr(start, end - start));
        if (!line.empty())
            m_impl->headerLines.push_back(line);
        start = end + 1;
    }
    return true;
}

bool CHttpFile::SetOption(DWORD option, DWORD value)
{
    if (option != INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT)
        return false;
    m_impl->receiveTimeout = value;
    return true;
}

// Sends the request with its whole body and blocks while the reply's headers arrive; the body is
// then fetched with Read. A second call on a started file throws. A headersLength of 0 means
// terminated text.
bool CHttpFile::SendRequest(const char* headers, DWORD headersLength, const void* body, DWORD bodyLength)
{
    Impl& d = *m_impl;
    if (d.closed || d.started || !d.easy)
        throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (headers)
        AddRequestHeaders(headers, HTTP_ADDREQ_FLAG_ADD, headersLength ? static_cast<int>(headersLength) : -1);
    if (d.post) {
        curl_easy_setopt(d.easy.Get(), CURLOPT_POST, 1L);
        // The size has to be set before COPYPOSTFIELDS, which copies that many bytes. Without it
        // libcurl would measure the body as a string and stop at the first zero byte.
        curl_easy_setopt(d.easy.Get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body ? bodyLength : 0));
        curl_easy_setopt(d.easy.Get(), CURLOPT_COPYPOSTFIELDS, body ? static_cast<const char*>(body) : "");
    } else {
        curl_easy_setopt(d.easy.Get(), CURLOPT_HTTPGET, 1L);
    }
    d.Start();
    d.Pump([&] { return d.headersDone; });
    return true;
}

// Prepares a POST whose body follows through Write. It puts nothing on the network itself, since
// Start only registers the transfer; the first Write or EndRequest drives it.
bool CHttpFile::SendRequestEx(DWORD totalLength, DWORD, DWORD)
{
    Impl& d = *m_impl;
    if (d.closed || d.started || !d.easy)
        throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    d.streaming = true;
    CURL* e = d.easy.Get();
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &Impl::ReadCb);
    curl_easy_setopt(e, CURLOPT_READDATA, &d);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(totalLength));
    d.announced = totalLength;
    d.Start();
    // With no body to come, Write is refused from here on. Setting this after Start is early
    // enough, because ReadCb first runs inside Pump.
    if (totalLength == 0)
        d.sendEnded = true;
    return true;
}

void CHttpFile::Write(const void* data, UINT count)
{
    Impl& d = *m_impl;
    if (d.closed)
        throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED);
    if (!d.streaming || d.sendEnded)
        throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (d.written + count > d.announced) {
        // More than the length the request announced: the server would take it as a new request.
        d.Cleanup();
        d.closed = true;
        throw CInternetException(ERROR_INTERNET_CONNECTION_ABORTED);
    }
    d.written += count;
    d.Deliver(INTERNET_STATUS_SENDING_REQUEST);
    d.sendBuf.append(static_cast<const char*>(data), count);
    d.Unpause();
    // Waits until libcurl has taken the piece, which does not mean that the server has received
    // it.
    d.Pump([&] { return d.sendBuf.size() == d.sendPos; });
    d.Deliver(INTERNET_STATUS_REQUEST_SENT);
    if (d.closed)
        throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED);
}

bool CHttpFile::EndRequest(DWORD, DWORD)
{
    Impl& d = *m_impl;
    if (!d.streaming)
        throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (d.written < d.announced) {
        // A body shorter than announced would leave the server waiting for the rest.
        d.Cleanup();
        d.closed = true;
        throw CInternetException(ERROR_INTERNET_CONNECTION_ABORTED);
    }
    d.sendEnded = true;
    // The upload is usually paused on an empty buffer here; resuming lets ReadCb see sendEnded and
    // finish the body.
    d.Unpause();
    d.Pump([&] { return d.headersDone; });
    // Pump also returns when the transfer ends cleanly without a final header block.
    if (!d.headersDone)
        throw CInternetException(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    return true;
}

// Leaves status untouched and returns false until the headers are complete.
bool CHttpFile::QueryInfoStatusCode(DWORD& status) const
{
    if (!m_impl->headersDone)
        return false;
    status = static_cast<DWORD>(m_impl->status);
    return true;
}

bool CHttpFile::QueryInfo(DWORD level, std::string& value) const
{
    if (level != HTTP_QUERY_CONTENT_ENCODING || !m_impl->headersDone)
        return false;
    auto it = m_impl->responseHeaders.find("content-encoding");
    if (it == m_impl->responseHeaders.end())
        return false;
    value = it->second;
    return true;
}

// Returns what is buffered, up to count, so a short result is normal and 0 for a nonzero count
// marks the end of the body. It waits only when nothing is buffered.
UINT CHttpFile::Read(void* buffer, UINT count)
{
    Impl& d = *m_impl;
    if (d.closed)
        throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED);
    if (count == 0)
        return 0;
    d.Deliver(INTERNET_STATUS_RECEIVING_RESPONSE);
    if (d.Buffered() == 0 && !d.finished) {
        // Resumes a download that WriteCb paused. This happens only once the buffer is empty, so a
        // full one is drained completely before more arrives.
        d.Unpause();
        d.Pump([&] { return d.Buffered() > 0; });
    }
    const size_t n = std::min<size_t>(count, d.Buffered());
    std::memcpy(buffer, d.recv.data() + d.recvPos, n);
    d.recvPos += n;
    d.Deliver(INTERNET_STATUS_RESPONSE_RECEIVED);
    if (d.closed)
        throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED);
    return static_cast<UINT>(n);
}

// Returns true for an empty line and false at the end of the body, so callers can tell the two
// apart. A last line without a line feed is still returned, and "a\r\n" gives "a".
bool CHttpFile::ReadString(std::string& line)
{
    line.clear();
    bool any = false;
    char c;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n')
            break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// May be called from a status handler, since statuses are delivered outside libcurl's call-backs.
// The closed flag makes the interrupted Pump, Read or Write throw a cancellation.
void CHttpFile::Close()
{
    m_impl->closed = true;
    m_impl->Cleanup();
}

// ---------------------------------------------------------------------------------------------

CHttpConnection::CHttpConnection(CInternetSession* session, const std::string& server, uint16_t port, DWORD flags)
    : m_session(session), m_server(server), m_port(port), m_flags(flags)
{
}

CHttpConnection::~CHttpConnection() = default;

// Makes the file with new and keeps no pointer to it, so the caller has to delete it. A verb other
// than exactly "POST", or a null one, gives a GET.
CHttpFile* CHttpConnection::OpenRequest(const char* verb, const char* objectName, const char*, DWORD context,
                                        const char**, const char*, DWORD flags)
{
    const bool secure = ((flags | m_flags) & INTERNET_FLAG_SECURE) != 0;
    std::string object = objectName ? objectName : "/";
    if (object.empty() || object[0] != '/')
        object.insert(object.begin(), '/');
    const std::string url = std::string(secure ? "https://" : "http://") + m_server + ":" + std::to_string(m_port) + object;
    const bool post = verb && std::strcmp(verb, "POST") == 0;
    return new CHttpFile(this, post, url, context);
}

// ---------------------------------------------------------------------------------------------

CInternetSession::CInternetSession(const char* agent, DWORD, DWORD accessType, const char* proxyName,
                                   const char* proxyBypass, DWORD)
    : m_agent(agent ? agent : ""), m_accessType(accessType), m_proxyName(proxyName ? proxyName : ""),
      m_proxyBypass(proxyBypass ? proxyBypass : "")
{
    GlobalInit();
}

CInternetSession::~CInternetSession() = default;

CHttpConnection* CInternetSession::GetHttpConnection(const char* server, DWORD flags, uint16_t port, const char*,
                                                     const char*)
{
    if (!server || !*server)
        throw CInternetException(ERROR_INTERNET_INVALID_URL);
    // Port 0 asks for the default port of the scheme chosen by the flags.
    if (port == 0)
        port = (flags & INTERNET_FLAG_SECURE) ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    return new CHttpConnection(this, server, port, flags);
}

bool CInternetSession::EnableStatusCallback(bool enable)
{
    m_callbackEnabled = enable;
    return true;
}

void CInternetSession::OnStatusCallback(DWORD, DWORD, const void*, DWORD) {}

// Statuses pass through here, so switching the call-back off silences them without affecting the
// transfer.
void CInternetSession::NotifyStatus(DWORD context, DWORD status)
{
    if (m_callbackEnabled)
        OnStatusCallback(context, status, nullptr, 0);
}
