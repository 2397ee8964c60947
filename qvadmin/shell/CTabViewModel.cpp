/*
 * Keeps the tab labels in order together with the index of the shown tab, which is -1 while none
 * is shown.
 */
#include "qvadmin/shell/CTabViewModel.h"

std::string CTabViewModel::CutLabel(const std::string& label)
{
    // 31 characters and the terminating zero filled the field on Windows.
    constexpr size_t kMaxChars = 31;
    size_t chars = 0, i = 0;
    while (i < label.size() && chars < kMaxChars) {
        const unsigned char c = static_cast<unsigned char>(label[i]);
        // The lead byte tells how long the sequence is, and a byte that cannot lead counts as one
        // character. Forty two-byte letters are cut to 31, which is 62 bytes.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > label.size())
            len = label.size() - i;
        i += len;
        ++chars;
    }
    return label.substr(0, i);
}

int CTabViewModel::Add(const std::string& label)
{
    m_labels.push_back(CutLabel(label));
    return Count() - 1;
}

bool CTabViewModel::Activate(int index)
{
    if (index < 0 || index >= Count() || index == m_active)
        return false;
    m_active = index;
    return true;
}

// With tab 2 shown, removing 0 makes the shown index 1, and removing 2 leaves none shown.
bool CTabViewModel::Remove(int index)
{
    if (index < 0 || index >= Count())
        return false;
    m_labels.erase(m_labels.begin() + index);
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
    return true;
}
