#include "presets/live_preset.h"

#include <QMessageBox>

#include "core/link/ap_iface.h"
#include "core/model/live_settings.h"
#include "core/model/settings.h"
#include "presets/pset_sum_table.h"
#include "ui/message_box_runner.h"

const char* const SAVE_PRESET_TITLE = "Save preset";
const char* const SAVE_PRESET_LOCKED_TEXT = "The destination preset is locked.";

int apply_to_live_preset(tcLiveSettings* live, const tcSettings* settings, uint32_t flags) {
    SETTINGS* dest = live ? live->current_settings() : nullptr;
    return settings_copy(dest, settings, flags);
}

void save_device_preset(const tsPresetContext& context, uint8_t slot, const tcString& name) {
    tcLiveSettings* live = context.live_settings;
    SETTINGS* settings = live ? live->current_settings() : nullptr;
    if (!context.is_online()) return;
    // A slot the processor does not have would still reach the wire in the value and name messages.
    if (slot >= PSET_TABLE_SIZE || !settings || !context.table) return;

    PSET_SUM current;
    context.table->get(slot, current);
    if (current.used != 0 && current.lock != 0) {
        message_box_runner_or_system(context.boxes)
            .show(context.box_parent, QMessageBox::Warning, QString::fromLatin1(SAVE_PRESET_TITLE),
                  QString::fromLatin1(SAVE_PRESET_LOCKED_TEXT), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }

    PSET_SUM summary;
    summary.init();
    live->get_info(live->current_slot(), summary);
    pset_set_name(summary.name, name.text());

    context.table->store(slot, *settings, summary);

    if (tcApIface* iface = context.current_iface()) {
        const PSET_SUM record = context.table->record(slot);
        iface->tx_pset(slot, *settings);
        iface->tx_pset_rename(slot, record.name);
        iface->tx_pset_sum(slot, record);
        iface->tx_settings_info(live->current_slot(), record);
    }
    if (context.summary_changed) context.summary_changed();
}
