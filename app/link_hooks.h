// The main window's end of the protocol's hooks: the signal adapter, with the live slot's summary record
// stored where it arrives and the link's state reports turned into a queued signal.
#pragma once

#include "core/link/ap_signals.h"

class tcLiveSettings;
class tcPresetGrabber;
class tcPresetPusher;

// Given to every protocol object as its hooks and as the user of its state callback, so the link thread
// reaches no window. A summary record of a live slot is stored into the live slots on the link thread, as
// soon as it arrives (the live slots guard their records), and announced with sig_settings_info only when
// the slot took it (it exists and the record differs from the one it held). Every other report goes out as
// the adapter's queued signals.
class tcMainLinkHooks : public tcApSignals {
    Q_OBJECT
  public:
    explicit tcMainLinkHooks(QObject* parent = nullptr);

    // Set before a protocol object exists and cleared after the last one is gone.
    void set_live_settings(tcLiveSettings* live) { m_live = live; }
    void set_transfers(tcPresetGrabber* grabber, tcPresetPusher* pusher);

    void update_settings_info(uint16_t slot, const PSET_SUM& record) override;

    // The state callback of TCP_CALLBACKS, with this object as its user.
    static void link_state_callback(void* user, int code);
    // A link state report (link thread; code 3 also on the GUI thread inside the deletion): a lost or
    // closed link ends the preset transfer waiting for the processor at once; every report is announced.
    void link_state_changed(int code);

  private:
    tcLiveSettings* m_live = nullptr;
    tcPresetGrabber* m_grabber = nullptr;
    tcPresetPusher* m_pusher = nullptr;
};
