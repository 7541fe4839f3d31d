// The System page: the follow switch, the meters-over-TCP switch, the headphone source, the status lamps
// (temperature, analog and digital input) and the buttons that open the device dialogs.
#pragma once

#include "app/control_group.h"
#include "app/page_status.h"

// Keys of the System page.
enum : int {
    SYSTEM_KEY_FREE_DRAW = 9001,
    SYSTEM_KEY_FOLLOW = 9002,  // device-wide setting 0x2000
    SYSTEM_KEY_PASSWORDS = 9003,
    SYSTEM_KEY_SKIN = 9006,
    SYSTEM_KEY_EVENTSCHED = 9007,
    SYSTEM_KEY_TIME_SET = 9008,
    SYSTEM_KEY_HDPN_SRC = 9009,  // combo: device-wide setting 0x2002
    SYSTEM_KEY_STATUS_TEMP = 9010,
    SYSTEM_KEY_STATUS_ANA = 9011,
    SYSTEM_KEY_STATUS_DIG = 9012,
    SYSTEM_KEY_TCP_METERS = 9015,
    SYSTEM_KEY_ANALYSIS = 9016,
};

extern const tsRegionRow SYSTEM_REGIONS[];

// Signals: sig_password() (PASSWORDS), sig_choose_skin() (SKIN), sig_event_dlg() (EVENTSCHED),
// sig_time_set() (TIME_SET), sig_show_analysis() (SYS_ANALYSIS). The TCP_METERS box switches the meter
// transport through the page host.
class tcControlGroupSystem : public tcControlGroup {
    Q_OBJECT
  public:
    explicit tcControlGroupSystem(tcRQ9Bench* bench);

    void refresh_all() override;
    // The headphone source on its combo.
    void refresh_values() override;
    void global_changed(uint16_t id) override;
    void refresh_status() override;
    void status_frame(const METER_DATAGRAM& record) override;
    void toggle_changed(int key, bool state) override;
    void toggle_clicked(int key, bool state) override;
    void value_stepped(int key, int steps) override;
    void button_clicked(int key) override;
    void key_settings(int key, tsKeySettings& out) const override;

  private:
    bool tcp_meters() const;

    tcEverySixthRecord m_records;
};
