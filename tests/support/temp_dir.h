/*
 * Gives tests real files on disk: a folder that lives as long as its object, and byte-exact
 * writing and reading.
 */
#ifndef REFORGE_TESTS_SUPPORT_TEMP_DIR_H_
#define REFORGE_TESTS_SUPPORT_TEMP_DIR_H_

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir() {
    // Keeps one process's folders apart even if `random()` repeats: the first name ends in "-0",
    // the next in "-1".
    static std::atomic<int> counter{0};
    std::random_device random;
    _path = std::filesystem::temp_directory_path() /
            ("reforge-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(_path);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    // With an error_code, filesystem errors don't throw; an exception leaving a destructor would
    // end the program.
    std::error_code ignored;
    // Restores owner access to the top folder only, since remove_all can't empty a folder without
    // it.
    std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(_path, ignored);
  }

  const std::filesystem::path& path() const { return _path; }

  // Writes `bytes` exactly (binary) to the relative `name`, creating folders.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = _path / name;
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes as this statement ends, before the caller gets the path.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

 private:
  std::filesystem::path _path;
};

// A file that can't be opened gives an empty string, just as an empty file does.
inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

#endif  // REFORGE_TESTS_SUPPORT_TEMP_DIR_H_
