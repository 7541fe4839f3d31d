// The dialog that asks under which name, and for the processor in which slot, the live preset is saved.
#pragma once

#include <QDialog>

#include "core/base/tc_string.h"
#include "presets/preset_context.h"

class QLabel;
class QLineEdit;
class QSpinBox;

constexpr int PSET_SAVE_TO_DEVICE = 0;     // a processor slot, 1 to 80
constexpr int PSET_SAVE_TO_FAVORITES = 1;  // a favourite preset file; no slot asked

// Modal; after an accepted run the caller reads slot() and name(). The dialog only asks: the caller saves.
class tcPresetSaveDlg : public QDialog {
    Q_OBJECT
  public:
    // preset_number: the slot proposed, counted from 1 (processor mode).
    tcPresetSaveDlg(const tsPresetContext& context, int mode, int preset_number, QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    // 1 to 80 in processor mode.
    int slot() const { return m_slot; }
    // The accepted name, Latin-1; empty until the dialog was accepted.
    const tcString& name() const { return m_name; }

  public slots:
    // OK: a name the preset name rule accepts is taken and the dialog accepted; any other keeps it open
    // with the reason shown.
    void OkClicked();
    // Processor mode: the slot, kept within 1 to 80, and, when it is another slot than the one last
    // proposed for, its proposal in the name field: the name of the preset in that slot, or "PSET %03d" for
    // an empty slot; nothing for a slot not read from the processor on this link.
    void slot_IndexChanged(int value);

  private:
    tsPresetContext m_context;
    QLabel* m_label;
    QSpinBox* m_spin;
    QLineEdit* m_edit;
    int m_mode;
    int m_slot;
    // The slot whose proposal the name field got last; none at first.
    int m_proposed_slot = 0;
    tcString m_name;
};
