// The quick-save pair: two working memories, A and B, between which the live preset is switched back and
// forth, kept across restarts as the preset files "qsave_a.kr770x" and "qsave_b.kr770x".
#pragma once

#include <QString>

#include "core/model/settings.h"

class tcLiveSettings;

extern const char* const QSAVE_FILE_A;  // "qsave_a.kr770x"
extern const char* const QSAVE_FILE_B;  // "qsave_b.kr770x"
extern const char* const QSAVE_NAME;    // "QSAVE", the preset name in both files

// GUI thread only.
class tcQSaveAB {
  public:
    // Both memories start at their defaults, then take what their files hold; a missing or unreadable
    // file leaves its memory at the defaults, without a message, and holding nothing saved. A is current.
    explicit tcQSaveAB(const QString& presets_dir);
    tcQSaveAB(const tcQSaveAB&) = delete;
    tcQSaveAB& operator=(const tcQSaveAB&) = delete;

    // Writes the settings into memory 0 (A) or 1 (B) and its file (name "QSAVE", used, the three
    // checksums, every other summary field zero). The memory takes the values even when the file could
    // not be written. 0; -1 for another slot or no settings (nothing done) or when the write failed
    // (logged with the reason).
    int save_to_slot(int slot, const tcSettings* settings);
    // Both memories and files from the settings (the "B = A" / "A = B" button); -1 when either failed.
    int save_both(const tcSettings* settings);
    // Switches to memory 0 or 1: the live preset is saved into the memory being left, the chosen memory
    // becomes current and is applied whole to the live preset (every parameter, change kind 4). A chosen
    // memory that holds nothing saved is never applied: the live preset is saved into it as well, and the
    // live preset (and so the processor) stays as it is. Another slot, the current one or no live slot
    // changes nothing and answers 0. -1 when a save could not be written to its file (logged; the switch
    // still happened).
    int select_slot(int slot, tcLiveSettings* live);

    int current() const { return m_current; }
    // The memory holds a preset: read from its file at start-up, or saved into since.
    bool holds_saved(int slot) const { return slot == 0 ? m_saved_a : m_saved_b; }
    // The memory of slot 0 or 1 (any other number: B).
    const SETTINGS& memory(int slot) const { return slot == 0 ? m_settings_a : m_settings_b; }
    const QString& path(int slot) const { return slot == 0 ? m_path_a : m_path_b; }

  private:
    SETTINGS& memory_for(int slot) { return slot == 0 ? m_settings_a : m_settings_b; }

    // Made without a change callback: writing into them notifies nobody.
    SETTINGS m_settings_a;
    SETTINGS m_settings_b;
    // Whether each memory holds a preset; one that does not holds only the defaults it was made with, which
    // must never reach the processor.
    bool m_saved_a = false;
    bool m_saved_b = false;
    QString m_path_a;
    QString m_path_b;
    int m_current = 0;
};
