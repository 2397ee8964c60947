/*
 * Takes pictures of the screen for the window tests by asking the X server itself, over a
 * connection of its own, so the result shows what the server holds and not what the toolkit
 * believes it drew. The window form lets the window settle and passes its screen rectangle to the
 * area form, which clips, reads, converts and saves. Each failure along the way gives an empty
 * path.
 */
#include "fileutil/wx/tests/support/GuiTestSupport.h"

#include <wx/image.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>

namespace guitest {

std::string SaveScreenshot(wxWindow* window, const std::string& dir, const std::string& name)
{
    if (!window)
        return {};
    Settle();
    return SaveScreenArea(window->GetScreenRect(), dir, name);
}

std::string SaveScreenArea(wxRect rect, const std::string& dir, const std::string& name)
{
    const char* displayName = getenv("DISPLAY");
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(displayName), XCloseDisplay);
    if (!display)
        return {};
    const int screen = DefaultScreen(display.get());
    // XGetImage fails with an X error when the area leaves the screen, so it is clipped first: x =
    // -10 with width 100 becomes x = 0 with width 90.
    rect.Intersect(wxRect(0, 0, DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen)));
    if (rect.IsEmpty())
        return {};
    // The root window's image holds what its children show (same depth, nothing on top).
    auto destroy = [](XImage* image) { XDestroyImage(image); };
    std::unique_ptr<XImage, decltype(destroy)> shot(XGetImage(display.get(), RootWindow(display.get(), screen), rect.x,
                                                             rect.y, static_cast<unsigned>(rect.width),
                                                             static_cast<unsigned>(rect.height), AllPlanes, ZPixmap),
                                                   destroy);
    if (!shot)
        return {};
    wxImage image(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            // The shifts take red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7,
            // which fits the 24-bit screen PrivateXServer asks for.
            const unsigned long pixel = XGetPixel(shot.get(), x, y);
            image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + "/" + name + ".png";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        return {};
    std::printf("screenshot: %s\n", path.c_str());
    return path;
}

} // namespace guitest
