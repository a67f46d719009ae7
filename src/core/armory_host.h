#ifndef REFORGE_CORE_ARMORY_HOST_H_
#define REFORGE_CORE_ARMORY_HOST_H_

// Host name of the web armory, set at build time (REFORGE_ARMORY_HOST).
extern const char* const kArmoryHost;

#endif  // REFORGE_CORE_ARMORY_HOST_H_
