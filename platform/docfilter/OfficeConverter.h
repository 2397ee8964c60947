#pragma once
// Office files (word-processing, spreadsheet and presentation; binary and XML) converted to PDF
// by the no-GUI office suite in a process of its own, so that its crashes stay out of ours:
// soffice started from an argv (never a shell) with a private profile and output folder, input
// from /dev/null, no descriptor of ours, in a process group of its own that ends with us. A
// conversion past its time limit has its group killed and answers 27; the private folder is
// removed in any case. Without the suite the formats answer 4, with one line on standard error
// naming the missing converter.
#include <cstdint>
#include <string>
#include <string_view>

namespace docfilter {

constexpr uint32_t kDefaultOfficeTimeoutSeconds = 120;

// The suite's program: the first "soffice" on PATH that can be run; empty when there is none.
std::string FindOfficeConverter();

// Converts the bytes, named with the extension ("doc", "xlsx", ...), into PDF bytes.
uint32_t ConvertOfficeToPdf(std::string_view bytes, const std::string& extension,
                            uint32_t timeoutSeconds, std::string& pdf);

}  // namespace docfilter
