// The two operations on the live preset: applying a set of values to it, and saving it into a processor
// preset slot.
#pragma once

#include <cstdint>

#include "core/base/tc_string.h"
#include "presets/preset_context.h"

class tcLiveSettings;
class tcSettings;

// Box shown when a save would overwrite a locked preset.
extern const char* const SAVE_PRESET_TITLE;        // "Save preset"
extern const char* const SAVE_PRESET_LOCKED_TEXT;  // "The destination preset is locked."
// The action's name that titles its on-line notice, before its dialog opens and when the link went meanwhile.
extern const char* const PRESET_SAVE_ACTION;  // "Preset Save"

// Copies the values into the current live slot's settings with settings_copy: each changed value is set
// with change kind 4 (sent to the processor and redrawn). Flag bit 0 refuses the copy, bit 1 leaves the
// Follow I/O parameters untouched. 0 done; -1, nothing changed, for a refused copy, no live slots or no
// values.
int apply_to_live_preset(tcLiveSettings* live, const tcSettings* settings, uint32_t flags);

// Saves the live preset into processor slot 0-79 under the name (cut at 40 characters). reading is the
// reading of the processor's state (reading_of) the save dialog was opened under: the slot it offered and
// the live preset it saves were that reading's. Off line (the link may have gone while the save dialog was
// open) the on-line notice titled "Preset Save" is shown and nothing is stored or sent; for a slot above 79
// nothing happens. When the link was lost or made anew since that reading, the link-renewed notice is shown
// and nothing is stored or sent, whatever the new link has told since. While the live preset's values or
// record, or the slot's summary, have not been read on this link, the notice naming what is missing is
// shown and nothing is stored or sent. An occupied slot with a non-zero lock byte is refused with a warning
// box. Otherwise the table shows the new preset at once (the summary change is
// announced) and the context's pusher sends the values (PSET_MSG), the name (PSET_RENAME_MSG), the new record
// (PSET_SUM_MSG) and the live slot's new record (SETTINGS_INFO_MSG, which the live slot takes as its record)
// in that order, then waits, serving
// events behind the transfer window, for the processor's echo of the slot's record. When the echo does
// not come (no pusher or protocol object, the link lost, the time-out passed) the save is reported as a
// preset that could not be written, and the slot shows again what the processor last reported. GUI
// thread.
void save_device_preset(const tsPresetContext& context, uint32_t reading, uint8_t slot, const tcString& name);
