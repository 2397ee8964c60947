// The checks of a video location, the exchange with the video server's web service and the
// lookup of a transcript's video file in folders and on servers.
#include "kestrindb/entries/VideoLocations.h"

#include "fileutil/web/CWebCopy.h"
#include "foundation/net/CWebFile.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/http/InternetUrl.h"
#include "platform/msxml/XmlDom.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"
#include "platform/win/XOSPath.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char* const kInvalidAddress = "The Web address you entered does not appear to be valid.";
const char* const kWrongScheme = "The Web address does not begin with http or https \n\nPlease re-enter the Web address "
                                 "and include http:// or https://";
const char* const kNoHost = "The Web address you entered does not appear to contain a host name.";
const char* const kProductName = "Vorbex Tavrel";
const char* const kInstallHint =
    "\n\nPlease ensure Kelmont is installed on the specified server and that the web address is spelled properly.";
const char* const kXmlParseError = "Kelmont Server Error: XML Parse Error";
// How long a video-service request waits for data: enough for a slow server, short enough that
// a silent one does not hold the dialog that asked.
constexpr uint32_t kDefaultServiceTimeout = 30000;
std::atomic<uint32_t> g_serviceTimeout{kDefaultServiceTimeout};

bool IsWeb(const CNGVideoLocation* location)
{
    return location && location->m_nLocationType == CNGVideoLocation::eWeb;
}

CString WithoutTrailingSeparators(const std::string& path)
{
    CString text(path);
    text.TrimRight("\\/");
    return text;
}

// Step shared by the address test and the exchange: the parsed address must be http or https,
// name a host and hold exactly one site folder.
bool ParseServiceAddress(const CNGVideoLocation& location, SInternetUrl& url, CString& message)
{
    if (!ParseInternetUrl(location.m_strLocation.str(), url)) {
        message = kInvalidAddress;
        return false;
    }
    if (url.service != INTERNET_SERVICE_HTTP && url.service != INTERNET_SERVICE_HTTPS) {
        message = kWrongScheme;
        return false;
    }
    if (url.server.empty()) {
        message = kNoHost;
        return false;
    }
    const CString object = WithoutTrailingSeparators(url.object);
    if (object.IsEmpty() || object.Mid(1).FindOneOf("/\\") >= 0) {
        message = kVideoAddressFormMessage;
        return false;
    }
    return true;
}

// Reset empties a file in memory, so it is read as it stands; a disk file reads from its start.
std::string ReadAll(CWebFile& file)
{
    if (const auto* memory = dynamic_cast<const CWebMemFile*>(&file))
        return memory->GetText();
    std::string text;
    char buffer[4096];
    for (;;) {
        const int got = file.Read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// The reply as a document; null with the parser's description when it does not parse.
IXMLDOMDocumentPtr ParseReply(const std::string& reply, std::string& reason)
{
    IXMLDOMDocumentPtr doc = IXMLDOMDocument::Create();
    doc->async = false;
    doc->validateOnParse = false;
    if (doc->loadXML(reply) != S_OK) {
        reason = doc->parseError() ? doc->parseError()->reason : std::string();
        return nullptr;
    }
    return doc;
}

bool NameBegins(const IXMLDOMNodePtr& node, const char* prefix)
{
    return node && node->nodeType() == NODE_ELEMENT &&
           CString(node->nodeName()).Left(static_cast<int>(std::strlen(prefix))).CompareNoCase(prefix) == 0;
}

bool IsAccessible(const std::string& path)
{
    std::string os;
    std::error_code ec;
    return XOSPath(path, os) && fs::exists(os, ec);
}

// A POSIX folder takes "/" before its entries, a Windows-form one "\".
CString Joined(const CString& folder, const char* name)
{
    const bool posix = folder.GetLength() > 0 && folder[0] == '/';
    CString path = folder;
    path.TrimRight(posix ? "/" : "\\/");
    path += posix ? '/' : '\\';
    path += name;
    return path;
}

CString PostAndRead(const CNGVideoLocation& location, const CString& requestText, CString& message, bool& ok)
{
    CWebMemFile request(requestText.GetString());
    CWebMemFile reply;
    ok = CVideoLocationUtility::ContactServer(request, reply, &location, message);
    return CString(reply.GetText());
}
} // namespace

bool CVideoLocationUtility::TestUrl(const CNGVideoLocation* location, CString& message, bool& plainHttp)
{
    if (!IsWeb(location)) {
        message = "Internal Error";
        return false;
    }
    const CString& address = location->m_strLocation;
    if (address.Left(5).CompareNoCase("http:") != 0 && address.Left(6).CompareNoCase("https:") != 0) {
        message = kWrongScheme;
        return false;
    }
    int pieces = 0;
    int pos = 0;
    for (CString piece = address.Tokenize("\\/", pos); pos >= 0; piece = address.Tokenize("\\/", pos))
        if (!piece.IsEmpty())
            ++pieces;
    if (pieces != 3) {
        message = kVideoAddressFormMessage;
        return false;
    }
    SInternetUrl url;
    if (!ParseServiceAddress(*location, url, message))
        return false;
    plainHttp = url.service == INTERNET_SERVICE_HTTP;
    return true;
}

bool CVideoLocationUtility::IsVideoLocationHttps(const CNGVideoLocation* location)
{
    if (!IsWeb(location))
        return false;
    CString message;
    bool plainHttp = false;
    return !TestUrl(location, message, plainHttp) || !plainHttp;
}

bool CVideoLocationUtility::ContactServer(CWebFile& request, CWebFile& reply, const CNGVideoLocation* location,
                                          CString& message)
{
    if (!IsWeb(location)) {
        message = "Internal Error";
        return false;
    }
    SInternetUrl url;
    if (!ParseServiceAddress(*location, url, message))
        return false;
    CWebCopy session("Corvantis-WebCopy");
    // A server that accepts the request and never answers would hold the caller for good.
    session.SetReceiveTimeout(ServiceTimeout());
    // The port written in the address is the one asked (url.port is the service's default
    // without one).
    if (!session.Connect(url.server.c_str(), url.service == INTERNET_SERVICE_HTTPS, url.port, nullptr)) {
        message = session.ErrorText().c_str();
        return false;
    }
    CString path;
    path.Format("%s/video_service.asp", WithoutTrailingSeparators(url.object).GetString());
    if (session.PostFile(path.GetString(), &request, &reply, nullptr, true,
                         "Content-Type: application/x-www-form-urlencoded\r\n"))
        return true;
    message = DecodeServerError(CString(session.ErrorText().c_str()), reply);
    return false;
}

uint32_t CVideoLocationUtility::ServiceTimeout()
{
    return g_serviceTimeout.load();
}

void CVideoLocationUtility::SetServiceTimeout(uint32_t ms)
{
    g_serviceTimeout.store(ms);
}

CString CVideoLocationUtility::DecodeServerError(const CString& errorText, CWebFile& reply)
{
    CString message;
    if (errorText.Left(3) == "299") {
        std::string reason;
        const IXMLDOMDocumentPtr doc = ParseReply(ReadAll(reply), reason);
        const IXMLDOMNodePtr root = doc ? doc->documentElement() : nullptr;
        if (!root) {
            message = "Kelmont Server Error 299: XML Parse Error (";
            message += reason.c_str();
            message += ")\n";
            message += errorText;
            return message;
        }
        std::string number;
        if (const IXMLDOMNamedNodeMapPtr attributes = root->attributes())
            if (const IXMLDOMNodePtr n = attributes->getNamedItem("Number"))
                number = n->text();
        const IXMLDOMNodePtr first = root->firstChild();
        const std::string text = first ? first->text() : std::string();
        if (!text.empty())
            return CString(text + "\n\n(Kelmont Error " + number + ")");
        if (!number.empty())
            return CString("Kelmont Error " + number);
        return CString("Kelmont Server Error 299: Unexpected XML Format");
    }
    const auto withHint = [&](const char* head) {
        CString m = head;
        m += errorText;
        m += kInstallHint;
        return m;
    };
    if (errorText.Find("400") >= 0)
        return withHint("Kelmont Server Error 400: Bad request\n\n");
    if (errorText.Find("401") >= 0)
        return withHint("Kelmont Server Error 401: Unauthorized\n\n");
    if (errorText.Find("403") >= 0)
        return withHint("Kelmont Server Error 403: Forbidden\n\n");
    if (errorText.Find("404") >= 0)
        return CString("The Web address appears to be correct, but the folder is invalid. For example, in the "
                       "address https://videoserver.example.com/kelmont the folder is kelmont.\n\nThis error may be "
                       "caused by a typo in the folder name, or Kelmont may not be installed on the server.\n\n"
                       "Please try again or contact the Kelmont administrator.");
    if (errorText.Find("500") >= 0)
        return withHint("Kelmont Server Error 500: Internal Server Error\n\n");
    if (errorText.Find("could not be resolved") >= 0) {
        message = "The Web address is unreachable. \n\n";
        message += kProductName;
        message += " cannot locate the Web address you entered. This may be caused by a typo in the address or by "
                   "network problems. Please make sure you enter the complete address of Kelmont, for example "
                   "https://videoserver.example.com/kelmont.\n\nPlease try again or contact the Kelmont administrator.";
        return message;
    }
    if (errorText.Find("The handle is in the wrong state for the requested operation") >= 0)
        return CString("The Web server returned an error. \n\nThis error sometimes indicates that the Web address is "
                       "using the wrong protocol. If you are using http://, try using https://, and if you are using "
                       "https://, try using http://. It is also possible that Kelmont is not installed on the "
                       "server, or that the Web address was mistyped. \n\nPlease try again or contact the Kelmont "
                       "administrator.");
    message = "Kelmont Connection Error\n\n";
    message += errorText;
    return message;
}

bool CVideoLocationUtility::ReadLoginReply(const std::string& reply, CString& message)
{
    std::string reason;
    const IXMLDOMDocumentPtr doc = ParseReply(reply, reason);
    if (!doc) {
        message = CString(std::string(kXmlParseError) + " (" + reason + ")");
        return false;
    }
    if (NameBegins(doc->documentElement(), "TestLoginOK"))
        return true;
    message = kXmlParseError;
    return false;
}

CString CVideoLocationUtility::ReadVideoUrlReply(const std::string& reply, CString& message)
{
    std::string reason;
    const IXMLDOMDocumentPtr doc = ParseReply(reply, reason);
    if (!doc) {
        message = CString(std::string(kXmlParseError) + " (" + reason + ")");
        return CString();
    }
    const IXMLDOMNodePtr root = doc->documentElement();
    if (NameBegins(root, "GetVideoUrlOK")) {
        const IXMLDOMNodePtr child = root->firstChild();
        const IXMLDOMNodePtr text = child && child->nodeType() == NODE_ELEMENT ? child->firstChild() : nullptr;
        if (text && text->nodeType() == NODE_TEXT)
            return CString(text->nodeValue());
    }
    message = kXmlParseError;
    return CString();
}

bool CVideoLocationUtility::TestVideoPath(const CNGVideoLocation* location, CString& message, bool& secure)
{
    if (!location) {
        message = "Internal Error.";
        return false;
    }
    if (location->m_nLocationType == CNGVideoLocation::eFolder) {
        secure = false;
        if (IsAccessible(location->m_strLocation.str()))
            return true;
        message = "The chosen directory does not exist.";
        return false;
    }
    if (location->m_nLocationType != CNGVideoLocation::eWeb)
        return true;
    bool plainHttp = false;
    if (!TestUrl(location, message, plainHttp))
        return false;
    secure = !plainHttp;
    CString request;
    request.Format("<TestLogin><UserID>%s</UserID><Password>%s</Password><CaseName>%s</CaseName></TestLogin>",
                   FilterText(location->m_strUserName).GetString(), FilterText(location->m_strPassword).GetString(),
                   FilterText(location->m_strCaseName).GetString());
    bool ok = false;
    const CString reply = PostAndRead(*location, request, message, ok);
    return ok && ReadLoginReply(reply.str(), message);
}

CString CVideoLocationUtility::GetValidVideoPath(const CString& videoFile, const CString& transcript,
                                                 const CNGVideoLocation* location, CString& message)
{
    if (!location)
        return CString();
    if (location->m_nLocationType == CNGVideoLocation::eFolder) {
        CXLogPPDebugF("Getting video path for file %s", location->m_strLocation.GetString());
        CString path;
        if (!GetValidVideoPathFromDir(location->m_strLocation, videoFile, location->m_bSearchSubDirs, path)) {
            message = "Could not find video file on any of the case video search paths.";
            return CString();
        }
        return path;
    }
    if (location->m_nLocationType != CNGVideoLocation::eWeb)
        return CString();
    CXLogPPDebugF("Begin getting video path for url %s", location->m_strLocation.GetString());
    bool plainHttp = false;
    if (!TestUrl(location, message, plainHttp))
        return CString();
    CString request;
    request.Format("<GetVideoUrl><UserID>%s</UserID><Password>%s</Password><CaseName>%s</CaseName>"
                   "<TranscriptName>%s</TranscriptName><VideoFileName>%s</VideoFileName></GetVideoUrl>",
                   FilterText(location->m_strUserName).GetString(), FilterText(location->m_strPassword).GetString(),
                   FilterText(location->m_strCaseName).GetString(), FilterText(transcript).GetString(),
                   FilterText(videoFile).GetString());
    bool ok = false;
    const CString reply = PostAndRead(*location, request, message, ok);
    if (!ok)
        return CString();
    return ReadVideoUrlReply(reply.str(), message);
}

CString CVideoLocationUtility::GetValidVideoPath(const CString& videoFile, const CString& transcript,
                                                 const CNGVideoLocation* location)
{
    CString message;
    return GetValidVideoPath(videoFile, transcript, location, message);
}

CString CVideoLocationUtility::GetValidVideoPath(const CString& videoFile, const CString& transcript,
                                                 const CNGVideoLocationVector& locations, CString& message)
{
    for (const CNGVideoLocation& location : locations) {
        const CString path = GetValidVideoPath(videoFile, transcript, &location, message);
        if (!path.IsEmpty()) {
            message.Empty();
            return path;
        }
    }
    return CString();
}

CString CVideoLocationUtility::GetValidVideoPath(const CString& videoFile, const CString& transcript,
                                                 const CNGVideoLocationVector& locations)
{
    CString message;
    return GetValidVideoPath(videoFile, transcript, locations, message);
}

bool CVideoLocationUtility::GetValidVideoPathFromDir(const CString& folder, const CString& file, bool subFolders,
                                                     CString& path)
{
    const CString candidate = Joined(folder, file.GetString());
    CXLogPPDebugF("Checking existance of %s", candidate.GetString());
    if (IsAccessible(candidate.str())) {
        path = candidate;
        return true;
    }
    if (!subFolders)
        return false;
    std::string osFolder;
    if (!XOSPath(folder.str(), osFolder))
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(osFolder, ec), end; !ec && it != end; it.increment(ec)) {
        // The link itself is looked at: a symbolic link to a folder is not a subfolder, so a
        // link loop ends here.
        std::error_code statusError;
        if (!fs::is_directory(it->symlink_status(statusError)) || statusError)
            continue;
        CXLogPPDebug("Recursive call");
        if (GetValidVideoPathFromDir(Joined(folder, it->path().filename().c_str()), file, true, path))
            return true;
    }
    return false;
}

CString CVideoLocationUtility::FilterText(const CString& text)
{
    const std::string& s = text.str();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += (c >= 32 || c == '\t' || c == '\n' || c == '\r') ? static_cast<char>(c) : ' '; break;
            }
            ++i;
            continue;
        }
        // One UTF-8 character, or one byte of Windows-1252 when the bytes are not UTF-8.
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        char32_t codePoint = 0;
        if (length > 1 && i + length <= s.size() && IsValidUtf8(std::string_view(s).substr(i, length))) {
            codePoint = c & (0x7F >> length);
            for (size_t k = 1; k < length; ++k)
                codePoint = (codePoint << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        } else {
            length = 1;
            codePoint = Windows1252ToCodePoint(c);
        }
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#x%lX;", static_cast<unsigned long>(codePoint));
        out += reference;
        i += length;
    }
    return CString(std::move(out));
}
