#pragma once
// Dialogs of the converter library that reopen where the person left them: the position a
// dialog is restored to (centred the first time, kept inside the screen), the arithmetic that
// shrinks the progress dialog around what it hides, and the entries "<name>Left" and "<name>Top"
// of the section "Window Positions" in the library's private profile. On Windows the library's
// application object had no registry key, so the framework kept its profile in an INI file named
// after the library; here that file is "KestrinConverter.ini" in the system's folder
// ($TAVREL_HOME). No window toolkit is used here: the dialogs give their rectangles through
// IPositionedWindow.
#include <optional>
#include <string>

namespace KestrinConv {

struct SWindowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
struct SWindowPoint {
    int x = 0, y = 0;
    bool operator==(const SWindowPoint&) const = default;
};

// Where a window of the given size opens on a screen: the stored edge, or the centre (integer
// division) when none is stored or the stored one is negative; an edge past the room left for
// the window goes 3 pixels short of the screen's edge, one exactly at the limit stays.
SWindowPoint RestoredWindowOrigin(int screenWidth, int screenHeight, int windowWidth, int windowHeight,
                                  std::optional<int> storedLeft, std::optional<int> storedTop);

// The progress dialog without its Cancel button and, with one status line, without the second
// line: its new height and the bar's new top (client coordinates). Rectangles are the window
// rectangles on the screen; the bar's client top is given beside them.
struct SProgressLayout {
    int dialogHeight = 0;
    int barClientTop = 0;
    bool operator==(const SProgressLayout&) const = default;
};
SProgressLayout ShrinkProgressLayout(const SWindowRect& dialog, const SWindowRect& cancel, const SWindowRect& bar,
                                     const SWindowRect& line2, int barClientTop, bool showCancel, bool oneStatusLine);

// The library's private profile: whole-number entries of a section.
class CConverterProfile {
public:
    // "KestrinConverter.ini" in $TAVREL_HOME.
    CConverterProfile();
    explicit CConverterProfile(std::string path) : m_path(std::move(path)) {}
    // The entry's value, none when it is missing or holds no number.
    std::optional<int> GetInt(const char* section, const char* entry) const;
    // False when the file cannot be written.
    bool WriteInt(const char* section, const char* entry, int value);
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

// A dialog as its position is kept: its window rectangle on the screen, the size of the screen,
// and a move that keeps size and Z order and does not activate it.
class IPositionedWindow {
public:
    virtual ~IPositionedWindow() = default;
    virtual SWindowRect GetScreenRect() const = 0;
    // False when the display cannot be asked.
    virtual bool GetScreenSize(int& width, int& height) const = 0;
    virtual void MoveTo(int x, int y) = 0;
};

// Moves the window to its stored (or centred) position; false, the window where it is, when
// the screen cannot be asked.
bool RestoreWindowPosition(IPositionedWindow& window, const char* name, const CConverterProfile& profile = {});
// Stores the left edge and, when that was written, the top edge; the last write's answer.
bool SaveWindowPosition(const IPositionedWindow& window, const char* name, CConverterProfile profile = {});

constexpr const char* kWindowPositionsSection = "Window Positions";

} // namespace KestrinConv
