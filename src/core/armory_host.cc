/*
 * Turns the build's host macro into one constant that other sources link to.
 */
#include "core/armory_host.h"

const char* const kArmoryHost = REFORGE_ARMORY_HOST;
