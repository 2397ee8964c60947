// Identifiers arrive as text from stored files, URLs and peers in hexadecimal, dashed base-32
// and base-64. Every text the checks accept decodes, and every identifier survives each of its
// text forms unchanged.
#include "foundation/text/LIdent.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <strings.h>

using QVFC::LIdent;
using QVFC::LString;

namespace {
using fuzzsupport::Check;

void CheckRoundTrips(const LIdent& id)
{
    Check(QVFC::DecodeHexIdent(id.ToHexString()) == id, "hexadecimal form does not decode to the identifier");
    Check(QVFC::DecodeBase32Ident(id.ToBase32String()) == id, "base-32 form does not decode to the identifier");
    Check(QVFC::DecodeBase64Ident(id.ToBase64String()) == id, "base-64 form does not decode to the identifier");
    if (!id.IsEmpty()) {
        LIdent hex, b32;
        Check(hex.SetFromHex(id.ToHexString().c_str()) && hex == id, "SetFromHex refuses or changes the hexadecimal form");
        Check(b32.SetFromBase32(id.ToBase32String().c_str()) && b32 == id, "SetFromBase32 refuses or changes the base-32 form");
        Check(QVFC::IsHexText(id.ToHexString().c_str()), "the hexadecimal form is not hexadecimal text");
        Check(QVFC::IsBase64Text(id.ToBase64String().c_str()), "the base-64 form is not base-64 text");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes as an identifier.
    const LIdent bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CheckRoundTrips(bytes);

    // The bytes as text in each form (up to the first zero, as the C-string callers see it).
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const LString text(raw.c_str());

    LIdent hex;
    if (hex.SetFromHex(text.c_str())) {
        Check(strcasecmp(hex.ToHexString().c_str(), text.c_str()) == 0, "accepted hexadecimal text does not re-encode to itself");
        CheckRoundTrips(hex);
    }
    LIdent assigned;
    try {
        assigned.AssignHex(text.c_str());
    } catch (const std::out_of_range&) {
        Check(text.size() % 2 != 0, "AssignHex throws for text of even length");
    }

    LIdent b32;
    if (b32.SetFromBase32(text.c_str()))
        CheckRoundTrips(b32);
    (void)QVFC::IsBase32Text(text.c_str());
    LIdent b32any;
    b32any.AssignBase32(text.c_str());

    const LIdent b64 = QVFC::DecodeBase64Ident(text);
    CheckRoundTrips(b64);
    (void)QVFC::IsBase64Text(text.c_str());

    (void)bytes.ToInt();
    (void)bytes.ToULong();
    (void)bytes.ToUInt64();
    (void)bytes.Compare(hex);
    return 0;
}
