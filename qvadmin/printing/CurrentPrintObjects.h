#pragma once
// The current print objects: the print setups of the current theme that every print job reads
// (not owned; they point into the theme).
class CBasePS;
class CThemeCX;

struct CurrentPrintObjects {
    CBasePS* fullSize = nullptr;      // "FullSizePS"
    CBasePS* condensed = nullptr;     // "CondensedPS"
    CBasePS* wordIndex = nullptr;     // "WordIndexPS"
    CBasePS* dictionary = nullptr;    // "DictionaryPS"
    CBasePS* errataSheet = nullptr;   // "ErrataSheetPS"
    CBasePS* coverPage = nullptr;     // "CoverPagePS"
    CBasePS* coverPageCopy = nullptr; // the second pointer the cover page is held in
    CBasePS* witnessCertificate = nullptr;  // "WitnessCertificatePS"
};

CurrentPrintObjects& PrintObjects();
void SetPrintObjects(CBasePS* fullSize, CBasePS* wordIndex, CBasePS* dictionary, CBasePS* coverPage,
                     CBasePS* condensed, CBasePS* errataSheet, CBasePS* witnessCertificate);
// From the theme's objects of kinds 1, 3, 5, 7, 2, 6 and 25; answers the cover-page setup.
CBasePS* SetPrintObjectsFromTheme(const CThemeCX& theme);
