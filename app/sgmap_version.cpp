/*
 * The test changes nothing and the marking does not repeat it, so a caller asks tweak_marks_preset
 * first and then calls mark_tweaked_preset.
 */
#include "app/sgmap_version.h"

#include "app/control_group_tweek.h"
#include "core/link/ap_iface.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"

bool tweak_marks_preset(uint16_t id, int kind, const tcIniFile* main_ini) {
    return kind == NOTIFY_DEVICE && id >= TWEEKER_FIRST_ID && id <= TWEEKER_LAST_ID &&
           !factory_stay_virgin(main_ini);
}

bool mark_tweaked_preset(tcLiveSettings* live_settings, uint16_t slot, uint16_t version, tcApIface* iface) {
    if (!live_settings || slot >= live_settings->slot_count()) return false;
    // A record that refuses the version ends the call here, so later tweaks of a marked preset
    // send nothing.
    if (!live_settings->set_map_version_if_factory(slot, version)) return false;
    if (version != PSET_MAPVER_FACTORY && iface) iface->tx_sgmap_version(version);
    return true;
}
