#ifndef REFORGE_ARMORY_READ_ARMORY_H_
#define REFORGE_ARMORY_READ_ARMORY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/character.h"
#include "core/item.h"
#include "core/reporter.h"

// Told how a reading of the armory goes, on the reading's thread.
class ReadingProgress {
 public:
  ReadingProgress() = default;
  ReadingProgress(const ReadingProgress&) = delete;
  ReadingProgress& operator=(const ReadingProgress&) = delete;
  virtual ~ReadingProgress() = default;

  // `read` of the `asked` pages asked for so far have come or failed;
  // called whenever either changes, from the start of the first request.
  virtual void Pages(int read, int asked) = 0;
  // The reading is over, before anything about it is reported: called
  // once after the last Pages (never without one).
  virtual void End() = 0;
};

// How the pages are read.
struct PageReading {
  int max_requests = 4;                // at once, to the one host; at least 1
  uint32_t time_limit_ms = 60000;      // for the whole reading
  ReadingProgress* progress = nullptr;  // not owned; none when null
};

// Reads the character of easy mode from the web armory: its character page
// at `address`, then the talent page of its active group and the page of
// every listed item that the cache does not stand in for, those several at
// a time (see PageFetch). With more than one request at a time, the
// primary group's talent page is fetched beside the character page, ahead
// of knowing whether it is the active one. What is read, reported and
// returned is what reading one page after another gives: the pages are
// taken in that order, and the failure reported is the first in it (never
// one of a page fetched ahead and not needed). When the time limit passes
// first, the reading fails with a message that says so.
//
// `address`: the normalised address of armory.txt (host and path of the
// character page, ending in "/advanced"; a leading "http://" is allowed).
// `cache`: the entries of setting/cache.txt, searched in order for each
// listed item (same item number, and the same random enchantment or 0);
// null when no cache was loaded. Not kept.
// `caps`, `ratings`: the settings' values, which stand where a page says
// nothing: the hit caps when the talent page gives no precision of 0 to 3
// points, hit and expertise when the character page gives none.
// `caps.exp` is not read: the expertise cap is 691 with a weapon of the
// race's kinds equipped, else 781.
//
// The character's items are those with at least one stat, in list order,
// with the label and the stats of the item page (or of the cache entry) as
// they stand, and as worn reforge the one the list names when the item has
// that reforge's source stat. Whether a talent tree is active (SPEC_NONE)
// is left to the caller.
//
// Empty, after reporting why through `reporter` (a connection that fails,
// a request that fails or is answered with a status other than 200, a
// character page that names a problem, a page that cannot be read as its
// kind), when no character can be read; an address without a host ends it
// silently. No talent page is asked for when no talent group is active.
std::optional<Character> ReadArmory(const std::string& address, const std::vector<CachedItem>* cache, const Caps& caps,
                                    const Ratings& ratings, Reporter& reporter, const PageReading& reading = {});

#endif  // REFORGE_ARMORY_READ_ARMORY_H_
