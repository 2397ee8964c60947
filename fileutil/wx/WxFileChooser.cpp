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

} // namespace

CWxFileChooser::CWxFileChooser(wxWindow* parent, const std::string& title, const std::string& startPath,
                               const std::string& filter, long style, const std::string& fallbackExtension)
    : wxFileDialog(parent, W(title), W(ChooserFolder::StartFolder(startPath)), W(ChooserFolder::StartName(startPath)),
                   W(FileFilter::ForToolkit(filter)), style),
      m_filter(filter), m_fallback(fallbackExtension)
{
    if ((style & wxFD_SAVE) && GTK_IS_FILE_CHOOSER(GetHandle()))
        m_signal = g_signal_connect(GetHandle(), "notify::filter", G_CALLBACK(FilterChanged), this);
}

CWxFileChooser::~CWxFileChooser()
{
    if (m_signal && G_IS_OBJECT(GetHandle()))
        g_signal_handler_disconnect(GetHandle(), m_signal);
}

void CWxFileChooser::OnFilterChosen()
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
    const std::string switched = FileFilter::SwitchExtension(shown, m_filter, index);
    if (switched != shown)
        gtk_file_chooser_set_current_name(chooser, switched.c_str());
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
