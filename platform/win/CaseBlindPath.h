#pragma once
// Finds a file the way Windows names it: paths that came from Windows data name files without
// regard to letter case, while this file system tells "A.TIF" from "a.tif".
#include <string>

// The existing path whose components equal those of path without regard to ASCII letter case:
// path itself when it exists, else each missing component is looked up in its folder (the
// first match in name order when several differ only in case). False when none exists.
bool FindPathCaseBlind(const std::string& path, std::string& found);
