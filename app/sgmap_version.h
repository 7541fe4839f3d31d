// How a tweak marks the live preset with the settings map's version: a user's change of a tweak position
// on a factory preset stores the map's version in the live slot's record and tells the processor once.
#pragma once

#include <cstdint>

class tcApIface;
class tcIniFile;
class tcLiveSettings;

// Whether a change notice asks for the mark: a change for the processor (kind 2) of a Tweeker position,
// unless [FACTORY] STAY_VIRGIN is set in the main configuration.
bool tweak_marks_preset(uint16_t id, int kind, const tcIniFile* main_ini);

// Stores the version in the live slot's record when the record still says factory preset, and then,
// for a version other than the factory one, sends it to the processor when a protocol object exists.
// True when the record took the version. Slots that do not exist and marked presets are left alone.
bool mark_tweaked_preset(tcLiveSettings* live_settings, uint16_t slot, uint16_t version, tcApIface* iface);
