/*
 * The constructor binds and listens before it starts the thread, so the port is known and clients
 * can connect as soon as the object exists. The thread polls for connections and serves them
 * strictly one after another: read the request, record it, call the handler, send the reply. The
 * recorded list is shared with the test's thread under a mutex, and an atomic flag tells the
 * server thread to stop.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with a port the system chooses, for tests: one thread
// answers one request per connection through the handler it was given.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct LoopbackRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

// Left untouched, this is a 200 reply with an empty body, so a handler sets only what its test is
// about.
struct LoopbackResponse {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Sends the body in pieces of this size with a pause between them (0: all at once).
    size_t pieceSize = 0;
    // The pause follows every piece, the last one too.
    int pieceDelayMs = 0;
    // Waits this long before answering at all.
    int delayMs = 0;
    // Sent as they are in place of the whole reply when not empty: a server of another protocol
    // (the bytes of a TLS alert stand for a TLS server asked in plain HTTP).
    std::string raw;
};

// What a TLS server answers to a request that is not a TLS handshake: a fatal alert record.
inline std::string TlsAlertReply() { return std::string("\x15\x03\x01\x00\x02\x02\x46", 7); }

class LoopbackHttpServer {
public:
    using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

    explicit LoopbackHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 16);
        socklen_t len = sizeof addr;
        // Binding to port 0 lets the system choose, so the real number has to be read back from
        // the socket.
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last, when the socket is listening and all members, also those declared after
        // the thread, are constructed.
        m_thread = std::thread([this] { Run(); });
    }

    // The flag goes first so that the loop ends once shutdown wakes it. The join comes before
    // close, so the thread never uses a descriptor that is already closed. It also waits for a
    // reply in progress, including its delay.
    ~LoopbackHttpServer()
    {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        close(m_listen);
    }

    uint16_t Port() const { return m_port; }

    std::vector<LoopbackRequest> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void Run()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 100 ms limit makes the loop look at the stop flag even when no client comes.
            if (poll(&p, 1, 100) <= 0)
                continue;
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            Serve(fd);
            close(fd);
        }
    }

    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone away into a false result instead of a SIGPIPE that would end the test process.
    static bool SendAll(int fd, const char* data, size_t size)
    {
        while (size) {
            const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    void Serve(int fd)
    {
        std::string in;
        char buf[4096];
        size_t headerEnd;
        while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            in.append(buf, static_cast<size_t>(n));
        }
        LoopbackRequest req;
        const std::string head = in.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        // For "GET /file HTTP/1.1" the spaces are at 3 and 9, so the path is the 5 characters from
        // 4.
        const size_t s1 = first.find(' '), s2 = first.find(' ', s1 + 1);
        req.method = first.substr(0, s1);
        req.path = first.substr(s1 + 1, s2 - s1 - 1);
        // lineEnd stands on the line break before the next header. The last header has none after
        // it, so next is npos, the rest of the text is taken and the loop ends.
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                // When a header is repeated, the last value wins.
                req.headers[name] = value;
            }
            lineEnd = next;
        }
        // The reads above may already have taken in the start of the body.
        req.body = in.substr(headerEnd + 4);
        const size_t length = req.headers.count("content-length") ? std::stoul(req.headers["content-length"]) : 0;
        while (req.body.size() < length) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            req.body.append(buf, static_cast<size_t>(n));
        }
        {
            // The lock covers only this step, so Requests() is not held up by a slow handler or
            // delay. A request is thus on record before its reply starts.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(req);
        }
        const LoopbackResponse resp = m_handler(req);
        if (resp.delayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(resp.delayMs));
        if (!resp.raw.empty()) {
            if (SendAll(fd, resp.raw.data(), resp.raw.size()))
                shutdown(fd, SHUT_WR);
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(resp.status) + " " + resp.reason + "\r\n";
        for (const auto& h : resp.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "Content-Length: " + std::to_string(resp.body.size()) + "\r\nConnection: close\r\n\r\n";
        if (!SendAll(fd, out.data(), out.size()))
            return;
        // With an empty body piece can be 0, but then the loop below does not run at all.
        const size_t piece = resp.pieceSize ? resp.pieceSize : resp.body.size();
        for (size_t pos = 0; pos < resp.body.size() && !m_stop; pos += piece) {
            if (!SendAll(fd, resp.body.data() + pos, std::min(piece, resp.body.size() - pos)))
                return;
            if (resp.pieceDelayMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(resp.pieceDelayMs));
        }
        // Only the sending side is closed here. Closing the socket with unread input could reset
        // the connection and cost the client the end of the reply.
        shutdown(fd, SHUT_WR);
        // Let the client read everything before the socket goes.
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 1000) > 0 && recv(fd, buf, sizeof buf, 0) > 0) {
        }
    }

    // Runs on the server's thread, so whatever it captures by reference must outlive the server.
    Handler m_handler;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<LoopbackRequest> m_requests;
};
