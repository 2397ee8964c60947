#pragma once
// The folder of the system's own files (settings, data, backups): $TAVREL_HOME, else .tavrel
// in the user's home folder.
#include <string>

std::string TavrelHome();
