/*
 * Converts between Message and its bytes, with numbers in big-endian order and texts behind a
 * two-byte length. Encode appends fields through a Writer and fills in the total length last;
 * Decode takes them back through a Reader that checks the bounds of each read. Both switch on the
 * function code, and their field order has to stay the same for each function. Neither keeps state
 * between calls.
 */
#include "platform/slp/SlpWire.h"

namespace slp {

namespace {

class Writer {
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v >> 8));
        U8(static_cast<uint8_t>(v));
    }
    // Keeps the low 24 bits: 0x012345 is written as 01 23 45.
    void U24(uint32_t v)
    {
        U8(static_cast<uint8_t>(v >> 16));
        U16(static_cast<uint16_t>(v));
    }
    // No terminator is written: "en" becomes 00 02 65 6E.
    void Text(const std::string& text)
    {
        U16(static_cast<uint16_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    void Url(const UrlEntry& entry)
    {
        U8(0); // reserved
        U16(entry.lifetime);
        Text(entry.url);
        U8(0); // no URL authentication blocks
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads from the caller's bytes without owning them, so they have to outlive the reader. m_pos
// never passes m_size, since each read checks the remaining bytes before it moves. A compound read
// that fails may have consumed its first parts, so decoding cannot resume after it.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool U8(uint8_t& v)
    {
        if (m_pos + 1 > m_size)
            return false;
        v = m_data[m_pos++];
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (m_pos + 2 > m_size)
            return false;
        // The bytes 01 AB give 427.
        v = static_cast<uint16_t>(m_data[m_pos] << 8 | m_data[m_pos + 1]);
        m_pos += 2;
        return true;
    }
    bool U24(uint32_t& v)
    {
        uint8_t high;
        uint16_t low;
        if (!U8(high) || !U16(low))
            return false;
        v = static_cast<uint32_t>(high) << 16 | low;
        return true;
    }
    bool Bytes(size_t count, std::string& text)
    {
        if (m_pos + count > m_size)
            return false;
        text.assign(reinterpret_cast<const char*>(m_data + m_pos), count);
        m_pos += count;
        return true;
    }
    // A length of zero succeeds and gives an empty text.
    bool Text(std::string& text)
    {
        uint16_t length;
        return U16(length) && Bytes(length, text);
    }
    // Ends the readable bytes at size; false when the reading is past that already.
    bool Limit(size_t size)
    {
        if (size < m_pos || size > m_size)
            return false;
        m_size = size;
        return true;
    }
    bool Skip(size_t count)
    {
        if (m_pos + count > m_size)
            return false;
        m_pos += count;
        return true;
    }
    bool Url(UrlEntry& entry)
    {
        uint8_t reserved, authBlocks;
        if (!U8(reserved) || !U16(entry.lifetime) || !Text(entry.url) || !U8(authBlocks))
            return false;
        return SkipAuthBlocks(authBlocks);
    }
    // Authentication blocks are skipped: {descriptor 2, length 2, ... the rest of length}.
    bool SkipAuthBlocks(uint8_t count)
    {
        for (uint8_t i = 0; i < count; ++i) {
            uint16_t descriptor, length;
            // The length includes the block's own four leading bytes, so 20 means 16 more to skip.
            // Less than 4 is refused, because the subtraction would wrap to a huge count.
            if (!U16(descriptor) || !U16(length) || length < 4 || !Skip(length - 4u))
                return false;
        }
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace

std::vector<uint8_t> Encode(const Message& m)
{
    Writer w;
    w.U8(2);
    w.U8(m.header.function);
    w.U24(0); // length, filled in below
    w.U16(m.header.flags);
    w.U24(0); // no extensions
    w.U16(m.header.xid);
    w.Text(m.header.language);
    switch (m.header.function) {
    case SrvRqst:
        w.Text(m.previousResponders);
        w.Text(m.serviceType);
        w.Text(m.scopes);
        w.Text(m.predicate);
        w.Text(""); // no security parameter index
        break;
    case SrvRply:
        w.U16(m.error);
        w.U16(static_cast<uint16_t>(m.urls.size()));
        for (const UrlEntry& entry : m.urls)
            w.Url(entry);
        break;
    case SrvReg:
        // Without a URL an empty entry is written, so that the fields after it keep their places.
        w.Url(m.urls.empty() ? UrlEntry{} : m.urls.front());
        w.Text(m.serviceType);
        w.Text(m.scopes);
        w.Text(m.attributes);
        // No authentication blocks follow the attributes.
        w.U8(0);
        break;
    case SrvDeReg:
        w.Text(m.scopes);
        w.Url(m.urls.empty() ? UrlEntry{} : m.urls.front());
        w.Text(m.tags);
        break;
    case SrvAck:
        w.U16(m.error);
        break;
    case AttrRqst:
        w.Text(m.previousResponders);
        w.Text(m.url);
        w.Text(m.scopes);
        w.Text(m.tags);
        // The security parameter index, left empty as in SrvRqst.
        w.Text("");
        break;
    case AttrRply:
        w.U16(m.error);
        w.Text(m.attributes);
        w.U8(0);
        break;
    case SrvTypeRqst:
        w.Text(m.previousResponders);
        // The marker stands where the name's length would be, and no text follows it.
        if (m.allNamingAuthorities)
            w.U16(kAllNamingAuthorities);
        else
            w.Text(m.namingAuthority);
        w.Text(m.scopes);
        break;
    case SrvTypeRply:
        w.U16(m.error);
        w.Text(m.serviceTypes);
        break;
    // An unknown function is encoded as a bare header.
    default:
        break;
    }
    auto& bytes = w.Bytes();
    // Counts the whole message, header included. A message of 300 bytes gets 00 01 2C at offsets 2
    // to 4, where the zeros were reserved.
    size_t length = bytes.size();
    bytes[2] = static_cast<uint8_t>(length >> 16);
    bytes[3] = static_cast<uint8_t>(length >> 8);
    bytes[4] = static_cast<uint8_t>(length);
    return bytes;
}

bool Decode(const uint8_t* data, size_t size, Message& m)
{
    // Clears a reused message, so that no field of an earlier one remains.
    m = Message{};
    Reader r(data, size);
    uint8_t version;
    uint32_t length, extension;
    if (!r.U8(version) || !r.U8(m.header.function))
        return false;
    if (version != 2)
        return false;
    if (!r.U24(length) || !r.U16(m.header.flags) || !r.U24(extension) || !r.U16(m.header.xid) ||
        !r.Text(m.header.language))
        return false;
    // The message is as long as its header says: a datagram shorter than that is cut, and
    // bytes behind it are not read as fields.
    if (length > size || !r.Limit(length))
        return false;
    // Read only to confirm that the field is present; its text is not passed on.
    std::string spi;
    uint8_t authBlocks = 0;
    uint16_t count = 0;
    switch (m.header.function) {
    case SrvRqst:
        return r.Text(m.previousResponders) && r.Text(m.serviceType) && r.Text(m.scopes) && r.Text(m.predicate) &&
               r.Text(spi);
    case SrvRply:
        if (!r.U16(m.error))
            return false;
        if (!r.U16(count))
            return m.error != 0; // an error reply may stop after its code
        // Entries are added one by one as they are read, so a count larger than the data fails at
        // the first missing entry.
        for (uint16_t i = 0; i < count; ++i) {
            UrlEntry entry;
            if (!r.Url(entry))
                return false;
            m.urls.push_back(entry);
        }
        return true;
    case SrvReg: {
        UrlEntry entry;
        // The trailing blocks are walked as well, so a registration cut inside them is refused.
        if (!r.Url(entry) || !r.Text(m.serviceType) || !r.Text(m.scopes) || !r.Text(m.attributes) ||
            !r.U8(authBlocks) || !r.SkipAuthBlocks(authBlocks))
            return false;
        m.urls.push_back(entry);
        return true;
    }
    case SrvDeReg: {
        UrlEntry entry;
        if (!r.Text(m.scopes) || !r.Url(entry) || !r.Text(m.tags))
            return false;
        m.urls.push_back(entry);
        return true;
    }
    case SrvAck:
        return r.U16(m.error);
    case AttrRqst:
        return r.Text(m.previousResponders) && r.Text(m.url) && r.Text(m.scopes) && r.Text(m.tags) && r.Text(spi);
    case AttrRply:
        if (!r.U16(m.error))
            return false;
        // With an error code the list may be missing; without one, a missing list means that the
        // message is cut.
        return r.Text(m.attributes) || m.error != 0;
    case SrvTypeRqst: {
        uint16_t naLength;
        // Read as a bare number first, because 0xFFFF is a marker here and not a count of bytes to
        // read.
        if (!r.Text(m.previousResponders) || !r.U16(naLength))
            return false;
        if (naLength == kAllNamingAuthorities)
            m.allNamingAuthorities = true;
        else if (!r.Bytes(naLength, m.namingAuthority))
            return false;
        return r.Text(m.scopes);
    }
    case SrvTypeRply:
        if (!r.U16(m.error))
            return false;
        // The same rule as for AttrRply: only an error reply may lack its list.
        return r.Text(m.serviceTypes) || m.error != 0;
    default:
        return true; // a function this side does not know: the caller decides
    }
}

} // namespace slp
