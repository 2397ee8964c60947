// The question before cases go to a folder on no network share, as the toolkit's own message box
// shows it under a window manager: the example share stays whole on one line, Yes is clicked
// with the pointer and No is the Return key, and the folder accepted is not asked about again.
#include "qvadmin/cases/ShareQuestion.h"
#include "qvadmin/wx/base/CAdminUIServices.h"

#include "fileutil/files/XMessageBox.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"
#include "wizard/wx/tests/gui/XDriver.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

constexpr const char* kExample = "\\\\MyServer\\MyCases";

// What the box showed, and how it was answered.
struct SShownBox {
    std::function<void(GtkWidget* dialog)> answer;
    int tries = 0;
    bool seen = false, exampleOnOneLine = false, exampleFound = false;
    std::string screenshot, shotName;
};

GtkWidget* ShownMessageBox()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_WIDGET(w->data);
    g_list_free(windows);
    return found;
}

// Whether the label shows the example, and on one line of its layout.
void LookForExample(GtkWidget* widget, SShownBox& shown)
{
    if (GTK_IS_LABEL(widget)) {
        // As the box shows it: with word joiners between its characters.
        const std::string example = MessageBoxDisplayText(kExample);
        const std::string text = gtk_label_get_text(GTK_LABEL(widget));
        const size_t at = text.find(example);
        if (at == std::string::npos)
            return;
        shown.exampleFound = true;
        PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(widget));
        int first = -1, last = -2, x = 0;
        pango_layout_index_to_line_x(layout, static_cast<int>(at), FALSE, &first, &x);
        pango_layout_index_to_line_x(layout, static_cast<int>(at + example.size() - 1), FALSE, &last, &x);
        shown.exampleOnOneLine = first == last;
        return;
    }
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next)
            LookForExample(GTK_WIDGET(c->data), shown);
        g_list_free(children);
    }
}

gboolean AnswerBox(gpointer data)
{
    auto* shown = static_cast<SShownBox*>(data);
    GtkWidget* dialog = ShownMessageBox();
    if (!dialog)
        return ++shown->tries < 200 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    if (++shown->tries < 5)
        return G_SOURCE_CONTINUE; // mapped and drawn first
    shown->seen = true;
    LookForExample(dialog, *shown);
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(dialog), &x, &y);
    shown->screenshot = guitest::SaveScreenArea(
        wxRect(x, y, gtk_widget_get_allocated_width(dialog), gtk_widget_get_allocated_height(dialog)), kArtifacts,
        shown->shotName);
    shown->answer(dialog);
    return G_SOURCE_REMOVE;
}

class ShareQuestionGui : public AdminFrameTest<CAdminUIServices> {
protected:
    void SetUp() override
    {
        AdminFrameTest::SetUp();
        ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
        ForgetFoldersAcceptedOffShare();
    }
    // Asks about the folder with the box answered as given; answers the button.
    int Ask(const std::string& folder, SShownBox& shown)
    {
        const guint source = g_timeout_add(50, AnswerBox, &shown);
        const int answer = AskAboutFolderOffShare(folder);
        guitest::Settle(200);
        if (!shown.seen && shown.tries < 200)
            g_source_remove(source);
        return answer;
    }
};

} // namespace

TEST_F(ShareQuestionGui, TheBoxKeepsTheShareOnOneLineAndAnAcceptedFolderIsNotAskedAgain)
{
    const std::string cases = m_home.File("cases"), other = m_home.File("other");
    // Yes with the pointer.
    SShownBox first;
    first.shotName = "share-question";
    first.answer = [](GtkWidget* dialog) {
        GtkWidget* yes = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
        ASSERT_TRUE(yes);
        gint left = 0, top = 0, inX = 0, inY = 0;
        gdk_window_get_origin(gtk_widget_get_window(dialog), &left, &top);
        gtk_widget_translate_coordinates(yes, dialog, gtk_widget_get_allocated_width(yes) / 2,
                                         gtk_widget_get_allocated_height(yes) / 2, &inX, &inY);
        xdriver::Xdo("mousemove " + std::to_string(left + inX + 1) + " " + std::to_string(top + inY + 1) +
                     " mousemove --sync " + std::to_string(left + inX) + " " + std::to_string(top + inY) + " click 1");
    };
    EXPECT_EQ(Ask(cases, first), XID_YES);
    ASSERT_TRUE(first.seen) << "no box came";
    EXPECT_FALSE(first.screenshot.empty());
    EXPECT_TRUE(first.exampleFound);
    EXPECT_TRUE(first.exampleOnOneLine) << "the example share is cut across lines";

    // The same folder again, however written: no box.
    for (const std::string& again : {cases, cases + "/"}) {
        SShownBox none;
        none.answer = [](GtkWidget*) { xdriver::Key("Escape"); };
        EXPECT_EQ(Ask(again, none), XID_YES) << again;
        EXPECT_FALSE(none.seen) << again;
    }

    // Another folder: the box again, and Return takes its default, No; a No is asked again.
    for (int round = 0; round < 2; ++round) {
        SShownBox refused;
        refused.shotName = "share-question-other";
        refused.answer = [](GtkWidget*) { xdriver::Key("Return"); };
        EXPECT_EQ(Ask(other, refused), XID_NO);
        EXPECT_TRUE(refused.seen);
    }
}
