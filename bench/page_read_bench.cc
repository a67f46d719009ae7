// Times every page reader on crafted pages of 1 MiB (in UTF-16 units, twice
// the bytes a page may have): each reader must stay linear in the page,
// whatever it holds.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "armory/scrape.h"

namespace {

constexpr size_t kPageUnits = size_t{1} << 20;

std::u16string Repeated(std::u16string_view head, std::u16string_view piece) {
  std::u16string page(head);
  while (page.size() + piece.size() <= kPageUnits) page += piece;
  return page;
}

std::u16string RandomPage() {
  // Markup characters and the first letters of every marker, so that
  // partial matches abound.
  const std::u16string_view alphabet = u"<>\"=/ adehinrsuv-:0123456789도적착용효과적중도";
  std::mt19937 random(1);
  std::u16string page;
  while (page.size() < kPageUnits) page += alphabet[random() % alphabet.size()];
  return page;
}

// What the readers meet: honest-looking pieces repeated to fill the page.
struct CraftedPage {
  const char* name;
  std::u16string text;
};

std::vector<CraftedPage> CraftedPages() {
  return {
      {"random", RandomPage()},
      {"item-list markers", Repeated(u"도적 summary-inventory ", u"data-id href ")},
      {"full item slots", Repeated(u"도적 summary-inventory ",
                                   u"data-id=\"1\" href=\"/item/1\" data-item=\"re=113&r=5\" name-shadow\">x</span> ")},
      {"one long name", Repeated(u"도적 summary-inventory data-id href name-shadow\">", u"가")},
      {"talent links", Repeated(u"도적 ", u"/talent/primary active \"name\" ")},
      {"effect lines", Repeated(u"", u"착용 효과: 적중도 <span>")},
      {"value spans", Repeated(u"data-id=\"181\"", u"<span class=\"value")},
      {"link ends", Repeated(u"x", u"</a>x")},
  };
}

void ReadWithEveryReader(benchmark::State& state, const std::u16string& page) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(CharacterPageProblem(page));
    benchmark::DoNotOptimize(ReadTalentGroups(page, "host/wow/ko/character/r/n/advanced"));
    benchmark::DoNotOptimize(ReadPrecision(page));
    benchmark::DoNotOptimize(ReadCharacter(page));
    benchmark::DoNotOptimize(ItemPageLabel(page, u"x"));
    benchmark::DoNotOptimize(ItemPageLabel(page, std::u16string(300000, u'가')));
    benchmark::DoNotOptimize(ItemPageEffects(page));
  }
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<CraftedPage> pages = CraftedPages();
  for (const CraftedPage& page : pages) {
    benchmark::RegisterBenchmark((std::string("EveryReader/") + page.name).c_str(), ReadWithEveryReader, page.text)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
