/*
 * Holds one program-wide set of print setup pointers, which print code reads through PrintObjects
 * and theme changes replace as a whole.
 */
#include "qvadmin/printing/CurrentPrintObjects.h"

#include "transcripts/auxdata/CThemeCX.h"

CurrentPrintObjects& PrintObjects()
{
    // Built on first use with all pointers null, so readers must allow for null until a set is
    // stored.
    static CurrentPrintObjects objects;
    return objects;
}

void SetPrintObjects(CBasePS* fullSize, CBasePS* wordIndex, CBasePS* dictionary, CBasePS* coverPage,
                     CBasePS* condensed, CBasePS* errataSheet, CBasePS* witnessCertificate)
{
    CurrentPrintObjects& o = PrintObjects();
    o.fullSize = fullSize;
    o.wordIndex = wordIndex;
    o.dictionary = dictionary;
    o.coverPage = coverPage;
    o.coverPageCopy = coverPage;
    o.condensed = condensed;
    o.errataSheet = errataSheet;
    o.witnessCertificate = witnessCertificate;
}

CBasePS* SetPrintObjectsFromTheme(const CThemeCX& theme)
{
    // The kinds follow the parameter order of SetPrintObjects, not their numeric order.
    SetPrintObjects(theme.GetPrintSetup(1), theme.GetPrintSetup(3), theme.GetPrintSetup(5), theme.GetPrintSetup(7),
                    theme.GetPrintSetup(2), theme.GetPrintSetup(6), theme.GetPrintSetup(25));
    return PrintObjects().coverPage;
}
