// The main window's four timers and what they drive: the newest meter record to the device clock and the
// front panel (the meters and the analysis pane in RQ9Widget), the skin's animations, the keep-alive ping
// and the comparison of the live preset with its recorded checksums; and the meter request.
#include "app/ap_widget.h"
#include "app/device_clock.h"
#include "app/rq9_bench.h"
#include "core/base/tc_ini_file.h"
#include "core/link/ap_iface.h"
#include "core/link/meter_receiver.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "skin/gui_display.h"

void tcApWidget::slot_meter_timer() {
    METERIFACE* meters = m_objects.meter_iface.get();
    if (m_shut_down || !meters || m_link_state != LINK_ONLINE) return;
    METER_DATAGRAM record;
    if (meters->take_latest(reinterpret_cast<uint8_t*>(&record)) == 0) meter_record(record);
}

void tcApWidget::meter_record(const METER_DATAGRAM& record) {
    tcRQ9Bench* b = rq9_bench();
    if (!b) return;
    m_records.store_clock(device_clock_of(record), m_context.seams.current_time());
    // A record of this link's processor, taken while it is on line, that answers the newest meter request:
    // one the receiver took just before a time setting's request counted the sequence up was made before
    // the processor had the setting, and is no answer to it. A processor may take a setting in and apply
    // it later: the clock it waits for is one that shows the setting as sent.
    const METERIFACE* meters = m_objects.meter_iface.get();
    if (is_online() && meters && record.sequence == meters->sequence()) {
        m_read_state.end_waits(WAIT_METERS);
        if (m_read_state.waits_for(WAIT_TIME_SET) && m_iface->shows_time_setting(record))
            m_read_state.end_waits(WAIT_TIME_SET);
        m_read_state.mark_items(READ_CLOCK, nullptr, 0);
    }
    b->status_frame(record);
}

void tcApWidget::meters_follow_link(bool online) {
    if (!online) {
        show_no_meter_signal();
        return;
    }
    // The meter timer takes records only while on line: one kept from before answers no request of this
    // link (the processor streams only once asked), and would show what is no longer there.
    if (METERIFACE* meters = m_objects.meter_iface.get()) meters->discard_latest();
}

void tcApWidget::slot_animate_timer() {
    if (tcBench* b = bench()) b->tick_all();
}

void tcApWidget::slot_ping_timer() {
    if (m_iface) m_iface->tx_ping();
}

void tcApWidget::slot_request_meters() {
    METERIFACE* meters = m_objects.meter_iface.get();
    // Before the login is accepted the processor drops the request; going on line asks again. Without a
    // receive port for datagrams the request is not sent.
    if (m_shut_down || !meters || !is_online()) return;
    m_iface->tx_meters_request();
}

void tcApWidget::set_tcp_meters(bool on) {
    if (m_shut_down) return;
    m_tcp_meters.store(on);
    if (tcIniFile* ini = main_ini()) ini->write_int("OPTIONS", "TCPMETERS", on ? 1 : 0);
    emit sig_request_meters();
}

void tcApWidget::slot_crc_check() {
    tcLiveSettings* live = m_objects.live_settings.get();
    if (m_shut_down || m_link_state != LINK_ONLINE || !live || !bench()) return;
    // The name and the comparison are the processor's live preset and record, and Follow I/O decides what
    // is compared: until all are read the display says nothing, as at start-up.
    if (!m_read_state.is_read(READ_LIVE_VALUES) || !m_read_state.is_read(READ_LIVE_RECORD) ||
        !m_read_state.is_read(READ_GLOBALS, GLOBAL_FOLLOW_IO)) {
        show_preset_status(QString::fromLatin1(PRESET_STATUS_UNKNOWN), DISPLAY_NORMAL);
        return;
    }
    const SETTINGS* settings = live->current_settings();
    if (!settings) return;
    PSET_SUM record;
    record.init();
    if (live->get_info(live->current_slot(), record) != 0) return;

    uint32_t other = 0, follow_io = 0, count = 0;
    settings->crc_other(other, count);
    settings->crc_follow_io(follow_io, count);
    // The Follow I/O parameters count only while taking a preset brings them along; Secret ones never.
    const bool follow = m_objects.globals && m_objects.globals->get_raw(GLOBAL_FOLLOW_IO) != 0;
    const bool unchanged = record.crc_other == other && (!follow || record.crc_follow_io == follow_io);
    const tcString name = record.name_text();
    show_preset_status(QString::fromLatin1(name.text(), name.length()),
                       unchanged ? DISPLAY_NORMAL : DISPLAY_ERROR);
}

void tcApWidget::show_preset_status(const QString& text, int state) {
    m_preset_text = text;
    m_preset_state = state;
    show_on_main_page(MAINWND_KEY_STAT_PRESET, text, state);
}
