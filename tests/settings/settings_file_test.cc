#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

// The limit is a size the tool still reads: a file of exactly that many
// bytes is read whole, one byte more is refused.
TEST(SettingsFileTest, ReadsUpToTheLimitAndNoFurther) {
  const struct {
    const char* name;
    size_t size;
    SettingsFileStatus status;
  } cases[] = {
      {"empty", 0, SettingsFileStatus::kRead},
      {"exactly the limit", kMaxSettingsFileBytes, SettingsFileStatus::kRead},
      {"one byte over", kMaxSettingsFileBytes + 1, SettingsFileStatus::kTooLarge},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.Write("file.txt", std::string(c.size, 'x'));
    const SettingsFile read = ReadSettingsFile(file);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.bytes.size(), c.status == SettingsFileStatus::kRead ? c.size : 0u);
  }
}

}  // namespace
