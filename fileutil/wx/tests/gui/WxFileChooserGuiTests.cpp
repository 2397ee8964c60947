// The file chooser on a private X server, answered with real keys (XTest).
#include "fileutil/files/ChooserFolder.h"
#include "fileutil/wx/WxFileChooser.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtk/gtk.h>

#include <fstream>

namespace {

// Two pairs: index 0 is CSV and index 1 is HTML, as ChooseFilter counts them.
constexpr const char* kFilter = "CSV File (*.csv)|*.csv|HTML File (*.html)|*.html||";

// The modifier goes down before the key and up after it, as a hand would do it. The flush sends
// the events out, since nothing here waits for a reply that would.
void Key(Display* display, KeySym symbol, KeySym modifier = NoSymbol)
{
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), False, 0);
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, 0);
    XFlush(display);
}

void Type(Display* display, const std::string& text)
{
    // Works for characters that are their own keysym name, such as lower-case letters and digits.
    // Punctuation has longer names ("." is "period"), and Shift is not pressed for capitals.
    for (const char c : text)
        Key(display, XStringToKeysym(std::string(1, c).c_str()));
}

// Asks the filter itself instead of reading the dialog's file list. Both names are supplied and
// flagged, so the answer does not depend on which one the filter looks at.
bool Shows(GtkFileFilter* filter, const char* name)
{
    GtkFileFilterInfo info{};
    info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_FILENAME);
    info.display_name = name;
    info.filename = name;
    return gtk_file_filter_filter(filter, &info);
}

std::string CurrentName(GtkFileChooser* chooser)
{
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    std::string text = name ? name : "";
    g_free(name);
    return text;
}

// Setting the filter emits notify::filter, so the chooser's OnFilterChosen has renamed the file by
// the time this returns. The list is the caller's to free, but the filters in it still belong to
// the chooser.
void ChooseFilter(GtkFileChooser* chooser, int index)
{
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(g_slist_nth_data(filters, index)));
    g_slist_free(filters);
}

// Runs one save from start to finish: the start folder and name, the filter's matching, the switch
// of extension, and a name typed and confirmed by key. It then checks that the folder carries over
// to the next chooser.
TEST(WxFileChooserGui, MatchesBothCasesTakesTheFiltersExtensionAndStartsWhereTold)
{
    TempHome home;
    guitest::WxSession wx;
    ASSERT_TRUE(wx.Ok()) << "Xvfb or the toolkit did not start";
    const std::string folder = home.File("exports");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/users.CSV") << "Version,9.1\n";
    // Clears the remembered folder, so that the later LastFolder check can only be met by what
    // this test's chooser notes.
    ChooserFolder::Forget();

    std::string chosen, shownFolder, startName, afterHtml, afterCsv;
    bool upperShown = false, lowerShown = false, htmlHidden = false;
    {
        CWxFileChooser dialog(nullptr, "Export User List File", folder + "/report", kFilter,
                              wxFD_SAVE | wxFD_OVERWRITE_PROMPT, "CSV");
        // Set up before ShowModal, which does not return until the dialog is answered. The lambda
        // only records what it sees in the outer variables; the checks follow once the dialog has
        // closed.
        guitest::WhenModal([&] {
            guitest::Settle(400);
            GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
            gchar* current = gtk_file_chooser_get_current_folder(chooser);
            shownFolder = current ? current : "";
            g_free(current);
            startName = CurrentName(chooser);
            GtkFileFilter* csv = gtk_file_chooser_get_filter(chooser);
            upperShown = Shows(csv, "users.CSV");
            lowerShown = Shows(csv, "users.csv");
            htmlHidden = !Shows(csv, "users.html");
            ChooseFilter(chooser, 1);
            // Read at once, with no settling, because the rename happens within the filter change.
            afterHtml = CurrentName(chooser);
            ChooseFilter(chooser, 0);
            afterCsv = CurrentName(chooser);
            guitest::Settle(200);
            // The toolkit's dialog has no size of its own for wx: the screen around it is saved.
            wxFrame screen(nullptr, wxID_ANY, "", wxPoint(0, 0), wxSize(1280, 1024));
            guitest::SaveScreenshot(&screen, TAVREL_TEST_ARTIFACTS, "file-chooser-save");
            // The person types a new name without an extension and presses Enter.
            Display* display = XOpenDisplay(nullptr);
            // Ctrl+A selects the whole start name, so the typing replaces "report.csv" instead of
            // adding to it.
            Key(display, XK_a, XK_Control_L);
            Type(display, "list");
            // Passes through the chooser's own key handler, which accepts the dialog and repeats
            // that answer every 300 ms while the chooser stays up with the same name.
            Key(display, XK_Return);
            XCloseDisplay(display);
        });
        ASSERT_EQ(wxID_OK, dialog.ShowModal());
        // ChosenPath also notes the folder, which the LastFolder check below relies on.
        chosen = dialog.ChosenPath();
    }
    EXPECT_EQ(folder, shownFolder);
    EXPECT_EQ("report.csv", startName) << "the start name shows the filter's extension, not its pattern";
    EXPECT_TRUE(upperShown) << "users.CSV is hidden by *.csv";
    EXPECT_TRUE(lowerShown);
    EXPECT_TRUE(htmlHidden);
    EXPECT_EQ("report.html", afterHtml);
    EXPECT_EQ("report.csv", afterCsv);
    // "list" was typed bare; the extension comes from pair 0, which was chosen again before the
    // typing.
    EXPECT_EQ(folder + "/list.csv", chosen);

    // The next chooser without a folder of its own starts where this one ended.
    EXPECT_EQ(folder, ChooserFolder::LastFolder());
    // This start path names no folder on this system, so the remembered one is expected in its
    // place. The dialog is built but not shown, as its directory is already set by then.
    CWxFileChooser next(nullptr, "Open", "C:\\", kFilter, wxFD_OPEN);
    EXPECT_EQ(folder, next.GetDirectory().utf8_string());
}

} // namespace
