// The main window's change road: the model's notices become change flags and queued signals; on the GUI
// thread the flagged values go to the processor, and the processor's changes go to the front panel (in
// RQ9Widget). Summary records of the live slots and the settings-map mark of a tweaked preset travel the
// same road. A change waits for the device it was made for only: choosing another device drops it.
#include "app/ap_widget.h"
#include "app/sgmap_version.h"
#include "core/files/device_list.h"
#include "core/link/ap_iface.h"
#include "core/model/change_flags.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"

void tcApWidget::settings_changed(uint16_t id, uint16_t slot, int kind) {
    tcLiveSettingsDirty* to_device = m_objects.map_settings_dirty.get();
    tcLiveSettingsDirty* to_gui = m_objects.gui_settings_dirty.get();
    const bool send = kind == NOTIFY_DEVICE || kind == NOTIFY_BOTH;
    const bool show = kind == NOTIFY_GUI || kind == NOTIFY_BOTH;
    if (send && to_device) to_device->set(slot, id);
    if (show && to_gui) to_gui->set(slot, id);
    if (send) emit sig_map_settings_dirty(slot);
    if (show) emit sig_gui_settings_dirty(slot);
}

void tcApWidget::globals_changed(uint16_t id, int kind) {
    if (kind == NOTIFY_DEVICE) {
        if (GLOBALS_FLAGS* flags = m_objects.map_globals_dirty.get()) flags->set(id);
        emit sig_map_globals_dirty();
    } else if (kind == NOTIFY_GUI) {
        if (GLOBALS_FLAGS* flags = m_objects.gui_globals_dirty.get()) flags->set(id);
        emit sig_gui_globals_dirty();
    }
}

// Flags stay set while there is no link, until the processor has taken the login (values sent before it
// are dropped) and until it has told its state for that login (values sent meanwhile would be undone in the
// model by the rest of that report): they go out then, with the values the model holds by then, unless
// another device was chosen meanwhile.
void tcApWidget::slot_map_settings_dirty(int slot) {
    if (m_shut_down || !m_iface || m_link_state != LINK_ONLINE || slot < 0) return;
    m_iface->tx_settings(static_cast<uint16_t>(slot));
}

void tcApWidget::slot_map_globals_dirty() {
    if (m_shut_down || !m_iface || m_link_state != LINK_ONLINE) return;
    if (GLOBALS_FLAGS* flags = m_objects.map_globals_dirty.get()) m_iface->tx_globals(flags);
}

void tcApWidget::drop_waiting_changes(const tcDeviceEntry* leaving, const tcString& chosen) {
    int dropped = 0;
    if (tcLiveSettingsDirty* flags = m_objects.map_settings_dirty.get()) dropped += flags->clear_all();
    if (GLOBALS_FLAGS* flags = m_objects.map_globals_dirty.get()) dropped += flags->clear_all();
    if (dropped == 0) return;
    const char* changes = dropped == 1 ? "change" : "changes";
    const char* were = dropped == 1 ? "was" : "were";
    if (leaving)
        m_skin_log.printf("%d %s for device \"%s\" %s not sent: device \"%s\" was selected\n", dropped,
                          changes, leaving->name(), were, chosen.text());
    else
        m_skin_log.printf("%d %s made with no device selected %s not sent: device \"%s\" was selected\n",
                          dropped, changes, were, chosen.text());
}

void tcApWidget::show_start_up_values() {
    // Announced as values come from the processor are (kind 3): the surface redraws, nothing is sent.
    const auto reset = [](tcTypedValues& values, uint16_t id, int kind) {
        if (values.find_float(id))
            values.set_float(id, values.get_float_default(id), kind);
        else if (values.find_int(id))
            values.set_int(id, values.get_int_default(id), kind);
        else if (values.find_bool(id))
            values.set_bool(id, values.get_bool_default(id), kind);
    };
    if (tcLiveSettings* live = m_objects.live_settings.get()) {
        for (uint16_t slot = 0; slot < live->slot_count(); ++slot) {
            SETTINGS* settings = live->settings(slot);
            if (!settings) continue;
            for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
                reset(*settings, id, NOTIFY_GUI);
        }
    }
    if (GLOBALS* globals = m_objects.globals.get()) {
        for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
            // The password checksums and the access flags belong to the device file, not the surface:
            // announced, they would be written into the new device's file as if its processor had told them.
            const bool device_file = globals_is_password_checksum(id) || id == GLOBAL_ACCESS_FLAGS;
            reset(*globals, id, device_file ? NOTIFY_NONE : NOTIFY_GUI);
        }
    }
}

void tcApWidget::send_waiting_changes() {
    if (m_shut_down || !m_iface || !m_iface->report_taken()) return;
    if (tcLiveSettings* live = m_objects.live_settings.get()) slot_map_settings_dirty(live->current_slot());
    slot_map_globals_dirty();
}

void tcApWidget::slot_state_report_taken() {
    // Everything changed off line, or while the report came, goes out now without another change.
    send_waiting_changes();
}

void tcApWidget::slot_sgmap_version_update(int slot, int version) {
    tcLiveSettings* live = m_objects.live_settings.get();
    if (m_shut_down || !live || slot < 0 || slot >= live->slot_count() || version < 0 || version > 0xFFFF)
        return;
    // The mark rests on the record's own map version: one not read from this link's processor (a default
    // reads as a factory preset) must not overwrite the processor's marker.
    if (slot == live->current_slot() && !m_read_state.is_read(READ_LIVE_RECORD)) return;
    // The message names no slot: the processor applies it to the live preset, so only that one is told.
    tcApIface* iface = slot == live->current_slot() ? m_iface.get() : nullptr;
    mark_tweaked_preset(live, static_cast<uint16_t>(slot), static_cast<uint16_t>(version), iface);
}

void tcApWidget::update_settings_info(uint16_t slot, const PSET_SUM& record) {
    tcLiveSettings* live = m_objects.live_settings.get();
    if (m_shut_down || !live || live->store_info(slot, record) != 0) return;
    emit sig_crc_check();
    emit sig_sgmap_version_update(slot, record.map_version);
}

void tcApWidget::slot_settings_info(int slot, const PSET_SUM& record) {
    // The hooks stored the record on the link thread already.
    if (m_shut_down) return;
    emit sig_crc_check();
    emit sig_sgmap_version_update(slot, record.map_version);
}
