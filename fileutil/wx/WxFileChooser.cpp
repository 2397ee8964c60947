#include "fileutil/wx/WxFileChooser.h"

#include "fileutil/files/ChooserFolder.h"
#include "fileutil/files/FileFilter.h"

#include <gtk/gtk.h>

namespace {

wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The toolkit's chooser tells of another filter through its "filter" property.
void FilterChanged(GObject*, GParamSpec*, gpointer chooser)
{
    static_cast<CWxFileChooser*>(chooser)->OnFilterChosen();
}

// Return in the name field saves as a click on Save does, the chooser's own checks (a folder
// typed, the overwrite question) running on that answer. While the chooser still loads a folder
// it had not shown before, the toolkit drops that answer (the first Return of a program's first
// save there did nothing): it is given again while the chooser stays up and active with the same
// name, until it is taken or the person does something else. Return in the new-folder box or the
// search box stays theirs.
struct SPendingSave {
    GtkWidget* dialog;
    std::string name;
    int tries = 0;
};

gboolean RepeatSave(gpointer data)
{
    auto* pending = static_cast<SPendingSave*>(data);
    GtkWidget* dialog = pending->dialog;
    const bool waiting = dialog && gtk_widget_get_visible(dialog) && gtk_window_is_active(GTK_WINDOW(dialog)) &&
                         ++pending->tries <= 20;
    gchar* name = waiting ? gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog)) : nullptr;
    const bool same = name && pending->name == name;
    g_free(name);
    if (!same) {
        if (dialog)
            g_object_remove_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&pending->dialog));
        delete pending;
        return G_SOURCE_REMOVE;
    }
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return G_SOURCE_CONTINUE;
}

gboolean NameFieldKey(GtkWidget* dialog, GdkEventKey* event, gpointer)
{
    if ((event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter) ||
        (event->state & gtk_accelerator_get_default_mod_mask()) != 0 || !GTK_IS_DIALOG(dialog))
        return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
    if (!focus || !GTK_IS_ENTRY(focus) || GTK_IS_SEARCH_ENTRY(focus) || gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER))
        return FALSE;
    gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
    if (name && *name) {
        auto* pending = new SPendingSave{dialog, name};
        g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&pending->dialog));
        g_timeout_add(300, &RepeatSave, pending);
    }
    g_free(name);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return TRUE;
}

} // namespace

CWxFileChooser::CWxFileChooser(wxWindow* parent, const std::string& title, const std::string& startPath,
                               const std::string& filter, long style, const std::string& fallbackExtension)
    : wxFileDialog(parent, W(title), W(ChooserFolder::StartFolder(startPath)), W(ChooserFolder::StartName(startPath)),
                   W(FileFilter::ForToolkit(filter)), style),
      m_filter(filter), m_fallback(fallbackExtension)
{
    if ((style & wxFD_SAVE) && GTK_IS_FILE_CHOOSER(GetHandle())) {
        m_signal = g_signal_connect(GetHandle(), "notify::filter", G_CALLBACK(FilterChanged), this);
        m_keySignal = g_signal_connect(GetHandle(), "key-press-event", G_CALLBACK(NameFieldKey), nullptr);
        // The toolkit gave the start name the first filter's pattern as its extension.
        Rename(&FileFilter::PlainName);
    }
}

CWxFileChooser::~CWxFileChooser()
{
    for (const unsigned long signal : {m_signal, m_keySignal})
        if (signal && G_IS_OBJECT(GetHandle()))
            g_signal_handler_disconnect(GetHandle(), signal);
}

void CWxFileChooser::OnFilterChosen()
{
    Rename(&FileFilter::SwitchExtension);
}

void CWxFileChooser::Rename(std::string (*rename)(const std::string&, const std::string&, int))
{
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(GetHandle());
    GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
    if (!current)
        return;
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    const int index = g_slist_index(filters, current);
    g_slist_free(filters);
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    if (!name)
        return;
    const std::string shown(name);
    g_free(name);
    const std::string renamed = rename(shown, m_filter, index);
    if (renamed != shown)
        gtk_file_chooser_set_current_name(chooser, renamed.c_str());
}

std::string CWxFileChooser::ChosenPath() const
{
    const std::string path = HasFdFlag(wxFD_SAVE)
                                 ? FileFilter::WithExtension(GetPath().utf8_string(), m_filter, GetFilterIndex(), m_fallback)
                                 : GetPath().utf8_string();
    ChooserFolder::Remember(path);
    return path;
}

std::vector<std::string> CWxFileChooser::ChosenPaths() const
{
    wxArrayString chosen;
    GetPaths(chosen);
    std::vector<std::string> paths;
    for (const wxString& path : chosen)
        paths.push_back(path.utf8_string());
    if (!paths.empty())
        ChooserFolder::Remember(paths.front());
    return paths;
}
