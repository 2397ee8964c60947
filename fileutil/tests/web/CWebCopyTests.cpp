/*
 * Drives CWebCopy against a loopback HTTP server and checks the transferred bytes, the status and
 * the error texts. The server picks its reply by request path, while the client reads uploads from
 * and writes replies to CWebFile-style objects in memory or on disk. A recording progress object
 * can cancel a transfer, and a sink that accepts too little provokes write errors. The file
 * classes and the choice of proxy are also tested without a server.
 */
#include "fileutil/web/CWebCopy.h"
#include "fileutil/web/ProxyLookup.h"

#include "platform/http/tests/LoopbackHttpServer.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>

using QVFC::LString;

namespace {

std::string Gzip(const std::string& text)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The 64 spare bytes cover the gzip framing and short texts that do not shrink, so a single
    // deflate call can finish.
    std::string out(text.size() + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Answers by path: /ok, /missing (404), /299, /299gz (gzip body), /big (slow pieces), /echo.
LoopbackResponse Serve(const LoopbackRequest& r)
{
    LoopbackResponse resp;
    if (r.path == "/missing") {
        resp.status = 404;
        resp.reason = "Not Found";
        resp.body = "no such thing";
    } else if (r.path == "/299") {
        resp.status = 299;
        resp.body = "<error>plain</error>";
    } else if (r.path == "/299gz") {
        resp.status = 299;
        resp.headers.push_back({"Content-Encoding", "GZIP"});
        resp.body = Gzip("<error>decoded</error>");
    } else if (r.path == "/big") {
        // 200000 bytes go out in 25 pieces with a pause for each, so a cancel arrives before the
        // body is complete.
        resp.body = std::string(200000, 'b');
        resp.pieceSize = 8192;
        resp.pieceDelayMs = 2;
    } else if (r.path == "/echo") {
        // Header names are looked up in lower case, and a missing header gives empty text.
        auto header = [&](const char* name) { return r.headers.count(name) ? r.headers.at(name) : std::string(); };
        resp.body = r.method + "|" + header("user-agent") + "|" + header("x-req") + "|" + r.body;
    } else {
        resp.body = "first line\nsecond line\n";
    }
    return resp;
}

class Recorder : public CWebCopyProgress {
public:
    void ReportStatus(const char* text, int32_t* cancel) override
    {
        texts.push_back(text);
        // A status text equal to cancelOn requests the cancel; other texts are just recorded.
        if (cancelOn == text)
            *cancel = 1;
    }
    std::vector<std::string> texts;
    std::string cancelOn;
};

// A sink that takes only part of every piece.
class ShortSink : public CWebMemFile {
public:
    // Returns less than was offered: 24 bytes give 12. A single byte is still taken whole.
    int Write(const void* data, int size) override { return CWebMemFile::Write(data, size > 1 ? size / 2 : size); }
};

class WebCopyTest : public ::testing::Test {
protected:
    // Declared before the client, so the server is destroyed after it.
    LoopbackHttpServer server{Serve};
    CWebCopy copy{"Corvantis-WebCopy", INTERNET_OPEN_TYPE_DIRECT, nullptr};
    Recorder progress;
    void Connect() { ASSERT_TRUE(copy.Connect("127.0.0.1", false, server.Port(), &progress)); }
};

} // namespace

TEST_F(WebCopyTest, NotConnected)
{
    CWebMemFile sink;
    // The call must fail locally: no status, no data and no request at the server.
    EXPECT_EQ(copy.GetFile("/ok", &sink, &progress), 0);
    EXPECT_EQ(copy.ErrorText(), "Not connected.");
    EXPECT_EQ(copy.StatusCode(), 0u);
    EXPECT_EQ(sink.GetLength(), 0);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebCopyTest, DownloadsAndStatusErrors)
{
    Connect();
    TestFolder dir;
    CWebFileWriteStd file;
    ASSERT_TRUE(file.Open((dir / "got.txt").c_str()));
    EXPECT_EQ(copy.GetFile("/ok", &file, &progress), 1);
    // Closed before reading, so that the content is complete on disk.
    file.Close();
    EXPECT_EQ(TestFolder::Read(dir / "got.txt"), "first line\nsecond line\n");
    EXPECT_EQ(copy.StatusCode(), 200u);
    EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(), "Receiving response..."), progress.texts.end());

    CWebMemFile sink;
    EXPECT_EQ(copy.GetFile("/missing", &sink, &progress), 0);
    EXPECT_EQ(copy.ErrorCode(), 404);
    EXPECT_EQ(copy.ErrorText(), "Http error code: 404");
    // The body of a 404 reply does not reach the sink, unlike that of a 299 reply.
    EXPECT_EQ(sink.GetLength(), 0);

    LString line;
    // The extra header is passed as a raw line with its CRLF. Only the first line of the body
    // comes back, without the line break.
    EXPECT_EQ(copy.GetResponseLine("/ok", "X-Req: line\r\n", line, nullptr), 1);
    EXPECT_EQ(line, "first line");
    EXPECT_EQ(server.Requests().back().headers.at("x-req"), "line");

    ShortSink shortSink;
    EXPECT_EQ(copy.GetFile("/ok", &shortSink, nullptr), 0);
    EXPECT_EQ(copy.ErrorText(), "Failed to write the http-get response to a local file.");
}

TEST_F(WebCopyTest, UploadsAndTheUnknownErrorReply)
{
    Connect();
    CWebMemFile source(std::string(5000, 's').c_str());
    CWebMemFile reply;
    EXPECT_EQ(copy.PostFile("/echo", &source, &reply, &progress, true, "X-Req: posted\r\n"), 1);
    EXPECT_EQ(reply.GetText(), "POST|Corvantis-WebCopy|posted|" + std::string(5000, 's'));

    CWebMemFile empty, plain;
    // Status 299 counts as a failure, yet its body is still delivered because it describes the
    // error.
    EXPECT_EQ(copy.PostFile("/299", &empty, &plain, nullptr, false, nullptr), 0);
    EXPECT_EQ(copy.ErrorText(), "299:Unknown Error, description in inline XML.");
    EXPECT_EQ(plain.GetText(), "<error>plain</error>");

    // A gzip reply lands decoded in a sink with a file, as received in one without.
    TestFolder dir;
    CWebFileWriteStd file;
    ASSERT_TRUE(file.Open((dir / "reply.xml").c_str()));
    EXPECT_EQ(copy.PostFile("/299gz", &empty, &file, nullptr, false, nullptr), 0);
    EXPECT_EQ(copy.ErrorText(), "299:Unknown Error, description in inline XML.");
    file.Close();
    EXPECT_EQ(TestFolder::Read(dir / "reply.xml"), "<error>decoded</error>");
    CWebMemFile raw;
    EXPECT_EQ(copy.PostFile("/299gz", &empty, &raw, nullptr, false, nullptr), 0);
    EXPECT_EQ(raw.GetText(), Gzip("<error>decoded</error>"));

    ShortSink shortSink;
    // A new source is needed, as the first post has read the other one to its end.
    CWebMemFile again("again");
    EXPECT_EQ(copy.PostFile("/echo", &again, &shortSink, nullptr, false, nullptr), 0);
    EXPECT_EQ(copy.ErrorText(), "Failed to write the http-post response to a local file.");

    // A source that gives less than its length fails instead of leaving the server waiting.
    CWebMemFile reply2;
    // The source still reports 5000 bytes, but its read position is at the end after the first
    // post, so it has nothing left to give.
    EXPECT_EQ(copy.PostFile("/echo", &source, &reply2, nullptr, false, nullptr), 0);
    EXPECT_EQ(copy.ErrorText(), "The connection with the server was terminated abnormally");
}

TEST_F(WebCopyTest, CancelAndConnectionFailures)
{
    Connect();
    progress.cancelOn = "Receiving response...";
    CWebMemFile sink;
    EXPECT_EQ(copy.GetFile("/big", &sink, &progress), 0);
    EXPECT_EQ(copy.ErrorText(), "Operation canceled.");
    // The exact length depends on timing, so the check is only that the body did not arrive in
    // full.
    EXPECT_LT(sink.GetLength(), 200000);

    // The next operation starts uncancelled.
    progress.cancelOn.clear();
    CWebMemFile whole;
    // The same connection is used again without a new Connect, so a cancel must not leave it
    // unusable.
    EXPECT_EQ(copy.GetFile("/big", &whole, &progress), 1);
    EXPECT_EQ(whole.GetLength(), 200000);

    uint16_t freePort;
    {
        // The probe server obtains a port and gives it up at the end of the scope, which leaves a
        // port where nobody listens.
        LoopbackHttpServer probe(Serve);
        freePort = probe.Port();
    }
    // Connect succeeds even so: the failure shows up only when a request is sent.
    ASSERT_TRUE(copy.Connect("127.0.0.1", false, freePort, nullptr));
    CWebMemFile source("x");
    EXPECT_EQ(copy.PostFile("/echo", &source, &sink, nullptr, false, nullptr), 0);
    EXPECT_EQ(copy.ErrorText(), "A connection with the server could not be established");
    EXPECT_EQ(copy.ErrorCode(), static_cast<int32_t>(ERROR_INTERNET_CANNOT_CONNECT));
}

TEST(WebFiles, WriteExSplitsFileAndTrailingText)
{
    // The first four bytes give the file's length, 3, with the highest byte first. The next three
    // go to the file, and the rest is kept as trailing text. The explicit length is needed because
    // the literal begins with zero bytes.
    const std::string input = std::string("\x00\x00\x00\x03", 4) + "abc" + "tail";
    // The 11 bytes are cut at different places: pieces of 3 split the length field, pieces of 5
    // mix it with file data, and 11 passes everything in one call.
    for (size_t piece : {1u, 2u, 3u, 5u, 11u}) {
        TestFolder dir;
        CWebFileWriteEx sink;
        ASSERT_TRUE(sink.Open((dir / "f").c_str()));
        for (size_t pos = 0; pos < input.size(); pos += piece) {
            const int n = static_cast<int>(std::min(piece, input.size() - pos));
            // Bytes of the length field count as written too, so the caller sees no short write.
            EXPECT_EQ(sink.Write(input.data() + pos, n), n);
        }
        EXPECT_EQ(TestFolder::Read(dir / "f"), "abc") << piece;
        EXPECT_EQ(sink.GetLength(), 4) << piece;
        char buf[8];
        // Read fills the buffer before the string is built from it, since arguments are evaluated
        // before the constructor runs.
        EXPECT_EQ(std::string(buf, static_cast<size_t>(sink.Read(buf, sizeof buf))), "tail");
    }
}

TEST(WebFiles, MemoryAndDiskFiles)
{
    CWebMemFile mem("hello");
    char buf[8];
    EXPECT_EQ(mem.Read(buf, 3), 3);
    // Reading continues where it stopped: 3 of the 5 characters are gone, so 2 remain.
    EXPECT_EQ(mem.Read(buf, 8), 2);
    EXPECT_EQ(mem.Read(buf, 8), 0);
    // Writes go to the end whatever the read position, and a zero byte is ordinary data.
    EXPECT_EQ(mem.Write("\0z", 2), 2);
    EXPECT_EQ(mem.GetText(), std::string("hello\0z", 7));
    EXPECT_FALSE(mem.Open("x"));
    EXPECT_EQ(mem.GetFileName(), nullptr);
    mem.Reset();
    EXPECT_EQ(mem.GetLength(), 0);

    TestFolder dir;
    TestFolder::Write(dir / "in", "0123456789");
    CWebFileReadStd in;
    // Reading before Open gives 0 bytes.
    EXPECT_EQ(in.Read(buf, 4), 0);
    ASSERT_TRUE(in.Open((dir / "in").c_str()));
    EXPECT_EQ(in.GetLength(), 10);
    EXPECT_EQ(in.Write("x", 1), 0);
    EXPECT_EQ(in.Read(buf, 4), 4);
    EXPECT_FALSE(in.Open((dir / "missing").c_str()));

    CWebFileWriteStd out;
    ASSERT_TRUE(out.Open((dir / "out").c_str()));
    EXPECT_EQ(out.Write("abcdef", 6), 6);
    EXPECT_EQ(out.GetLength(), 6);
    // Reading starts at the first byte written, not at the position where writing stopped.
    EXPECT_EQ(out.Read(buf, 8), 6);
    EXPECT_EQ(std::string(buf, 6), "abcdef");
}

TEST(WebCopyProxy, SessionTakesTheProcessProxy)
{
    TempHome home;
    CWebCopy copy("Corvantis-WebCopy");
    // Compared with the cached lookup and not with a fixed value, because the proxy settings
    // depend on the machine.
    EXPECT_EQ(copy.AccessType(), static_cast<DWORD>(CProxyLookup::GetCachedProxyInfo().m_accessType));
    EXPECT_EQ(copy.Agent(), "Corvantis-WebCopy");
}
