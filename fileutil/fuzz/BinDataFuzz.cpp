// Hexadecimal and Base64 text in stored settings and exchanged files: any text decodes without
// reading or writing outside the buffer, and any bytes survive both encodings unchanged.
#include "fileutil/text/CBinData.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using fuzzsupport::Check;

bool Same(const CBinData& data, const uint8_t* bytes, size_t size)
{
    return data.GetLength() == size && (size == 0 || std::memcmp(data.GetData(), bytes, size) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int count = static_cast<int>(size);

    // Bytes through each encoding and back.
    {
        CBinData bin(64);
        if (count > 0)
            Check(bin.SetBytes(data, count), "SetBytes refuses the bytes");
        Check(bin.ToHex() && bin.IsText(), "ToHex does not leave text");
        Check(bin.GetLength() == 2 * size + 1, "hexadecimal text has another length than two digits a byte");
        bin.FromHex();
        Check(Same(bin, data, size), "bytes do not survive the hexadecimal form");
    }
    {
        CBinData bin(64);
        if (count > 0)
            bin.SetBytes(data, count);
        Check(bin.ToBase64() && bin.IsText(), "ToBase64 does not leave text");
        Check(bin.FromBase64(), "the Base64 form of bytes does not decode");
        Check(Same(bin, data, size), "bytes do not survive the Base64 form");
    }

    // The input as text, decoded as each form.
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        CBinData bin(16);
        Check(bin.SetText(text.c_str()), "SetText refuses the text");
        bin.FromHex();
    }
    {
        CBinData bin(16);
        bin.SetText(text.c_str());
        if (bin.FromBase64()) {
            // What decoded encodes to text that decodes to the same bytes.
            const std::string decoded(reinterpret_cast<const char*>(bin.GetData()), bin.GetLength());
            Check(bin.ToBase64() && bin.FromBase64(), "re-encoded Base64 does not decode");
            Check(Same(bin, reinterpret_cast<const uint8_t*>(decoded.data()), decoded.size()),
                  "decoded Base64 does not survive a second round");
        }
    }
    std::string digest;
    Base64TextDigest(text.c_str(), digest);
    Check(digest.empty() || digest.size() == 40, "the digest is not 40 digits");

    // Markers taken from the text itself.
    {
        CBinData bin(16), out(16);
        bin.SetText(text.c_str());
        const size_t cut = text.size() / 3;
        const std::string start = text.substr(0, cut).c_str();
        const std::string end = text.substr(cut, cut).c_str();
        if (bin.ExtractBetween(out, start.c_str(), end.c_str()))
            Check(out.IsText(), "the extracted part is not text");
    }
    {
        CBinData a(8), b(8);
        b.AppendText(text.c_str());
        a.Append(b);
        a.AppendByte(0);
        Check(a.IsText(), "appended text is not text");
    }
    return 0;
}
