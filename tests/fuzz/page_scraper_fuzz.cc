// Any bytes as an armory page (UTF-8 on the wire): the readers must stay
// inside the text whatever markers are missing or cut off.
#include <cstdint>
#include <string>

#include "armory/scrape.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string page = platform::Utf8ToUtf16(bytes);

  CharacterPageProblem(page);
  ReadTalentGroups(page, "/wow/ko/character/realm/name/advanced");
  ReadPrecision(page);
  // The item pass as ReadArmory makes it, the page standing for every
  // item page.
  const CharacterSheet sheet = ReadCharacter(page);
  for (size_t i = 0; i < sheet.items.size() && i < 32; ++i) {
    ItemPageLabel(page, sheet.items[i].name);
    ItemPageEffects(page);
  }
  // The same bytes as an armory address.
  const ArmoryAddress address = SplitArmoryAddress(bytes);
  if (!address.host.empty() && address.host.find('/') != std::string::npos) __builtin_trap();

  // The item name is the page's first line, so that the label search finds
  // it more than once.
  const size_t line = page.find(u'\n');
  const std::u16string name = page.substr(0, line == std::u16string::npos ? 0 : line);
  ItemPageLabel(page, name);
  ItemPageEffects(page);
  return 0;
}
