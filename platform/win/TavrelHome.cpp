/*
 * Reads the environment anew on each call; an empty variable counts as unset, and the password
 * entry replaces a missing HOME.
 */
#include "platform/win/TavrelHome.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::string TavrelHome()
{
    if (const char* t = std::getenv("TAVREL_HOME"); t && *t)
        return t;
    const char* h = std::getenv("HOME");
    if (!h || !*h) {
        const struct passwd* pw = ::getpwuid(::getuid());
        h = pw ? pw->pw_dir : "/tmp";
    }
    return std::string(h) + "/.tavrel";
}
