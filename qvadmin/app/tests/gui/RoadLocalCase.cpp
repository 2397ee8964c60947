// Makes a local case as an older installation left it, for the driven road's case import: the
// embedded local instance of $TAVREL_HOME registered as the local server, and
// "<folder>/<title>.qvp" over a new catalog of it. Prints the project file's path.
#include "qvadmin/tests/support/LocalCaseMaker.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder> <title> <catalog>\n", argv[0]);
        return 2;
    }
    try {
        if (!admintest::PrepareLocalCaseServer()) {
            std::fprintf(stderr, "the local server's settings could not be stored\n");
            return 1;
        }
        const std::string path = admintest::MakeLocalCase(argv[1], argv[2], argv[3]);
        if (path.empty()) {
            std::fprintf(stderr, "the project file could not be written\n");
            return 1;
        }
        std::printf("%s\n", path.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
