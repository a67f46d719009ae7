#include <conio.h>
#include <windows.h>

#include <string>

#include "platform/console.h"
#include "platform/text.h"

namespace platform {
namespace {

// A console shows UTF-16 whatever its code page; a file or a pipe gets
// the CP949 bytes with the line ends of the platform.
class Win32Console final : public Console {
 public:
  Win32Console()
      : _output(GetStdHandle(STD_OUTPUT_HANDLE)),
        _input(GetStdHandle(STD_INPUT_HANDLE)),
        _output_is_console(IsConsole(_output)),
        _input_is_console(IsConsole(_input)) {}

  void Write(std::string_view raw) override {
    const std::string clean = WithoutControls(raw);
    const std::string_view text = clean;
    if (text.empty() || _output == INVALID_HANDLE_VALUE || _output == nullptr) return;
    if (_output_is_console) {
      const int length = MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
      std::wstring wide(static_cast<size_t>(length), L'\0');
      MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
      DWORD written = 0;
      WriteConsoleW(_output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
      return;
    }
    std::string bytes;
    bytes.reserve(text.size() + 16);
    for (const char c : text) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
    DWORD written = 0;
    WriteFile(_output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }

  void SetAttribute(uint16_t attribute) override {
    if (_output_is_console) SetConsoleTextAttribute(_output, attribute);
  }

  std::optional<CursorPosition> GetCursor() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!_output_is_console || !GetConsoleScreenBufferInfo(_output, &info)) return std::nullopt;
    return CursorPosition{info.dwCursorPosition.X, info.dwCursorPosition.Y};
  }

  void SetCursor(CursorPosition position) override {
    if (!_output_is_console) return;
    SetConsoleCursorPosition(_output, COORD{static_cast<SHORT>(position.column), static_cast<SHORT>(position.row)});
  }

  bool WaitKey() override {
    if (_input_is_console) {
      // A key pressed during the search must not answer this wait.
      FlushConsoleInputBuffer(_input);
      _getch();
      return true;
    }
    char byte;
    DWORD read = 0;
    if (_input != INVALID_HANDLE_VALUE && _input != nullptr) ReadFile(_input, &byte, 1, &read, nullptr);
    return read == 1;
  }

  // A console started for a command prompt or another program lists that
  // program too; one opened for this process lists it alone. No console at
  // all (output to a file from a detached process) lists nothing.
  bool OwnsWindow() override {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
  }

 private:
  static bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
  }

  const HANDLE _output;
  const HANDLE _input;
  const bool _output_is_console;
  const bool _input_is_console;
};

}  // namespace

Console& StandardConsole() {
  static Win32Console console;
  return console;
}

}  // namespace platform
