/*
 * Replaces a file by way of a temporary one beside it. ReplaceFileContents converts the name,
 * turns away directories and devices, and lets WriteNewFile fill, flush and close the temporary
 * file before the move. A failure in either step ends in the delete at the bottom.
 */
#include <windows.h>

#include <algorithm>

#include "platform/file_replace.h"

namespace platform {
namespace {

// A file handle, closed when it goes unless Close took it.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : _handle(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (ok()) CloseHandle(_handle);
  }

  HANDLE get() const { return _handle; }
  bool ok() const { return _handle != INVALID_HANDLE_VALUE; }
  bool Close() {
    const HANDLE handle = _handle;
    // Cleared before closing, so that the destructor does not close the handle again.
    _handle = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != FALSE;
  }

 private:
  HANDLE _handle;
};

std::wstring Cp949ToWide(const std::string& cp949) {
  // The first call only measures; an empty or unconvertible name gives an empty string.
  const int length = MultiByteToWideChar(949, 0, cp949.data(), static_cast<int>(cp949.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(949, 0, cp949.data(), static_cast<int>(cp949.size()), wide.data(), length);
  return wide;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so the data goes in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Writes and flushes the new file; it must be a new one of this run's own.
bool WriteNewFile(const std::wstring& name, std::string_view bytes) {
  DeleteFileW(name.c_str());
  // CREATE_NEW fails when the delete above could not remove an old file.
  FileHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return false;
  const bool written = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
  // Close stands first so that it runs after a failed write too; opened without sharing, the file
  // cannot be moved while the handle is open.
  return file.Close() && written;
}

}  // namespace

bool ReplaceFileContents(const std::string& name, std::string_view bytes) {
  const std::wstring target = Cp949ToWide(name);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    return false;
  }
  const std::wstring temporary = target + L".tmp";
  if (WriteNewFile(temporary, bytes) &&
      MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace platform
