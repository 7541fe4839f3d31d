/*
 * Picks a processor slot to propose, lets the user confirm or change it in the save dialog, and
 * sends the live preset to the slot the dialog ends with. The link's reading is noted before any
 * box or dialog opens and travels with the save.
 */
#include "app/preset_save_slot.h"

#include <QMessageBox>

#include "presets/device_send.h"
#include "presets/live_preset.h"
#include "presets/preset_save_dlg.h"
#include "presets/pset_sum_table.h"
#include "ui/dialog_runner.h"
#include "ui/message_box_runner.h"

int preset_save_slot(const PSET_SUM_TABLE& table) {
    PSET_SUM records[PSET_TABLE_SIZE];
    // Both passes search this one snapshot, so they judge the same state of the table.
    table.snapshot(records);
    for (int slot = 0; slot < PSET_TABLE_SIZE; ++slot)
        if (records[slot].used == 0) return slot;
    // Reached only when every slot is used, so the slot found here holds a preset that a save
    // would replace. With slots 0 and 1 locked and 2 unlocked, the answer is 2.
    for (int slot = 0; slot < PSET_TABLE_SIZE; ++slot)
        if (records[slot].lock == 0) return slot;
    return -1;
}

int run_preset_save(const tsPresetContext& context, QWidget* parent) {
    // The slot proposed is chosen from the whole table, and the live preset is what is saved: both of this
    // reading, which the save at OK must still be on.
    const uint32_t reading = reading_of(context);
    if (!state_read_or_tell(context, parent, QString::fromLatin1(PRESET_SAVE_ACTION),
                            {READ_PRESET_TABLE, READ_LIVE_VALUES, READ_LIVE_RECORD}))
        return -1;
    const int slot = context.table ? preset_save_slot(*context.table) : -1;
    if (slot < 0) {
        message_box_runner_or_system(context.boxes)
            .show(parent, QMessageBox::Information, QStringLiteral("Save preset"),
                  QStringLiteral(
                      "Unable to save preset. There are no empty unlocked preset entries available."),
                  QMessageBox::Ok, QMessageBox::Ok);
        return -1;
    }
    // The dialog counts presets from 1, the table from 0: slot 0 is proposed as 1, and an accepted
    // 80 is saved to slot 79.
    tcPresetSaveDlg dialog(context, PSET_SAVE_TO_DEVICE, slot + 1, parent);
    const int result = dialog_runner_or_system(context.dialogs).exec(&dialog);
    if (result == QDialog::Accepted && dialog.slot() >= 1 && dialog.slot() <= PSET_TABLE_SIZE)
        save_device_preset(context, reading, static_cast<uint8_t>(dialog.slot() - 1), dialog.name());
    return result;
}
