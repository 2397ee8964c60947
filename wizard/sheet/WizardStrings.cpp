/*
 * Loads the wizard's texts by number, fills in one value and shows a text to the person.
 */
#include "wizard/sheet/WizardStrings.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/resources/Resources.h"

namespace WizardStrings {

std::string Load(unsigned id)
{
    std::string text;
    LoadResourceString(id, text);
    return text;
}

// Replaces the first "%s" only; the value is not scanned again, and a format without one returns
// unchanged.
std::string Fill(const std::string& format, const std::string& value)
{
    std::string out = format;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

void Tell(const std::string& text, unsigned flags)
{
    // Without installed services nothing is shown.
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, flags, 0);
}

} // namespace WizardStrings
