// The size bound of the settings map, apart from its reader so the build tool that writes the map keeps to it
// without the toolkit.
#pragma once

#include <cstdint>

// The most the settings map may hold, together with any entity files it names: the shipped map is about 7 KB.
// A larger map is not read; it fails as a map that cannot be opened does.
constexpr int64_t SG_MAP_MAX_BYTES = 1024 * 1024;
