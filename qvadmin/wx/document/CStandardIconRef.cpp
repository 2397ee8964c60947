/*
 * Fills an image list with four stock pictures whose order fixes their indices. If one of them
 * fails the list is emptied again, so no partial set is left behind.
 */
#include "qvadmin/wx/document/CStandardIconRef.h"

#include "platform/devkitcx/CCXLogger.h"

#include <wx/artprov.h>

namespace ProcInfoMgmt {

bool CStandardIconRef::Initialize()
{
    if (m_bMade)
        return true;
    if (!Create(16, 16, true, 4))
        return true;
    static const struct {
        const char* art;
        const char* name;
    } kIcons[] = {{wxART_WARNING, "IDI_WARNING"},
                  {wxART_ERROR, "IDI_ERROR"},
                  {wxART_INFORMATION, "IDI_INFORMATION"},
                  {wxART_QUESTION, "IDI_QUESTION"}};
    for (const auto& icon : kIcons) {
        const wxBitmap bitmap = wxArtProvider::GetBitmap(icon.art, wxART_LIST, wxSize(16, 16));
        if (!bitmap.IsOk() || Add(bitmap) < 0) {
            CXLogPPErrorF("Failed to reference %s", icon.name);
            RemoveAll();
            return false;
        }
    }
    // Set after the last picture is in; a failed attempt leaves it false.
    m_bMade = true;
    return true;
}

} // namespace ProcInfoMgmt
