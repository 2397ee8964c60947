/*
 * Runs a UDP receive thread that passes each datagram to Answer and sends back the bytes it
 * returns, an empty result meaning silence. Answer decodes the message, refuses or ignores what it
 * cannot serve, then searches or changes the list of registrations; Register and RegistrationCount
 * reach the same list from the caller's side. One mutex guards that list. Expired entries are not
 * removed by a timer but when a message is looked up or the count is asked for.
 */
#include "platform/slp/SlpServiceAgent.h"

#include "platform/slp/SlpUdp.h"
#include "platform/slp/SlpWire.h"

#include <algorithm>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace slp {

namespace {
using Clock = std::chrono::steady_clock;
// Encoded size in bytes above which a service reply sheds URLs; a reply of exactly 1400 goes out
// whole.
constexpr size_t kMtu = 1400;

// These carry previous responders and scopes that Answer checks before taking the lock; SrvReg and
// SrvDeReg check their scopes in their own cases.
bool IsRequest(uint8_t function) { return function == SrvRqst || function == AttrRqst || function == SrvTypeRqst; }

uint8_t ReplyFunction(uint8_t function)
{
    switch (function) {
    case SrvRqst: return SrvRply;
    case AttrRqst: return AttrRply;
    case SrvTypeRqst: return SrvTypeRply;
    default: return SrvAck;
    }
}
} // namespace

// Nothing changes m_scopes after this, which is why Register and Answer may read it without
// holding m_lock.
ServiceAgent::ServiceAgent(std::string scopes) : m_scopes(std::move(scopes)) {}

// Destroying a std::thread that is still joinable terminates the process, so the thread has to be
// joined first.
ServiceAgent::~ServiceAgent() { Stop(); }

bool ServiceAgent::Start(const std::string& address, unsigned short port)
{
    sockaddr_in bindTo{};
    bindTo.sin_family = AF_INET;
    bindTo.sin_port = htons(port);
    // Only a dotted IPv4 address passes, not a host name. The check comes before the socket is
    // opened, so this failure has nothing to close.
    if (::inet_pton(AF_INET, address.c_str(), &bindTo.sin_addr) != 1)
        return false;
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&bindTo), sizeof bindTo) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    // Read back from the socket because port 0 lets the system choose; Port() then reports the
    // real number.
    m_port = ntohs(bound.sin_port);
    m_address = address;
    // The flag, port and address are set before the thread exists, so Loop sees them without a
    // lock.
    m_stop = false;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void ServiceAgent::Stop()
{
    // The order matters: raise the flag, join, then close. Closing first would leave Loop polling
    // a descriptor that is gone or already reused. The join waits for at most one 50 ms poll plus
    // the message in hand.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void ServiceAgent::Loop()
{
    // Large enough for the biggest UDP payload, so recvfrom does not cut a datagram short.
    std::vector<uint8_t> buffer(65535);
    while (!m_stop) {
        pollfd entry{m_fd, POLLIN, 0};
        // The timeout is what lets the loop look at m_stop again when no traffic arrives.
        if (::poll(&entry, 1, 50) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t size = sizeof from;
        ssize_t count = ::recvfrom(m_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (count <= 0)
            continue;
        std::vector<uint8_t> reply = Answer(buffer.data(), static_cast<size_t>(count), m_address);
        if (!reply.empty())
            ::sendto(m_fd, reply.data(), reply.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
}

// The caller must hold m_lock. Erasing moves later entries, so pointers from Find do not survive
// this call.
void ServiceAgent::DropExpired()
{
    auto now = Clock::now();
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [&](const Registration& r) { return r.expires <= now; }),
                          m_registrations.end());
}

// The caller must hold m_lock, and the pointer is good only until the list next changes. URLs are
// compared exactly, case included.
ServiceAgent::Registration* ServiceAgent::Find(const std::string& url)
{
    for (Registration& registration : m_registrations)
        if (registration.url == url)
            return &registration;
    return nullptr;
}

uint16_t ServiceAgent::Register(const std::string& url, const std::string& serviceType, const std::string& attributes,
                                uint16_t lifetime, const std::string& scopes, const std::string& language)
{
    ServiceUrl parsed;
    if (!ParseServiceUrl(url, parsed) || lifetime == 0)
        return InvalidRegistration;
    Registration registration;
    if (!ParseAttributes(attributes, registration.attributes))
        return ParseError;
    registration.scopes = scopes.empty() ? m_scopes : scopes;
    if (!ScopesIntersect(registration.scopes, m_scopes))
        return ScopeNotSupported;
    registration.url = url;
    registration.type = serviceType.empty() ? parsed.type : serviceType;
    registration.language = language;
    registration.expires = Clock::now() + std::chrono::seconds(lifetime);
    // Parsing and checking are done on a local object, so the lock covers only the list change and
    // a refused registration leaves the list as it was.
    std::lock_guard<std::mutex> lock(m_lock);
    if (Registration* existing = Find(url))
        *existing = std::move(registration);
    else
        m_registrations.push_back(std::move(registration));
    return WireOk;
}

size_t ServiceAgent::RegistrationCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    DropExpired();
    return m_registrations.size();
}

std::vector<uint8_t> ServiceAgent::Answer(const uint8_t* data, size_t size, const std::string& ownAddress)
{
    Message request;
    bool decoded = Decode(data, size, request);
    const bool multicast = (request.header.flags & kFlagMulticast) != 0;
    Message reply;
    reply.header.function = ReplyFunction(request.header.function);
    reply.header.xid = request.header.xid;
    reply.header.language = request.header.language.empty() ? "en" : request.header.language;
    // Errors go only to unicast senders. SrvReg and SrvDeReg also use this with WireOk for their
    // acknowledgement, so a multicast one takes effect without a reply.
    auto answerError = [&](uint16_t error) {
        if (multicast)
            return std::vector<uint8_t>();
        reply.error = error;
        return Encode(reply);
    };
    if (!decoded) {
        if (request.header.function == 0 || request.header.function > SrvTypeRply)
            return {};
        return answerError(ParseError);
    }
    if (IsRequest(request.header.function)) {
        for (const std::string& responder : SplitList(request.previousResponders))
            if (responder == ownAddress)
                return {}; // it has answered this request already
        if (!ScopesIntersect(request.scopes, m_scopes))
            return answerError(ScopeNotSupported);
    }

    // Held to the end of the function, because the cases below keep references and pointers into
    // m_registrations.
    std::lock_guard<std::mutex> lock(m_lock);
    DropExpired();
    const auto now = Clock::now();
    auto inScope = [&](const Registration& r) {
        return ScopesIntersect(r.scopes, request.scopes) && EqualFolded(r.language, request.header.language);
    };

    switch (request.header.function) {
    case SrvRqst: {
        auto filter = ParseFilter(request.predicate);
        if (!filter)
            return answerError(ParseError);
        for (const Registration& r : m_registrations) {
            if (!inScope(r) || !ServiceTypeMatches(request.serviceType, r.type) || !filter->Matches(r.attributes))
                continue;
            // Whole seconds are cut downwards, so an entry with 0.4 s left gives 0; the clamp
            // reports 1, as a listed URL must not carry a lifetime of zero.
            auto left = std::chrono::duration_cast<std::chrono::seconds>(r.expires - now).count();
            reply.urls.push_back(UrlEntry{static_cast<uint16_t>(std::clamp<long long>(left, 1, 65535)), r.url});
        }
        if (reply.urls.empty() && multicast)
            return {};
        auto encoded = Encode(reply);
        // URLs are taken from the tail, so the earliest registrations stay. The reply is encoded
        // anew each round because both the size and the flag change.
        while (encoded.size() > kMtu && !reply.urls.empty()) {
            reply.urls.pop_back(); // what does not fit one datagram is left out, and said so
            reply.header.flags |= kFlagOverflow;
            encoded = Encode(reply);
        }
        return encoded;
    }
    case AttrRqst: {
        ServiceUrl parsed;
        bool byUrl = ParseServiceUrl(request.url, parsed);
        std::vector<Attribute> merged;
        // Tells a match without attributes from no match at all; only the latter keeps a multicast
        // request unanswered.
        bool any = false;
        for (const Registration& r : m_registrations) {
            if (!inScope(r) || (byUrl ? r.url != request.url : !ServiceTypeMatches(request.url, r.type)))
                continue;
            any = true;
            MergeAttributes(merged, SelectAttributes(r.attributes, request.tags));
        }
        if (!any && multicast)
            return {};
        reply.attributes = FormatAttributes(merged);
        return Encode(reply);
    }
    case SrvTypeRqst: {
        std::vector<std::string> types;
        for (const Registration& r : m_registrations) {
            if (!ScopesIntersect(r.scopes, request.scopes))
                continue;
            // An empty authority in the request selects the types that name none, such as
            // "service:printer:lpr".
            if (!request.allNamingAuthorities && !EqualFolded(NamingAuthority(r.type), request.namingAuthority))
                continue;
            if (std::none_of(types.begin(), types.end(), [&](const std::string& t) { return EqualFolded(t, r.type); }))
                types.push_back(r.type);
        }
        if (types.empty() && multicast)
            return {};
        for (const std::string& type : types)
            reply.serviceTypes += (reply.serviceTypes.empty() ? "" : ",") + type;
        return Encode(reply);
    }
    case SrvReg: {
        // front() needs a decoded SrvReg to hold at least one URL entry.
        const UrlEntry& entry = request.urls.front();
        ServiceUrl parsed;
        std::vector<Attribute> attributes;
        if (!ParseServiceUrl(entry.url, parsed) || entry.lifetime == 0)
            return answerError(InvalidRegistration);
        if (!ParseAttributes(request.attributes, attributes))
            return answerError(ParseError);
        if (!ScopesIntersect(request.scopes, m_scopes))
            return answerError(ScopeNotSupported);
        Registration* existing = Find(entry.url);
        // An update changes attributes and expiry only; type, scopes and language stay. Since
        // expired entries were dropped above, updating one that has run out gives InvalidUpdate.
        if (!(request.header.flags & kFlagFresh)) {
            // An update adds to a registration that must exist already.
            if (!existing)
                return answerError(InvalidUpdate);
            MergeAttributes(existing->attributes, attributes);
            existing->expires = now + std::chrono::seconds(entry.lifetime);
            return answerError(WireOk);
        }
        // Values are matched to the struct by position, and the first four are all strings, so
        // swapping two would still compile.
        Registration registration{entry.url, request.serviceType.empty() ? parsed.type : request.serviceType,
                                  request.scopes, request.header.language, attributes,
                                  now + std::chrono::seconds(entry.lifetime)};
        if (existing)
            *existing = std::move(registration);
        else
            m_registrations.push_back(std::move(registration));
        return answerError(WireOk);
    }
    case SrvDeReg: {
        if (!ScopesIntersect(request.scopes, m_scopes))
            return answerError(ScopeNotSupported);
        Registration* existing = Find(request.urls.front().url);
        if (!existing)
            return answerError(InvalidRegistration);
        // A tag list that is empty, or holds only blanks and commas, removes the whole
        // registration; otherwise just the matching attributes go.
        if (SplitList(request.tags).empty())
            m_registrations.erase(m_registrations.begin() + (existing - m_registrations.data()));
        else
            RemoveAttributes(existing->attributes, request.tags);
        return answerError(WireOk);
    }
    default:
        return {};
    }
}

} // namespace slp
