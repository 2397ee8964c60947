/*
 * Turns an AuxData into one byte string by appending its fields in a fixed order. BuildAuxData
 * writes the version word and the header texts, then tests the version before each later group, so
 * a higher version extends the output of a lower one, except for the image group that version 12
 * alone has. The local helpers add length-prefixed strings, coded blocks and image records on top
 * of Put16, Put32 and Lh5. No group carries a tag or an offset, so the order of the appends is the
 * format itself.
 */
#include "transcripts/tests/support/TxAuxBuilder.h"

#include "transcripts/tests/support/TxBuilder.h"

namespace txtest {

namespace {
// The length is a 16-bit word and no terminator follows: "abc" becomes 03 00 61 62 63. Above 65535
// bytes the stored length wraps while the text is still written whole.
void Str(std::string& out, const std::string& s)
{
    Put16(out, static_cast<int>(s.size()));
    out += s;
}

// Same as Str but with a 32-bit length; swapping the two shifts everything stored after the field.
void Long(std::string& out, const std::string& s)
{
    Put32(out, static_cast<uint32_t>(s.size()));
    out += s;
}

// The coded size stands before the stream, so the data has to be compressed before anything is
// appended.
void Coded(std::string& out, const std::string& decoded)
{
    const std::string coded = Lh5(decoded);
    Put32(out, static_cast<uint32_t>(decoded.size()));
    Put32(out, static_cast<uint32_t>(coded.size()));
    out += coded;
}

void Image(std::string& out, const AuxImage& im)
{
    Put32(out, static_cast<uint32_t>(im.kind));
    // An empty record is just the four bytes of -1; no dimensions or coded block follow.
    if (im.kind == -1)
        return;
    for (int32_t v : {im.height, im.width, im.byteSize, im.value})
        Put32(out, static_cast<uint32_t>(v));
    Put16(out, im.a);
    Put16(out, im.b);
    // Coded writes the real length of the image, while byteSize above goes out as given, so a test
    // can make the two disagree.
    Coded(out, im.image);
}
} // namespace

std::string BuildAuxData(const AuxData& a)
{
    const int v = a.version;
    std::string o;
    Put32(o, static_cast<uint32_t>(v));
    for (const auto& row : a.rows)
        for (const std::string& s : row)
            Str(o, s);
    Put16(o, a.headersOn);
    if (v >= 2) {
        Put16(o, static_cast<int>(a.structure.size()));
        for (const auto& group : a.structure) {
            // The count leaves out the head item: a group of three items stores 2 and then writes
            // all three. The check for an empty group keeps size() - 1 from wrapping.
            Put16(o, static_cast<int>(group.empty() ? 0 : group.size() - 1));
            for (const AuxData::Item& item : group) {
                Put32(o, static_cast<uint32_t>(item.page));
                Put16(o, item.line);
                Put16(o, static_cast<int>(item.text.size()));
                o += item.text;
                // Unlike Str, an item's text ends in a zero byte that its length does not count:
                // "ab" is 02 00 61 62 00.
                o += '\0';
                Put16(o, item.kind);
            }
        }
    }
    if (v >= 3) {
        Put16(o, a.options);
        Str(o, a.title);
        Str(o, a.splash);
        Put32(o, static_cast<uint32_t>(a.date));
    }
    if (v >= 4)
        Put32(o, a.bodyCrc);
    if (v >= 5) {
        Str(o, a.volume);
        Str(o, a.docNote);
        Put32(o, static_cast<uint32_t>(a.value5));
        Put32(o, static_cast<uint32_t>(a.status));
        for (const std::string* s : {&a.witness, &a.interviewer, &a.deposer, &a.reporter, &a.company})
            Str(o, *s);
        Put16(o, a.value5b);
    }
    if (v >= 6) {
        // AuxData has no fields for this group, so it is always ten zero bytes: three 16-bit
        // lengths and one 32-bit length.
        Str(o, "");
        Str(o, "");
        Str(o, "");
        Long(o, "");
    }
    if (v >= 7) {
        o.append(reinterpret_cast<const char*>(a.guid), 16);
        Put16(o, static_cast<int>(a.signatures.size()));
        for (const AuxSignature& s : a.signatures) {
            Str(o, s.signerId);
            // The record ends after its empty id, yet it is included in the signature count above
            // and still gets its word in group 17.
            if (s.signerId.empty())
                continue;
            Str(o, s.signerNum);
            Str(o, s.signedBy);
            Str(o, s.notaryLoc);
            Str(o, s.signedFor);
            Long(o, s.data);
            // A fixed field of eight bytes without a length: longer input is cut and shorter input
            // is filled with zeros, so "abc" gets five zero bytes.
            o += s.eight.substr(0, 8) + std::string(8 - std::min<size_t>(8, s.eight.size()), '\0');
            Put16(o, s.a);
            Put16(o, s.b);
        }
        Put16(o, a.signatureValue);
        Put16(o, static_cast<int>(a.entries.size()));
        for (const AuxData::Entry& e : a.entries) {
            Put32(o, static_cast<uint32_t>(e.a));
            Put32(o, static_cast<uint32_t>(e.b));
            Str(o, e.text);
        }
        Long(o, a.block7);
        Str(o, a.plaintiff);
        Str(o, a.defendant);
        Str(o, a.caseNumber);
    }
    if (v >= 8) {
        for (const std::string* s : {&a.caseName, &a.firstName, &a.lastName, &a.expertType, &a.expertSubtype})
            Str(o, *s);
        Long(o, a.coverRtf);
        Str(o, a.coverFile);
        Long(o, a.errataRtf);
        Str(o, a.errataFile);
        for (const std::string* s : {&a.company2, &a.email, &a.fax, &a.phone, &a.homePage, &a.schedulingPage})
            Str(o, *s);
        // This count and the object count below take 32 bits, whereas the lists of group 7 are
        // counted in 16.
        Put32(o, static_cast<uint32_t>(a.textEntries.size()));
        for (const AuxData::TextEntry& e : a.textEntries) {
            Long(o, e.block);
            Put32(o, static_cast<uint32_t>(e.number));
            Long(o, e.text);
        }
    }
    if (v >= 9) {
        Str(o, a.jobNumber);
        Put32(o, static_cast<uint32_t>(a.objects.size()));
        for (const AuxObject& obj : a.objects) {
            // Coded does not fit here because kind and number stand between the two sizes and the
            // stream.
            const std::string coded = Lh5(obj.data);
            Put32(o, static_cast<uint32_t>(obj.data.size()));
            Put32(o, static_cast<uint32_t>(coded.size()));
            Put32(o, static_cast<uint32_t>(obj.kind));
            Put32(o, static_cast<uint32_t>(obj.number));
            o += coded;
        }
    }
    if (v >= 10) {
        Put32(o, static_cast<uint32_t>(a.pictureKind));
        if (a.pictureKind != -1) {
            // B is stored ahead of A; the order of this list is the stored order.
            for (int32_t x : {a.pictureB, a.pictureA, a.pictureType, a.pictureSize})
                Put32(o, static_cast<uint32_t>(x));
            Coded(o, a.picture);
        }
    }
    if (v >= 11)
        Str(o, a.group11);
    // An exact match, not a threshold: version 12 holds one image without a count, followed by
    // three page numbers. From 13 on a counted list takes its place and the page numbers are gone.
    // With no image given, a default record of kind -1 is written.
    if (v == 12) {
        Image(o, a.images.empty() ? AuxImage() : a.images[0]);
        Put32(o, static_cast<uint32_t>(a.pageCount));
        Put32(o, static_cast<uint32_t>(a.firstPage));
        Put32(o, static_cast<uint32_t>(a.lastPage));
    }
    if (v >= 13) {
        Put16(o, static_cast<int>(a.images.size()));
        for (const AuxImage& im : a.images)
            Image(o, im);
    }
    if (v >= 14) {
        // No count is written here; the blocks match the images of group 13 by position.
        for (const AuxImage& im : a.images) {
            // Writing the two zeros directly makes the coded length 0 whatever Lh5 yields for
            // empty input.
            if (im.source.empty()) {
                Put32(o, 0);
                Put32(o, 0);
            } else
                Coded(o, im.source);
        }
    }
    if (v >= 15) {
        Str(o, a.emailFile);
        o.append(reinterpret_cast<const char*>(a.themeGuid), 16);
        o.append(reinterpret_cast<const char*>(a.themeGuid2), 16);
        Str(o, a.themeName);
        // Appended without count or length, so the caller must supply complete records.
        o += a.themePrintSetups;
    }
    if (v >= 16)
        Put32(o, static_cast<uint32_t>(a.value16));
    if (v >= 17)
        for (const AuxSignature& s : a.signatures)
            Put16(o, s.extra);
    if (v >= 18)
        o += a.printSetupExtensions;
    if (v >= 19)
        Put32(o, static_cast<uint32_t>(a.version19));
    if (v >= 20)
        Put32(o, a.earlierCrc);
    if (v >= 21) {
        Str(o, a.group21a);
        Str(o, a.group21b);
    }
    if (v >= 22) {
        Long(o, a.certificateRtf);
        Str(o, a.certificateFile);
        o += a.certificatePrintSetup;
    }
    return o;
}

} // namespace txtest
