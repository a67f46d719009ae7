#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_replace.h"
#include "platform/text.h"

namespace platform {
namespace {

// An open file descriptor, closed when it goes unless Close took it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : _fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (_fd >= 0) close(_fd);
  }

  int get() const { return _fd; }
  bool ok() const { return _fd >= 0; }
  // True when the last of the data reached the file: close reports a
  // failed delayed write (NFS, a full quota).
  bool Close() {
    const int fd = _fd;
    _fd = -1;
    return close(fd) == 0;
  }

 private:
  int _fd;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Writes and flushes the new file; it must be a new one of this run's own,
// so no link or pipe left under its name is followed.
bool WriteNewFile(const std::string& name, std::string_view bytes) {
  unlink(name.c_str());
  FileDescriptor file(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file.ok()) return false;
  const bool written = WriteAll(file.get(), bytes) && fsync(file.get()) == 0;
  return file.Close() && written;
}

}  // namespace

bool ReplaceFileContents(const std::string& name, std::string_view bytes) {
  const std::string target = Cp949ToUtf8(name);
  struct stat status;
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return false;
  const std::string temporary = target + ".tmp";
  if (WriteNewFile(temporary, bytes) && rename(temporary.c_str(), target.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

}  // namespace platform
