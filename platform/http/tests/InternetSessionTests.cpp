/*
 * Runs the session, connection and request classes over real sockets, with a loopback server in
 * the same process as the other end. A recording session notes each status it is told and can
 * close a request from inside the call-back. The tests follow a plain GET and a streamed POST
 * through to their replies, then provoke a refused connection, a timeout, a cancellation and
 * answers that are not HTTP. Failures arrive as exceptions, which a helper turns into numbers to
 * compare.
 */
#include "platform/http/InternetSession.h"

#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class Session : public CInternetSession {
public:
    Session() : CInternetSession("tester", 1, INTERNET_OPEN_TYPE_DIRECT) {}
    void OnStatusCallback(DWORD, DWORD status, const void*, DWORD) override
    {
        statuses.push_back(status);
        // The null check lets a session without a request to close just record. The close happens
        // inside the call-back, while the transfer is still running.
        if (status == closeOn && request)
            request->Close();
    }
    std::vector<DWORD> statuses;
    DWORD closeOn = 0;
    CHttpFile* request = nullptr;
};

// A result of 0 means nothing was thrown, so it cannot pass for an error number expected below.
// Exceptions of other types go on to the test framework.
DWORD ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CInternetException& e) {
        return e.m_dwError;
    }
    return 0;
}
} // namespace

TEST(InternetSession, GetAndStreamedPost)
{
    LoopbackHttpServer server([](const LoopbackRequest& r) {
        LoopbackResponse resp;
        if (r.method == "POST") {
            resp.body = "got " + std::to_string(r.body.size()) + " " + r.headers.at("x-kind");
            // The body stays plain text despite this header. The checks further down expect the
            // value back in the same letter case and the body undecoded.
            resp.headers.push_back({"Content-Encoding", "GZip"});
        } else {
            resp.body = std::string(100000, 'z') + "\nsecond line\r\n";
            // The body is 100014 bytes, so it leaves as three pieces of 30000 and one of 10014,
            // and the first line has to be joined from all four.
            resp.pieceSize = 30000;
        }
        return resp;
    });
    Session session;
    session.EnableStatusCallback();
    // The caller owns the connection, which keeps a plain pointer to the session, so the session
    // is declared first and destroyed after it.
    std::unique_ptr<CHttpConnection> conn(session.GetHttpConnection("127.0.0.1", 0, server.Port()));

    std::unique_ptr<CHttpFile> get(conn->OpenRequest("GET", "/file"));
    ASSERT_TRUE(get->SendRequest());
    DWORD status = 0;
    ASSERT_TRUE(get->QueryInfoStatusCode(status));
    EXPECT_EQ(status, 200u);
    std::string line;
    ASSERT_TRUE(get->ReadString(line));
    EXPECT_EQ(line, std::string(100000, 'z'));
    ASSERT_TRUE(get->ReadString(line));
    EXPECT_EQ(line, "second line");
    // The body ends with a line break, and that must not count as one more, empty line.
    EXPECT_FALSE(get->ReadString(line));
    char c;
    EXPECT_EQ(get->Read(&c, 1), 0u);

    std::unique_ptr<CHttpFile> post(conn->OpenRequest("POST", "/up"));
    post->AddRequestHeaders("X-Kind: parts\r\n", HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
    const std::string part(5000, 'p');
    // The total is announced before any of the body is written, so the three writes of 5000 bytes
    // must add up to exactly this.
    ASSERT_TRUE(post->SendRequestEx(3 * 5000));
    for (int i = 0; i < 3; ++i)
        post->Write(part.data(), static_cast<UINT>(part.size()));
    ASSERT_TRUE(post->EndRequest());
    ASSERT_TRUE(post->QueryInfoStatusCode(status));
    EXPECT_EQ(status, 200u);
    std::string encoding;
    ASSERT_TRUE(post->QueryInfo(HTTP_QUERY_CONTENT_ENCODING, encoding));
    EXPECT_EQ(encoding, "GZip");
    char buf[100];
    const UINT n = post->Read(buf, sizeof buf);
    // Read gives a byte count and no terminator is relied on, so the string is built from n.
    EXPECT_EQ(std::string(buf, n), "got 15000 parts");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].body, part + part + part);
    EXPECT_EQ(requests[1].headers.at("user-agent"), "tester");

    const std::vector<DWORD> expectedOrder = {INTERNET_STATUS_RESOLVING_NAME, INTERNET_STATUS_CONNECTED_TO_SERVER,
                                              INTERNET_STATUS_RESPONSE_RECEIVED};
    auto it = session.statuses.begin();
    // Each search starts where the last one ended, so other statuses may come in between but these
    // three must appear in this order.
    for (DWORD s : expectedOrder) {
        it = std::find(it, session.statuses.end(), s);
        EXPECT_NE(it, session.statuses.end()) << s;
    }
}

TEST(InternetSession, FailuresCarryTheirInternetErrors)
{
    Session session;
    // A port nobody listens on: take one from the system and let it go again.
    uint16_t freePort;
    {
        LoopbackHttpServer probe([](const LoopbackRequest&) { return LoopbackResponse(); });
        // The number outlives the probe, whose destructor closes the listening socket at the end
        // of this block, so the connection is refused.
        freePort = probe.Port();
    }
    std::unique_ptr<CHttpConnection> refused(session.GetHttpConnection("127.0.0.1", 0, freePort));
    std::unique_ptr<CHttpFile> r(refused->OpenRequest("GET", "/"));
    EXPECT_EQ(ErrorOf([&] { r->SendRequest(); }), ERROR_INTERNET_CANNOT_CONNECT);
    EXPECT_EQ(InternetErrorText(ERROR_INTERNET_CANNOT_CONNECT), "A connection with the server could not be established");

    LoopbackHttpServer slow([](const LoopbackRequest&) {
        LoopbackResponse resp;
        resp.delayMs = 600;
        return resp;
    });
    std::unique_ptr<CHttpConnection> conn(session.GetHttpConnection("127.0.0.1", 0, slow.Port()));
    std::unique_ptr<CHttpFile> t(conn->OpenRequest("GET", "/"));
    // 200 ms is well under the server's 600 ms delay, so the wait for the headers runs out first.
    t->SetOption(INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT, 200);
    EXPECT_EQ(ErrorOf([&] { t->SendRequest(); }), ERROR_INTERNET_TIMEOUT);

    // Closing the request from the status call-back cancels the transfer running in it.
    session.EnableStatusCallback();
    std::unique_ptr<CHttpFile> c(conn->OpenRequest("GET", "/"));
    session.request = c.get();
    session.closeOn = INTERNET_STATUS_CONNECTED_TO_SERVER;
    EXPECT_EQ(ErrorOf([&] { c->SendRequest(); }), ERROR_INTERNET_OPERATION_CANCELLED);
    // A closed request must keep failing as cancelled. No bytes are expected, so the buffer can be
    // null.
    EXPECT_EQ(ErrorOf([&] { c->Read(nullptr, 1); }), ERROR_INTERNET_OPERATION_CANCELLED);
}

TEST(InternetSession, AServerOfAnotherProtocolIsNoHttpReply)
{
    // A TLS server asked in plain HTTP answers with an alert: the request is in the wrong state
    // for it. Other bytes without a status line are an invalid reply.
    for (const auto& [raw, error] : std::vector<std::pair<std::string, DWORD>>{
             {TlsAlertReply(), ERROR_INTERNET_INCORRECT_HANDLE_STATE},
             {"SSH-2.0-OpenSSH\r\n", ERROR_HTTP_INVALID_SERVER_RESPONSE}}) {
        // The init-capture gives the handler its own copy of the bytes, and C++17 does not let a
        // lambda capture a structured binding by its plain name.
        LoopbackHttpServer server([raw = raw](const LoopbackRequest&) {
            LoopbackResponse resp;
            resp.raw = raw;
            return resp;
        });
        Session session;
        std::unique_ptr<CHttpConnection> conn(session.GetHttpConnection("127.0.0.1", 0, server.Port()));
        std::unique_ptr<CHttpFile> post(conn->OpenRequest("POST", "/x"));
        post->SendRequestEx(3);
        post->Write("abc", 3);
        EXPECT_EQ(ErrorOf([&] { post->EndRequest(); }), error);
    }
    EXPECT_EQ(InternetErrorText(ERROR_INTERNET_INCORRECT_HANDLE_STATE),
              "The handle is in the wrong state for the requested operation");
}
