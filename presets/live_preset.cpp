#include "presets/live_preset.h"

#include <QMessageBox>
#include <memory>

#include "core/link/ap_iface.h"
#include "core/model/live_settings.h"
#include "core/model/settings.h"
#include "presets/device_send.h"
#include "presets/grab_push_progress.h"
#include "presets/preset_transfer.h"
#include "presets/pset_sum_table.h"
#include "ui/message_box_runner.h"

const char* const SAVE_PRESET_TITLE = "Save preset";
const char* const SAVE_PRESET_LOCKED_TEXT = "The destination preset is locked.";
const char* const PRESET_SAVE_ACTION = "Preset Save";

int apply_to_live_preset(tcLiveSettings* live, const tcSettings* settings, uint32_t flags) {
    SETTINGS* dest = live ? live->current_settings() : nullptr;
    return settings_copy(dest, settings, flags);
}

void save_device_preset(const tsPresetContext& context, uint32_t reading, uint8_t slot,
                        const tcString& name) {
    tcLiveSettings* live = context.live_settings;
    SETTINGS* settings = live ? live->current_settings() : nullptr;
    const QString action = QString::fromLatin1(PRESET_SAVE_ACTION);
    if (!online_or_tell(context, context.box_parent, action)) return;
    // A slot the processor does not have would still reach the wire in the value and name messages.
    if (slot >= PSET_TABLE_SIZE || !settings || !context.table) return;
    // The slot was offered, and its lock judged, from the preset list of the link the dialog opened on, and
    // the values are that link's live preset: a link made anew since may have told the same kinds again, but
    // of a processor that restarted, or was changed by another hand, in the meantime.
    if (!same_reading_or_tell(context, context.box_parent, action, reading)) return;
    // What is saved is the live preset as the processor told it (its values, and its record with the map
    // version), and the lock test needs the slot's summary: none of it may be a default or another link's.
    if (!state_read_or_tell(context, context.box_parent, action, {READ_LIVE_VALUES, READ_LIVE_RECORD}) ||
        !slots_read_or_tell(context, context.box_parent, action, {slot}))
        return;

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
    if (context.summary_changed) context.summary_changed();

    // The processor's echo of the slot's record confirms the save. The wait serves events meanwhile, behind
    // the transfer window, which keeps the user from starting another transfer (or closing the program)
    // while this one waits.
    const PSET_SUM record = context.table->record(slot);
    const uint16_t live_slot = live->current_slot();
    int written = -1;
    if (context.pusher) {
        auto progress = std::make_unique<tcGrabPushProgress>(context.box_parent);
        progress->set_progress(0, 1, record.name_text());
        progress->show();
        written = context.pusher->push(context.box_parent, slot, [&](tcApIface& iface) {
            if (iface.tx_pset(slot, *settings) < 0 || iface.tx_pset_rename(slot, record.name) < 0 ||
                iface.tx_pset_sum(slot, record) < 0)
                return false;
            // The live preset is the saved one now, under its new name: the program holds the record it
            // gives the processor, which counts as read once the processor has taken it.
            if (context.update_settings_info) context.update_settings_info(live_slot, record);
            return iface.tx_settings_info(live_slot, record) >= 0;
        });
    }
    if (written == 0) return;
    tsPushTally tally;
    tally.count(context.pusher ? context.pusher->outcome() : tePushOutcome::NOT_SENT);

    // Until the processor tells, the slot shows what it last reported, never what may not have been stored.
    context.table->restore_reported(slot);
    if (context.summary_changed) context.summary_changed();
    report_push_failures(context, context.box_parent, tally);
}
