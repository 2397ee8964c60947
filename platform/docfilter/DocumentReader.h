#pragma once
// Reads a document of a known type into paragraphs, by the reader of its kind; e-mail
// attachments are read through here again, a level deeper.
#include <cstdint>
#include <string_view>

#include "platform/docfilter/FileType.h"
#include "platform/docfilter/FilterDocument.h"
#include "platform/docfilter/OfficeConverter.h"

namespace docfilter {

struct ReadOptions {
    uint32_t charset = 0;
    bool localTime = false;
    uint32_t convertSeconds = kDefaultOfficeTimeoutSeconds;
};

uint32_t ReadDocument(std::string_view bytes, const FileType& type, const ReadOptions& options,
                      int depth, FilterDocument& document);

}  // namespace docfilter
