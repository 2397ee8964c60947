// RegImport FILE.reg...: imports registration files into the registry store.
#include "platform/registry/RegImportCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunRegImport(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
