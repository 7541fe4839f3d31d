// The Presets page: save and library buttons, the quick-save A/B pair, and the preset tree laid over
// the skin's region PST_TREE_REGION.
#pragma once

#include <QPointer>
#include <cstdint>

#include "app/control_group.h"

class tcSimplePresetWidget;

// Keys of the Presets page.
enum : int {
    PRESETS_KEY_FREE_DRAW = 4001,
    PRESETS_KEY_SAVE = 4002,
    PRESETS_KEY_LIBRARY = 4003,
    PRESETS_KEY_QSAVE_A = 4004,
    PRESETS_KEY_QSAVE_B = 4005,
    PRESETS_KEY_QSAVE_AB = 4006,  // copies the live preset into both memories
};

extern const tsRegionRow PRESETS_REGIONS[];
// The skin region the preset tree covers.
extern const char* const PRESETS_TREE_REGION;  // "PST_TREE_REGION"
// Titles the notice of a quick-save button pressed before the live preset was read.
extern const char* const QSAVE_ACTION;  // "Quick Save"

// Text colours of the A and B buttons: the current memory's, and the other's.
constexpr uint32_t QSAVE_CURRENT_COLOUR = 0xFF60E060u;
constexpr uint32_t QSAVE_OTHER_COLOUR = 0xFFFFFFFFu;

// Signals: sig_pset_save() (PSET_SAVE), sig_pset_dlg() (PSET_LIBRARY). The main window refills the tree
// through preset_tree() after the library window closes; the tree follows the preset table's and the
// favourites' announcements by itself.
class tcControlGroupPresets : public tcControlGroup {
    Q_OBJECT
  public:
    explicit tcControlGroupPresets(tcRQ9Bench* bench);
    // The tree goes first, then the page.
    ~tcControlGroupPresets() override;

    void refresh_all() override;
    // The tree shows and hides with the page.
    void set_visible(bool visible) override;
    void button_clicked(int key) override;

    // Null when the skin has no tree region or the program gave no preset context.
    tcSimplePresetWidget* preset_tree() const;

  private:
    // The A and B buttons mark the current memory; the copy button names its direction.
    void refresh_ab();
    // The program is on line and the live preset, which every quick-save button keeps in a memory and its
    // file, has been read from the processor on this link; otherwise the user is told why not.
    bool live_preset_read();

    // The host window may go first and take its child windows with it.
    QPointer<tcSimplePresetWidget> m_tree;
};
