#pragma once
// The one mode of files that hold a case's content (case databases, transcripts, exhibits, OCR,
// video sync files, converted databases): their owner's alone, whatever the umask, as the
// embedded server's databases are. A writer makes its file with the mode and sets it on the
// open descriptor, so a file it replaces or takes over gets it too.
#include <sys/types.h>

inline constexpr mode_t kContentFileMode = 0600;

// Sets the mode on an open file; false with errno set when it cannot.
bool SetContentFileMode(int fd);
