#pragma once

#include "base/error.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

bool entryExists(const std::string& path);
bool isDirectory(const std::string& path);
// A directory of the user's own that nobody else can write to, so nobody else can have
// put or replaced anything in it.
bool isPrivateDirectory(const std::string& path);

// mkdir -p: the last level with `mode`, missing parents with 0700.
base::Result<void> makeDirectories(const std::string& path, unsigned mode);

// No file the programs share comes near this; a larger one (or a link to a device)
// is refused before it can exhaust memory.
inline constexpr size_t largestSharedFile = size_t{1} << 30;

// The whole of a regular file, never blocking on a pipe or device in its place, and at
// most `sizeLimit` bytes (EFBIG beyond). One version of it: a file that changes while it is
// read is read again (EAGAIN when it keeps changing). `spareCapacity` bytes beyond the
// content stay allocated, so a parser that reads past the end (simdjson's padding) needs no second copy.
base::Result<std::string> readFile(const std::string& path, size_t spareCapacity = 0,
                                   size_t sizeLimit = largestSharedFile);

// Replaces `path` with `bytes` so that a reader sees the old or the new file, never
// a mix: temporary file beside it, fsync, rename, fsync of the directory. On any
// failure the old file stays as it was and the temporary file is removed.
// `mode` is used when the file is created, and for an existing one with `replace`; with
// `keep` an existing regular file keeps its permissions. A symbolic link at `path` stays: the
// file it points to is replaced, beside itself; a link to nothing is refused.
enum class ExistingPermissions { keep, replace };
base::Result<void> writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644,
                                       ExistingPermissions existing = ExistingPermissions::keep);
// Takes a file's bytes piece by piece, in order.
using ByteSink = std::function<base::Result<void>(std::string_view bytes)>;
// The same for bytes made while they are written: `produce` hands them to its sink piece
// by piece, so that a large file needs no whole copy in memory. A failure of the sink or
// of `produce`, or `produce` running out of memory (ENOMEM), leaves the old file as it was.
base::Result<void> writeFileAtomically(const std::string& path,
                                       const std::function<base::Result<void>(const ByteSink&)>& produce,
                                       unsigned mode = 0644, ExistingPermissions existing = ExistingPermissions::keep);

// Removes the temporary files that writers which died (SIGKILL, power cut) left in
// `directory`; writeFileAtomically does so for its own target.
void removeTemporariesOfDeadWriters(const std::string& directory);

// Renames `path` to a hidden temporary name beside it, so that it can be put back or
// removed for good; the name is that of the writer's temporaries, so a leftover of a
// process that died is cleaned up like theirs. The new path.
base::Result<std::string> moveAside(const std::string& path);

}  // namespace platform
