#ifndef REFORGE_CORE_CALLBACKS_H_
#define REFORGE_CORE_CALLBACKS_H_

#include <cstdint>
#include <string>

// The sinks through which the calculator and the settings reader speak to
// the user. Plain function pointers: the entry point installs the console's
// sinks, tests install recorders.
using ErrorCallback = void (*)(std::string text);
using InfoCallback = void (*)(std::string text, bool wait_key);
// Called from every search worker at once; `done` of `total` decided.
using ProgressCallback = void (*)(uint64_t done, uint64_t total);

#endif  // REFORGE_CORE_CALLBACKS_H_
