#ifndef REFORGE_SETTINGS_ARMORY_ADDRESS_H_
#define REFORGE_SETTINGS_ARMORY_ADDRESS_H_

#include <optional>
#include <string>

#include "core/reporter.h"

// The character's armory page from the first line of armory.txt,
// normalised: from kArmoryHost on (a scheme or text in front dropped),
// with the page of the character (the seventh "/"-separated piece) set to
// "advanced". The bytes are the file's own (UTF-8 for a UTF-8 or UTF-16
// file), for the requests. None, after the report, when the file cannot be
// read, its first line is empty, or it holds no address on that host.
std::optional<std::string> ReadArmoryAddress(const std::string& file_name, Reporter& reporter);

#endif  // REFORGE_SETTINGS_ARMORY_ADDRESS_H_
