#pragma once
// The standard pictures of result lists: warning, error, information and question (indices 0
// to 3, as StdTypeProcInfoToStdIconRefIndex numbers them), 16 x 16 with a mask.
#include <wx/imaglist.h>

namespace ProcInfoMgmt {

class CStandardIconRef : public wxImageList {
public:
    // Makes the list once; a second call keeps the first pictures. False (logged) when a
    // picture cannot be had.
    bool Initialize();

private:
    bool m_bMade = false;
};

} // namespace ProcInfoMgmt
