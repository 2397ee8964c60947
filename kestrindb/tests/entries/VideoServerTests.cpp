#include "foundation/net/CWebFile.h"
#include "kestrindb/entries/VideoLocations.h"
#include "platform/http/tests/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace {
const char* const kHint =
    "\n\nPlease ensure Kelmont is installed on the specified server and that the web address is spelled properly.";

CNGVideoLocation Web(const std::string& address, const char* user = "reviewer", const char* password = "pw")
{
    return CNGVideoLocation(CString(address), CString("Smith v Jones"), CString(user), CString(password));
}

// The video service: the login test answers for the user "reviewer" only, the video path names
// the requested file below /media; a set reply stands in for every other answer.
class VideoService {
public:
    VideoService()
        : m_server([this](const LoopbackRequest& r) {
              std::lock_guard<std::mutex> lock(m_mutex);
              if (m_fixed)
                  return *m_fixed;
              LoopbackResponse resp;
              if (r.body.rfind("<TestLogin>", 0) == 0)
                  resp.body = r.body.find("<UserID>reviewer</UserID>") != std::string::npos ? "<TestLoginOK/>"
                                                                                             : "<TestLoginFailed/>";
              else if (const size_t b = r.body.find("<VideoFileName>"), e = r.body.find("</VideoFileName>");
                       b != std::string::npos && e != std::string::npos && e > b)
                  resp.body = "<GetVideoUrlOK><Url>http://media.example/clips/" + r.body.substr(b + 15, e - b - 15) +
                              "</Url></GetVideoUrlOK>";
              else
                  resp.status = 400;
              return resp;
          })
    {
    }
    std::string Address(const char* folder = "kelmont") const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.Port()) + "/" + folder;
    }
    void Fix(int status, const std::string& body, const std::string& raw = std::string(), int delayMs = 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        LoopbackResponse resp;
        resp.status = status;
        resp.reason = "Reason";
        resp.body = body;
        resp.raw = raw;
        resp.delayMs = delayMs;
        m_fixed = std::make_unique<LoopbackResponse>(resp);
    }
    std::vector<LoopbackRequest> Requests() const { return m_server.Requests(); }

private:
    std::mutex m_mutex;
    std::unique_ptr<LoopbackResponse> m_fixed;
    LoopbackHttpServer m_server;
};

struct TempFolder {
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "videoXXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    void Touch(const fs::path& relative) const
    {
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative) << "video";
    }
    fs::path path;
};
} // namespace

TEST(VideoServer, TestUrlChecksTheAddressForm)
{
    const std::string wrongScheme =
        "The Web address does not begin with http or https \n\nPlease re-enter the Web address and include http:// or https://";
    struct Case {
        const char* address;
        bool ok;
        bool plain;
        std::string message;
    };
    const Case cases[] = {
        {"http://video.example.com/kelmont", true, true, ""},
        {"https://video.example.com/kelmont/", true, false, ""},
        {"HTTP://video.example.com:8081/kelmont", true, true, ""},
        {"https:\\\\video.example.com\\kelmont\\", true, false, ""},
        {"http://video.example.com", false, false, kVideoAddressFormMessage},
        {"http://video.example.com/kelmont/sub", false, false, kVideoAddressFormMessage},
        {"ftp://video.example.com/kelmont", false, false, wrongScheme},
        {"video.example.com/kelmont/x", false, false, wrongScheme},
        {"http://video.example.com:99999/kelmont", false, false,
         "The Web address you entered does not appear to be valid."},
        {"http://video example/kelmont", false, false, "The Web address you entered does not appear to be valid."},
    };
    for (const Case& c : cases) {
        const CNGVideoLocation location = Web(c.address);
        CString message;
        bool plain = false;
        EXPECT_EQ(CVideoLocationUtility::TestUrl(&location, message, plain), c.ok) << c.address;
        EXPECT_EQ(message.str(), c.message) << c.address;
        if (c.ok) {
            EXPECT_EQ(plain, c.plain) << c.address;
        }
        // A malformed address counts as secure.
        EXPECT_EQ(CVideoLocationUtility::IsVideoLocationHttps(&location), !c.ok || !c.plain) << c.address;
    }
    CString message;
    bool plain = false;
    const CNGVideoLocation folder(CString("/srv/videos"), false);
    EXPECT_FALSE(CVideoLocationUtility::TestUrl(nullptr, message, plain));
    EXPECT_EQ(message.str(), "Internal Error");
    EXPECT_FALSE(CVideoLocationUtility::TestUrl(&folder, message, plain));
    EXPECT_FALSE(CVideoLocationUtility::IsVideoLocationHttps(&folder));
    EXPECT_FALSE(CVideoLocationUtility::IsVideoLocationHttps(nullptr));
}

TEST(VideoServer, LoginAndVideoPathThroughThePortOfTheAddress)
{
    VideoService service;
    const CNGVideoLocation good = Web(service.Address() + "/", "reviewer", "p&ss");
    CString message;
    bool secure = true;
    EXPECT_TRUE(CVideoLocationUtility::TestVideoPath(&good, message, secure)) << message.str();
    EXPECT_FALSE(secure);

    const CNGVideoLocation other = Web(service.Address(), "a<b&c \xC3\xA9");
    EXPECT_FALSE(CVideoLocationUtility::TestVideoPath(&other, message, secure));
    EXPECT_EQ(message.str(), "Kelmont Server Error: XML Parse Error");

    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/kelmont/video_service.asp");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].headers.at("user-agent"), "Corvantis-WebCopy");
    EXPECT_EQ(requests[0].body, "<TestLogin><UserID>reviewer</UserID><Password>p&amp;ss</Password>"
                                "<CaseName>Smith v Jones</CaseName></TestLogin>");
    EXPECT_EQ(requests[1].body, "<TestLogin><UserID>a&lt;b&amp;c &#xE9;</UserID><Password>pw</Password>"
                                "<CaseName>Smith v Jones</CaseName></TestLogin>");

    // The list form goes past a folder without the file to the server, and clears the message.
    TempFolder empty;
    CNGVideoLocationVector locations;
    locations.AddLocation(CNGVideoLocation(CString(empty.path.string()), true));
    locations.AddLocation(good);
    message = "old";
    EXPECT_EQ(CVideoLocationUtility::GetValidVideoPath(CString("day1.mpg"), CString("Day 1"), locations, message).str(),
              "http://media.example/clips/day1.mpg");
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(service.Requests().back().body,
              "<GetVideoUrl><UserID>reviewer</UserID><Password>p&amp;ss</Password><CaseName>Smith v Jones</CaseName>"
              "<TranscriptName>Day 1</TranscriptName><VideoFileName>day1.mpg</VideoFileName></GetVideoUrl>");
}

TEST(VideoServer, FailuresAreWordedFromTheReplyAndTheTransport)
{
    VideoService service;
    struct Case {
        int status;
        std::string body;
        std::string raw;
        std::string message; // the whole message, or its start when prefix
        bool prefix = false;
    };
    const std::string unknown299 = "299:Unknown Error, description in inline XML.";
    const Case cases[] = {
        {299, "<Error Number=\"12\">Bad case</Error>", "", "Bad case\n\n(Kelmont Error 12)"},
        {299, "<Error Number=\"12\"/>", "", "Kelmont Error 12"},
        {299, "<Error/>", "", "Kelmont Server Error 299: Unexpected XML Format"},
        {299, "<Error Number=", "", "Kelmont Server Error 299: XML Parse Error (", true},
        {400, "", "", "Kelmont Server Error 400: Bad request\n\nHttp error code: 400" + std::string(kHint)},
        {401, "", "", "Kelmont Server Error 401: Unauthorized\n\nHttp error code: 401" + std::string(kHint)},
        {403, "", "", "Kelmont Server Error 403: Forbidden\n\nHttp error code: 403" + std::string(kHint)},
        {404, "", "", "The Web address appears to be correct, but the folder is invalid.", true},
        {500, "", "", "Kelmont Server Error 500: Internal Server Error\n\nHttp error code: 500" + std::string(kHint)},
        {200, "", TlsAlertReply(), "The Web server returned an error. \n\nThis error sometimes indicates that the Web "
                                   "address is using the wrong protocol.", true},
        {200, "not xml", "", "Kelmont Server Error: XML Parse Error (", true},
        {302, "", "", "Kelmont Connection Error\n\nHttp error code: 302"},
    };
    const CNGVideoLocation location = Web(service.Address());
    for (const Case& c : cases) {
        service.Fix(c.status, c.body, c.raw);
        CString message;
        bool secure = false;
        EXPECT_FALSE(CVideoLocationUtility::TestVideoPath(&location, message, secure)) << c.status << c.body;
        if (c.prefix) {
            EXPECT_EQ(message.str().substr(0, c.message.size()), c.message) << message.str();
        } else {
            EXPECT_EQ(message.str(), c.message);
        }
    }
    // The parse error keeps the transport's text after the parser's.
    service.Fix(299, "<Error Number=");
    CString message;
    bool secure = false;
    CVideoLocationUtility::TestVideoPath(&location, message, secure);
    EXPECT_EQ(message.Right(static_cast<int>(unknown299.size()) + 2).str(), ")\n" + unknown299);

    const CNGVideoLocation nowhere = Web("http://no-such-host.invalid/kelmont");
    EXPECT_FALSE(CVideoLocationUtility::TestVideoPath(&nowhere, message, secure));
    EXPECT_EQ(message.Left(45).str(), "The Web address is unreachable. \n\nVorbex Tavr");

    // The codes are looked for anywhere, the folder message before the server error.
    CWebMemFile none;
    EXPECT_EQ(CVideoLocationUtility::DecodeServerError(CString("x 500 404"), none).Left(20).str(),
              "The Web address appe");
}

// A server that takes the request and sends nothing fails it after the service time-out, not
// only when it answers at last.
TEST(VideoServer, ASilentServerFailsTheRequestAfterTheServiceTimeout)
{
    EXPECT_EQ(30000u, CVideoLocationUtility::ServiceTimeout());
    VideoService service;
    service.Fix(200, "<TestLoginOK/>", "", 3000);
    CVideoLocationUtility::SetServiceTimeout(300);
    const CNGVideoLocation location = Web(service.Address());
    CString message;
    bool secure = false;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CVideoLocationUtility::TestVideoPath(&location, message, secure));
    const auto waited = std::chrono::steady_clock::now() - start;
    CVideoLocationUtility::SetServiceTimeout(30000);
    EXPECT_EQ(message.str(), "Kelmont Connection Error\n\nThe operation timed out");
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
}

TEST(VideoServer, FilterTextWritesCharacterData)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a<b&c>\"'", "a&lt;b&amp;c&gt;&quot;&apos;"},
        {"tab\tlf\ncr\r\x01" "x\x7F", "tab\tlf\ncr\r x\x7F"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf&#xE9; &#x20AC; &#x1F600;"},
        // Bytes that are not UTF-8 are Windows-1252 characters.
        {"caf\xE9 \x80", "caf&#xE9; &#x20AC;"},
    };
    for (const auto& [text, filtered] : cases)
        EXPECT_EQ(CVideoLocationUtility::FilterText(CString(text)).str(), filtered) << text;
}

TEST(VideoServer, FolderSearchGoesDownButNeverThroughLinks)
{
    TempFolder root;
    root.Touch("a/b/day1.mpg");
    const CString folder(root.path.string());
    CString path;
    EXPECT_TRUE(CVideoLocationUtility::GetValidVideoPathFromDir(folder, CString("day1.mpg"), true, path));
    EXPECT_EQ(path.str(), (root.path / "a/b/day1.mpg").string());
    EXPECT_FALSE(CVideoLocationUtility::GetValidVideoPathFromDir(folder, CString("day1.mpg"), false, path));
    // A folder written with its trailing separator gives the same path.
    EXPECT_TRUE(CVideoLocationUtility::GetValidVideoPathFromDir(CString(root.path.string() + "/"), CString("day1.mpg"),
                                                                true, path));
    EXPECT_EQ(path.str(), (root.path / "a/b/day1.mpg").string());

    // A link loop below the folder ends, and a file behind a linked folder is not found.
    TempFolder other;
    other.Touch("day2.mpg");
    fs::create_directory_symlink(root.path, root.path / "a/loop");
    fs::create_directory_symlink(other.path, root.path / "linked");
    EXPECT_FALSE(CVideoLocationUtility::GetValidVideoPathFromDir(folder, CString("day2.mpg"), true, path));

    CNGVideoLocation location(folder, true);
    CString message;
    EXPECT_EQ(CVideoLocationUtility::GetValidVideoPath(CString("day1.mpg"), CString("Day 1"), &location, message).str(),
              (root.path / "a/b/day1.mpg").string());
    location.m_bSearchSubDirs = false;
    EXPECT_TRUE(CVideoLocationUtility::GetValidVideoPath(CString("day1.mpg"), CString("Day 1"), &location, message)
                    .IsEmpty());
    EXPECT_EQ(message.str(), "Could not find video file on any of the case video search paths.");

    bool secure = true;
    EXPECT_TRUE(CVideoLocationUtility::TestVideoPath(&location, message, secure));
    EXPECT_FALSE(secure);
    location.m_strLocation = (root.path / "missing").string();
    EXPECT_FALSE(CVideoLocationUtility::TestVideoPath(&location, message, secure));
    EXPECT_EQ(message.str(), "The chosen directory does not exist.");
    EXPECT_FALSE(CVideoLocationUtility::TestVideoPath(nullptr, message, secure));
    EXPECT_EQ(message.str(), "Internal Error.");
}
