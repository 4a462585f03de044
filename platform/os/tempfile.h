// Temporary files written beside the file they will replace. Each is named after its target so
// that a later open recognises it, and holds an exclusive flock while its writer lives, so one
// left behind by a killed writer can be told from one being written and removed.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

// Creates "<folder>/.<name>.saving-XXXXXX" beside target (a path already resolved to the file
// it names) and locks it exclusively; the lock lasts until the descriptor is closed. Answers the
// open descriptor and sets temporary, or -1 with errno set.
int os_CreateTemporaryBeside(const std::filesystem::path& target, std::string& temporary);

// Whether path is a file left behind: last changed before this process started, and locked by
// no one.
bool os_IsStaleFile(const std::filesystem::path& path);

// Removes the stale temporaries of target that os_CreateTemporaryBeside made; answers how many.
// Failures (a read-only folder) are ignored: the files are only waste.
int os_RemoveStaleTemporaries(const std::filesystem::path& target);

// The mode a newly made file gets: 0666 less the process's umask.
mode_t os_NewFileMode();

// Gives the temporary file fd, which will replace target, the permissions (and where allowed
// the owner) of target when that is a regular file, else those of a new file.
void os_TakeTargetMode(int fd, const std::filesystem::path& target);

// "<name>-<uid>" in the temporary folder ($TMPDIR, else /tmp), made 0700 for the user's files
// when it is missing. Empty when it cannot be made, or when what is there is not a folder of the
// user's own (a symbolic link, another user's folder); one of the user's own that others may
// enter is closed to them first.
std::string os_PrivateTemporaryFolder(const std::string& name);
