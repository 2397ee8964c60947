#pragma once
// The file type of a document: its signature first, then its file name's extension, then a look
// at its bytes. Each type is one format number of the range of the kind it behaves as.
#include <cstdint>
#include <string>
#include <string_view>

namespace docfilter {

enum class FileKind { Unknown, PlainText, Html, Rtf, Pdf, Mail, Office };

struct FileType {
    FileKind kind;
    uint32_t formatId;
    const char* name;       // document@type of the exports
    const char* extension;  // the name an office file is converted under
};

// extension with or without its dot, any letter case; empty for input without a name.
FileType SniffFileType(std::string_view head, std::string_view extension);

}  // namespace docfilter
