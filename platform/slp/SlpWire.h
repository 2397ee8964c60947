#pragma once
// The SLPv2 messages on the wire (RFC 2608, section 8), encoded and decoded.
#include <cstdint>
#include <string>
#include <vector>

namespace slp {

enum Function : uint8_t {
    SrvRqst = 1, SrvRply = 2, SrvReg = 3, SrvDeReg = 4, SrvAck = 5,
    AttrRqst = 6, AttrRply = 7, SrvTypeRqst = 9, SrvTypeRply = 10,
};

// Error codes of the protocol; the interface reports them negated.
enum WireError : uint16_t {
    WireOk = 0, LanguageNotSupported = 1, ParseError = 2, InvalidRegistration = 3,
    ScopeNotSupported = 4, AuthenticationUnknown = 5, AuthenticationAbsent = 6,
    AuthenticationFailed = 7, VersionNotSupported = 9, InternalError = 10, DaBusyNow = 11,
    OptionNotUnderstood = 12, InvalidUpdate = 13, MessageNotSupported = 14, RefreshRejected = 15,
};

constexpr uint16_t kFlagOverflow = 0x8000;
constexpr uint16_t kFlagFresh = 0x4000;
constexpr uint16_t kFlagMulticast = 0x2000;
constexpr uint16_t kAllNamingAuthorities = 0xFFFF;

struct Header {
    uint8_t function = 0;
    uint16_t flags = 0;
    uint16_t xid = 0;
    std::string language = "en";
};

struct UrlEntry {
    uint16_t lifetime = 0;
    std::string url;
};

// One message: the header and, in order, the fields its function carries.
struct Message {
    Header header;
    uint16_t error = 0;                // replies and acknowledgements
    std::string previousResponders;    // requests
    std::string serviceType;           // SrvRqst, SrvReg
    std::string scopes;                // requests, SrvReg, SrvDeReg
    std::string predicate;             // SrvRqst
    std::string url;                   // AttrRqst
    std::string tags;                  // AttrRqst, SrvDeReg
    std::string attributes;            // SrvReg, AttrRply
    std::string namingAuthority;       // SrvTypeRqst
    bool allNamingAuthorities = false; // SrvTypeRqst
    std::string serviceTypes;          // SrvTypeRply
    std::vector<UrlEntry> urls;        // SrvRply (any number), SrvReg and SrvDeReg (one)
};

std::vector<uint8_t> Encode(const Message& message);
// False for a message that is not SLPv2 or is cut short; the header is read as far as it goes
// so that an agent can answer a message of the wrong version.
bool Decode(const uint8_t* data, size_t size, Message& message);

} // namespace slp
