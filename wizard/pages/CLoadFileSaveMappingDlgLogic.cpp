/*
 * Strips blanks and tabs from both ends of the entered name, then either stores the trimmed text
 * and accepts, or shows the refusal and leaves the text as typed.
 */
#include "wizard/pages/CLoadFileSaveMappingDlgLogic.h"

#include "wizard/sheet/WizardStrings.h"

#include "fileutil/progress/IUIServices.h"

bool CLoadFileSaveMappingDlgLogic::OnSave()
{
    const size_t begin = m_strName.find_first_not_of(" \t");
    const size_t end = m_strName.find_last_not_of(" \t");
    const std::string trimmed = begin == std::string::npos ? std::string() : m_strName.substr(begin, end - begin + 1);
    if (trimmed.empty() || trimmed.find('\\') != std::string::npos) {
        WizardStrings::Tell(kRefusal, XMB_ICONEXCLAMATION);
        return false;
    }
    m_strName = trimmed;
    return true;
}
