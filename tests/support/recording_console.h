/*
 * Replaces the real console in tests by logging calls as strings and simulating a cursor, so that
 * output can be compared without a terminal. Writing and setting the cursor move the simulated
 * position, which is then handed to code that asks for it. The overrides that touch this state
 * share one mutex, but the event list and the text built from it are read without it, so read them
 * once no other thread is writing.
 */
#ifndef REFORGE_TESTS_SUPPORT_RECORDING_CONSOLE_H_
#define REFORGE_TESTS_SUPPORT_RECORDING_CONSOLE_H_

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

// A console that remembers everything done to it, in order, as readable
// events: "text:<bytes>", "attr:<hex>", "key", "cursor:<col>,<row>".
class RecordingConsole : public platform::Console {
 public:
  explicit RecordingConsole(bool has_cursor = true) : _has_cursor(has_cursor) {}

  void Write(std::string_view text) override {
    std::lock_guard lock(_mutex);
    _position = platform::AdvanceCursor(_position, text);
    events.push_back("text:" + std::string(text));
  }
  void SetAttribute(uint16_t attribute) override {
    std::lock_guard lock(_mutex);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "attr:%02X", attribute);
    events.push_back(buffer);
  }
  std::optional<platform::CursorPosition> GetCursor() override {
    std::lock_guard lock(_mutex);
    // Plays a console that cannot tell its cursor; asking is not logged as an event in either
    // case.
    if (!_has_cursor) return std::nullopt;
    return _position;
  }
  void SetCursor(platform::CursorPosition position) override {
    std::lock_guard lock(_mutex);
    _position = position;
    events.push_back("cursor:" + std::to_string(position.column) + "," + std::to_string(position.row));
  }
  // Returns at once instead of waiting.
  bool WaitKey() override {
    std::lock_guard lock(_mutex);
    events.push_back("key");
    return key_pressed;
  }
  bool OwnsWindow() override { return false; }

  // What WaitKey answers: whether a key came.
  bool key_pressed = true;

  // All text written, in order.
  std::string Text() const {
    std::string text;
    for (const std::string& e : events) {
      // The prefix must be at the start; its five characters are cut off.
      if (e.rfind("text:", 0) == 0) text += e.substr(5);
    }
    return text;
  }

  std::vector<std::string> events;

 private:
  std::mutex _mutex;
  const bool _has_cursor;
  platform::CursorPosition _position{0, 5};
};

#endif  // REFORGE_TESTS_SUPPORT_RECORDING_CONSOLE_H_
