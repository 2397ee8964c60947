// AdminCli: imports directory users and groups into a repository, creates a repository that
// authenticates through the directory, or sets up the customer support user.
#include "tools/CAdImportShell.h"

#include <iostream>

int main(int argc, char** argv)
{
    return AdminCliMain(argc, argv, std::cout, std::cin);
}
