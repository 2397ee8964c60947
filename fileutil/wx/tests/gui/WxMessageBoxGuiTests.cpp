// The file layer's message box over the toolkit on a private X server: shown with its text and
// caption from the user-interface thread and from a worker, each answered with a real key
// (XTest), and the function it replaced back once it goes.
#include "fileutil/files/XMessageBox.h"
#include "fileutil/wx/WxMessageBox.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtk/gtk.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The boxes seen on the screen, each answered once with Return (its default button) when mapped.
struct SSeen {
    std::vector<std::string> texts, titles;
    std::string screenshot;
};

GtkWidget* ShownMessageDialog()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            found = GTK_WIDGET(w->data);
    g_list_free(windows);
    return found;
}

gboolean AnswerBox(gpointer data)
{
    auto* seen = static_cast<SSeen*>(data);
    GtkWidget* dialog = ShownMessageDialog();
    if (!dialog || g_object_get_data(G_OBJECT(dialog), "answered"))
        return G_SOURCE_CONTINUE;
    g_object_set_data(G_OBJECT(dialog), "answered", dialog);
    gchar* text = nullptr;
    g_object_get(dialog, "text", &text, nullptr);
    seen->texts.emplace_back(text ? text : "");
    g_free(text);
    seen->titles.emplace_back(gtk_window_get_title(GTK_WINDOW(dialog)) ? gtk_window_get_title(GTK_WINDOW(dialog)) : "");
    if (seen->screenshot.empty()) {
        gint x = 0, y = 0, width = 0, height = 0;
        gtk_window_get_position(GTK_WINDOW(dialog), &x, &y);
        gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
        seen->screenshot = guitest::SaveScreenArea(wxRect(x - 10, y - 40, width + 20, height + 50),
                                                   TAVREL_TEST_ARTIFACTS, "file-layer-message-box");
    }
    Display* display = XOpenDisplay(nullptr);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Return), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Return), False, 0);
    XFlush(display);
    XCloseDisplay(display);
    return G_SOURCE_CONTINUE;
}

TEST(WxMessageBoxGui, ShowsTheFileLayersTextsFromAnyThreadWhileInstalled)
{
    TempHome home;
    guitest::WxSession wx;
    ASSERT_TRUE(wx.Ok()) << "Xvfb or the toolkit did not start";
    wxTheApp->SetAppDisplayName("Tavrel Test");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(40, 40), wxSize(500, 400));
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    guitest::Settle(300);

    std::vector<std::string> logged;
    XSetMessageBoxFn([&](const std::string& text, const std::string&, unsigned) {
        logged.push_back(text);
        return XID_CANCEL;
    });
    SSeen seen;
    {
        const CWxMessageBoxes boxes;
        const guint answering = g_timeout_add(200, &AnswerBox, &seen);

        // On the user-interface thread: shown with its caption, answered by its default button.
        EXPECT_EQ(XID_OK, XMessageBox("The printer refused the job.", "Printing", XMB_OK | XMB_ICONERROR));
        // A question from a worker waits for the person's answer on the user-interface thread.
        std::atomic<int> answer{0};
        std::thread asking([&] { answer = XMessageBox("Create the folder?", std::string(), XMB_YESNO | XMB_ICONQUESTION); });
        ASSERT_TRUE(guitest::WaitFor([&] { return answer != 0; }, 30)) << "the worker's question was never answered";
        asking.join();
        EXPECT_EQ(XID_YES, answer.load());
        // A box with OK alone from a worker answers at once, and is shown all the same.
        std::thread telling([&] { answer = XMessageBox("Folder not found.", "Files", XMB_OK | XMB_ICONEXCLAMATION); });
        telling.join();
        EXPECT_EQ(XID_OK, answer.load());
        EXPECT_TRUE(guitest::WaitFor([&] { return seen.texts.size() == 3; }, 30));
        g_source_remove(answering);
    }
    EXPECT_EQ((std::vector<std::string>{"The printer refused the job.", "Create the folder?", "Folder not found."}),
              seen.texts);
    EXPECT_EQ((std::vector<std::string>{"Printing", "Tavrel Test", "Files"}), seen.titles);
    EXPECT_TRUE(logged.empty());
    EXPECT_FALSE(seen.screenshot.empty());

    // Gone, it gives the file layer back the function it replaced.
    EXPECT_EQ(XID_CANCEL, XMessageBox("After", "", XMB_OKCANCEL));
    EXPECT_EQ(std::vector<std::string>{"After"}, logged);
    XSetMessageBoxFn(nullptr);
    frame->Destroy();
    guitest::Settle();
}

} // namespace
