// The change callbacks of the live settings and the device-wide settings. The model calls them without a
// user pointer, on whatever thread made the change and inside the changed object's lock; they hand each
// notice to the one window that takes them, or drop it while none does.
#pragma once

#include <cstdint>

// Whoever turns the model's change notices into change flags and queued signals: the main window.
class tcChangeNoticeTarget {
  public:
    virtual ~tcChangeNoticeTarget() = default;
    // Called on any thread with the settings lock or the globals lock held: mark and signal only.
    virtual void settings_changed(uint16_t id, uint16_t slot, int kind) = 0;
    virtual void globals_changed(uint16_t id, int kind) = 0;
};

// Switches the notices on (a target) or off (null). The program sets its main window once every object is
// made, so nothing set during the start-up is flagged, and clears it when the window shuts down.
void set_change_notice_target(tcChangeNoticeTarget* target);
tcChangeNoticeTarget* change_notice_target();
// Clears the target only while it is this one.
void release_change_notice_target(tcChangeNoticeTarget* target);

// The callbacks given to tcLiveSettings and GLOBALS.
void notify_settings_change(uint16_t id, uint16_t slot, int kind);
void notify_globals_change(uint16_t id, int kind);
