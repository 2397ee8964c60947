#pragma once
// The wizard library's own strings (wizard/res/STRINGTABLE) and printf-style filling.
#include <string>

namespace WizardStrings {
enum : unsigned { kRefusedExtensions = 4010, kRemoveOcrQuestion = 4011, kFileEmptyOrLocked = 4012,
                  kKeyFactsTitle = 4074, kKeyFactsSubtitle = 4075 };
// The string, or empty when the table lacks it.
std::string Load(unsigned id);
// The format with its one "%s" (or "%d"-free text) filled by the value.
std::string Fill(const std::string& format, const std::string& value);
// Shows the text in a message box (OK) through the user-interface services.
void Tell(const std::string& text, unsigned flags = 0);
} // namespace WizardStrings
