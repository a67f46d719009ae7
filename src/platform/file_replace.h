#ifndef REFORGE_PLATFORM_FILE_REPLACE_H_
#define REFORGE_PLATFORM_FILE_REPLACE_H_

#include <string>
#include <string_view>

namespace platform {

// Makes `bytes` the contents of the file `name` (CP949 text) in one step
// that a reader, a full disk or a process killed at any moment sees whole
// or not at all: the bytes go to "<name>.tmp" beside it (one left by a
// killed run is replaced), are flushed to the disk, and only then is that
// file renamed over `name`. False, with `name` as it was and no temporary
// file left, when anything failed; also, without opening anything, when
// `name` exists and is no regular file (a folder, a pipe, a device), which
// a rename would replace or an open would block on.
bool ReplaceFileContents(const std::string& name, std::string_view bytes);

}  // namespace platform

#endif  // REFORGE_PLATFORM_FILE_REPLACE_H_
