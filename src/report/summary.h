#ifndef REFORGE_REPORT_SUMMARY_H_
#define REFORGE_REPORT_SUMMARY_H_

#include "core/character.h"
#include "platform/console.h"

// The character summary of an easy-mode run, as read from the armory: the
// ratings, the cached items used, the talents and the caps.
void ShowSummary(platform::Console& console, const Character& character);

#endif  // REFORGE_REPORT_SUMMARY_H_
