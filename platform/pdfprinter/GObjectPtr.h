#pragma once
// Owners of GLib objects (poppler's documents and pages, GTK's print settings, page setups and
// printers): the reference is given up when the owner goes.
#include <glib-object.h>

#include <memory>

namespace PdfPrinter {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

} // namespace PdfPrinter
