#pragma once
// E-mail (RFC 822 and MIME) through GMime: the header fields as the e-mail stretch, one paragraph
// a field (From, To, CC, Subject, the sending time, importance and sensitivity), then the bodies
// (of alternative bodies one: the plain text, else the HTML), then each attachment: a paragraph
// with its name holding the attachment read as a nested document, to kMaxMailDepth messages and
// parts deep. Dates are given in UTC, or in local time when asked.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/docfilter/FilterDocument.h"

namespace docfilter {

constexpr int kMaxMailDepth = 8;
constexpr size_t kMaxMailPartBytes = 64u << 20;

// Reads an attachment's bytes (its file name for the type) into the document; answers a
// result code, the attachment then left out.
using NestedReader =
    std::function<uint32_t(std::string_view bytes, std::string_view name, FilterDocument& out, int depth)>;

uint32_t ReadMail(std::string_view bytes, bool localTime, int depth, const NestedReader& nested,
                  FilterDocument& document);

// Whether the head of a file is an e-mail's header: a known field name on the first line.
bool LooksLikeMail(std::string_view head);

}  // namespace docfilter
