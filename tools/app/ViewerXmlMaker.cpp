// ViewerXmlMaker <input> <output> -t PageInfo|WordInfo|WordOffset
// Built into ViduZI below Admin's folder, where the viewer starts it; the document filter
// library is loaded from this program's own folder.
#include <iostream>
#include <string>
#include <vector>

#include "tools/CViewerXmlMaker.h"

int main(int argc, char** argv)
{
    CViewerXmlMaker maker(std::cout);
    return maker.Run(std::vector<std::string>(argv + 1, argv + argc));
}
