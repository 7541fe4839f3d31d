// The main window's "Save..." action once the on-line check has passed: the processor slot it proposes,
// the save dialog, and the save itself.
#pragma once

#include "presets/preset_context.h"

class PSET_SUM_TABLE;
class QWidget;

// The first processor slot (0 to 79) that holds no preset; when every slot is used, the first that is not
// locked; -1 when every slot is used and locked.
int preset_save_slot(const PSET_SUM_TABLE& table);

// Proposes that slot in the save dialog (as preset number slot + 1) and saves the live preset where the
// accepted dialog says. Until the preset table and the live preset have been read on this link the notice
// naming what is missing is shown instead, -1 answered and nothing saved. With no slot to propose (or no
// preset table) an "Unable to save preset" box is shown instead and -1 answered; otherwise the dialog's
// result.
int run_preset_save(const tsPresetContext& context, QWidget* parent);
