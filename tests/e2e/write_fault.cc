// Preloaded into the tool (LD_PRELOAD) to stand in for a full disk or for a
// run killed while it writes output.txt. Under wine the Windows build's
// file writes end in the same calls of the C library, so one stand-in
// serves both builds. It acts only on files whose name starts with
// "output.txt" (the file itself or one beside it, such as a temporary
// one), as REFORGE_WRITE_FAULT says:
//   full  every write fails with ENOSPC, as on a full disk;
//   kill  the first write puts half of its bytes, then the process is
//         killed (SIGKILL, which nothing can catch or clean up after).
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Fault { kNone, kFull, kKill };

Fault ConfiguredFault() {
  const char* const value = std::getenv("REFORGE_WRITE_FAULT");
  if (value == nullptr) return Fault::kNone;
  if (std::strcmp(value, "full") == 0) return Fault::kFull;
  if (std::strcmp(value, "kill") == 0) return Fault::kKill;
  return Fault::kNone;
}

bool IsOutputFile(int fd) {
  if (fd <= STDERR_FILENO) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  const char* const slash = std::strrchr(target, '/');
  const char* const name = slash ? slash + 1 : target;
  return std::strncmp(name, "output.txt", 10) == 0;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using PwriteFunction = ssize_t (*)(int, const void*, size_t, off_t);
using WritevFunction = ssize_t (*)(int, const struct iovec*, int);

// The fault a write of `size` bytes to `fd` meets.
Fault FaultFor(int fd, size_t size) {
  const Fault fault = ConfiguredFault();
  return fault != Fault::kNone && size > 0 && IsOutputFile(fd) ? fault : Fault::kNone;
}

ssize_t DiskFull() {
  errno = ENOSPC;
  return -1;
}

[[noreturn]] void Die() {
  kill(getpid(), SIGKILL);
  std::abort();
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  static const WriteFunction real = Next<WriteFunction>("write");
  switch (FaultFor(fd, size)) {
    case Fault::kFull:
      return DiskFull();
    case Fault::kKill:
      real(fd, data, size / 2);
      Die();
    case Fault::kNone:
      break;
  }
  return real(fd, data, size);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
  static const PwriteFunction real = Next<PwriteFunction>("pwrite64");
  switch (FaultFor(fd, size)) {
    case Fault::kFull:
      return DiskFull();
    case Fault::kKill:
      real(fd, data, size / 2, offset);
      Die();
    case Fault::kNone:
      break;
  }
  return real(fd, data, size, offset);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  return pwrite64(fd, data, size, offset);
}

// libstdc++'s file streams write their buffer and the rest in one writev.
extern "C" ssize_t writev(int fd, const struct iovec* parts, int count) {
  static const WritevFunction real = Next<WritevFunction>("writev");
  static const WriteFunction real_write = Next<WriteFunction>("write");
  size_t size = 0;
  for (int i = 0; i < count; ++i) size += parts[i].iov_len;
  switch (FaultFor(fd, size)) {
    case Fault::kFull:
      return DiskFull();
    case Fault::kKill:
      for (size_t i = 0, left = size / 2; i < static_cast<size_t>(count) && left > 0; ++i) {
        const size_t part = parts[i].iov_len < left ? parts[i].iov_len : left;
        real_write(fd, parts[i].iov_base, part);
        left -= part;
      }
      Die();
    case Fault::kNone:
      break;
  }
  return real(fd, parts, count);
}
