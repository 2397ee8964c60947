#include "fileutil/wx/WxDragImage.h"

#include <gtk/gtk.h>

namespace {

// Where the image lies from the pointer: beside it, so that the place under the pointer, where
// the drop goes, stays in view.
constexpr int kOffset = 12;

struct SDragIcon {
    GdkPixbuf* pixbuf = nullptr;
    GdkDragContext* context = nullptr;
    guint idle = 0;
};

// Runs once the drag's loop runs: after wxWidgets has set its own icon, which this replaces.
gboolean SetIcon(gpointer data)
{
    auto* icon = static_cast<SDragIcon*>(data);
    icon->idle = 0;
    if (icon->context)
        gtk_drag_set_icon_pixbuf(icon->context, icon->pixbuf, -kOffset, -kOffset);
    return G_SOURCE_REMOVE;
}

void OnDragBegin(GtkWidget*, GdkDragContext* context, gpointer data)
{
    auto* icon = static_cast<SDragIcon*>(data);
    if (icon->context || !icon->pixbuf)
        return;
    icon->context = GDK_DRAG_CONTEXT(g_object_ref(context));
    icon->idle = g_idle_add_full(G_PRIORITY_HIGH_IDLE, SetIcon, icon, nullptr);
}

} // namespace

wxDragResult DragWithImage(wxDataObject& data, wxWindow& window, const wxBitmap& image, int flags)
{
    wxDropSource source(data, &window);
    // The widget the drag begins on, as wxDropSource chooses it: the client area when the
    // window has one.
    GtkWidget* widget = window.m_wxwindow ? window.m_wxwindow : window.m_widget;
    if (!image.IsOk() || !widget)
        return source.DoDragDrop(flags);
    SDragIcon icon;
    icon.pixbuf = GDK_PIXBUF(g_object_ref(image.GetPixbuf()));
    const gulong handler = g_signal_connect(widget, "drag-begin", G_CALLBACK(OnDragBegin), &icon);
    const wxDragResult result = source.DoDragDrop(flags);
    g_signal_handler_disconnect(widget, handler);
    if (icon.idle)
        g_source_remove(icon.idle);
    if (icon.context)
        g_object_unref(icon.context);
    g_object_unref(icon.pixbuf);
    return result;
}
