#pragma once
// The one mode of files that hold a case's content (case files, Case.ini, exhibits, OCR,
// transcripts, video sync files, DTD copies, result documents, converted databases, working
// files): made with 0660 and never changed after. Others get nothing whatever the umask (the
// mode has no bits for them); the group gets what the umask leaves (0640 under 022) or, in a
// folder with a default ACL, what the ACL gives it (the installer's data folders give the
// installation's group rw). A chmod would set an ACL's mask and take that from the group: a
// file that is there keeps its mode, and a copy is a new file of this mode, never of its
// source's. The embedded server's own databases keep their owner-only mode.
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <system_error>

inline constexpr mode_t kContentFileMode = 0660;
// The embedded server's databases, whose journals take the file's mode: the owner's alone,
// whatever the umask.
inline constexpr mode_t kServerFileMode = 0600;

// Sets the server's mode on an open database file; false with errno set when it cannot.
bool SetServerFileMode(int fd);

namespace ContentFile {

// open(2) of a content file, O_CREAT and O_CLOEXEC added, with the mode; -1 with errno set.
int Open(const std::string& path, int flags);
// fopen of a content file: the mode's "w", "a", "+", "x" and "b" as fopen reads them, a file
// made with the content mode; "r" opens what is there. Null with errno set.
FILE* OpenStream(const std::string& path, const char* mode);
// A new content file of a name of its own: the template's trailing "XXXXXX" replaced by
// letters and digits, as mkstemp does; the descriptor, or -1 with errno set.
int MakeUnique(std::string& pathTemplate);
// The source's bytes in a new content file at the target. An existing target is refused
// unless replace is set; then the copy is written beside it and renamed over it, so a failed
// or killed copy leaves the old one. A link at the source is followed, never one at the target;
// a source that is no regular file is refused.
bool Copy(const std::string& from, const std::string& to, bool replace, std::error_code& ec);

} // namespace ContentFile
