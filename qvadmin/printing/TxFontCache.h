#pragma once
// The process-wide font cache of transcript printing: the installed families by face name, each
// with its LOGFONT, filled once on first demand; a face not found gets the all-zero LOGFONT,
// which leaves the choice of face to the font layer.
#include "platform/gdi/GdiTypes.h"

#include <string>
#include <vector>

// The cached LOGFONT of the face, or the default (all zero) one.
gdi::LOGFONTA GetFaceLogFont(const std::string& faceName);
std::vector<std::string> GetFaceNames();
// Fills the cache from the installed families; an existing name keeps its first LOGFONT.
void EnumerateFontFamilies();
