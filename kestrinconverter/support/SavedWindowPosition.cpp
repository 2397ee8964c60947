/*
 * Keeps window positions in an ini file and works out where a window goes when it is shown again.
 * SaveWindowPosition writes the left and top edges under keys made from the window's name;
 * RestoreWindowPosition reads them back, and PlacedEdge settles each edge on its own.
 * ShrinkProgressLayout is separate arithmetic for a dialog without its button or second line.
 */
#include "kestrinconverter/support/SavedWindowPosition.h"

#include "foundation/settings/LIniFile.h"
#include "platform/win/TavrelHome.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace KestrinConv {

namespace {

// On a screen of 1000 with a window of 400, a stored 600 stays, 700 becomes 597, and -5 or nothing
// stored gives the centred 300.
int PlacedEdge(int screen, int window, std::optional<int> stored)
{
    const int centred = (screen - window) / 2;
    int edge = stored && *stored >= 0 ? *stored : centred;
    if (edge > screen - window)
        edge = screen - window - 3;
    return edge;
}

} // namespace

SWindowPoint RestoredWindowOrigin(int screenWidth, int screenHeight, int windowWidth, int windowHeight,
                                  std::optional<int> storedLeft, std::optional<int> storedTop)
{
    return {PlacedEdge(screenWidth, windowWidth, storedLeft), PlacedEdge(screenHeight, windowHeight, storedTop)};
}

SProgressLayout ShrinkProgressLayout(const SWindowRect& dialog, const SWindowRect& cancel, const SWindowRect& bar,
                                     const SWindowRect& line2, int barClientTop, bool showCancel, bool oneStatusLine)
{
    SProgressLayout layout{dialog.Height(), barClientTop};
    // With the cancel bottom at 190 and the bar bottom at 150, a height of 200 becomes 160.
    if (!showCancel)
        layout.dialogHeight -= cancel.bottom - bar.bottom;
    if (oneStatusLine) {
        // The gap above the bar and the second line's own height.
        const int shift = std::abs(bar.top - line2.bottom) + std::abs(line2.top - line2.bottom);
        layout.barClientTop -= shift;
        layout.dialogHeight -= shift;
    }
    return layout;
}

CConverterProfile::CConverterProfile() : m_path(TavrelHome() + "/KestrinConverter.ini") {}

std::optional<int> CConverterProfile::GetInt(const char* section, const char* entry) const
{
    // Opened afresh on each call, so values saved since the last one are seen.
    QVFC::LIniFile file(m_path.c_str(), false);
    const QVFC::LString text = file.GetString(section, entry, "");
    if (text.empty())
        return std::nullopt;
    // As the profile read a number: its leading digits, none when there are none.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // "12px" reads as 12, "px" as nothing, and a number too large for int as nothing rather than
    // cut.
    if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

bool CConverterProfile::WriteInt(const char* section, const char* entry, int value)
{
    try {
        QVFC::LIniFile file(m_path.c_str(), false);
        QVFC::LIniSection* found = file.FindSection(section);
        if (!found)
            found = file.AddSection(section);
        if (!found || !found->SetInt(entry, value))
            return false;
        file.Save();
        return true;
    } catch (...) {
        return false; // the file could not be written (LFileException)
    }
}

bool RestoreWindowPosition(IPositionedWindow& window, const char* name, const CConverterProfile& profile)
{
    const SWindowRect rect = window.GetScreenRect();
    int screenWidth = 0, screenHeight = 0;
    if (!window.GetScreenSize(screenWidth, screenHeight))
        return false;
    // "Main" gives "MainLeft" and "MainTop"; a null name gives plain "Left" and "Top".
    const std::string key = name ? name : "";
    const SWindowPoint origin =
        RestoredWindowOrigin(screenWidth, screenHeight, rect.Width(), rect.Height(),
                             profile.GetInt(kWindowPositionsSection, (key + "Left").c_str()),
                             profile.GetInt(kWindowPositionsSection, (key + "Top").c_str()));
    window.MoveTo(origin.x, origin.y);
    return true;
}

bool SaveWindowPosition(const IPositionedWindow& window, const char* name, CConverterProfile profile)
{
    const SWindowRect rect = window.GetScreenRect();
    const std::string key = name ? name : "";
    // The left edge is saved before the top is tried, so false can leave a new left beside the old
    // top.
    return profile.WriteInt(kWindowPositionsSection, (key + "Left").c_str(), rect.left) &&
           profile.WriteInt(kWindowPositionsSection, (key + "Top").c_str(), rect.top);
}

} // namespace KestrinConv
