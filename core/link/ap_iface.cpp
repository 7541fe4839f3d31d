#include "core/link/ap_iface.h"

#include <QDebug>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/log_hooks.h"
#include "core/link/meter_receiver.h"
#include "core/link/read_state.h"
#include "core/model/change_flags.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"

namespace {

// The frames that tell the processor's values and records (not the login's verdict, meters, firmware
// acknowledgements, pings or unknown ids): each one holds off the end of its report after a login.
bool tells_state(uint16_t id) {
    switch (id) {
        case VERSION_MSG:
        case GLOBALS_MSG:
        case SETTINGS_MSG:
        case SETTINGS_INFO_MSG:
        case PSET_MSG:
        case PSET_SUM_MSG:
        case PSET_RENAME_MSG:
        case PSET_DELETE_MSG:
        case PSET_LOCK_MSG:
        case SGMAP_VERSION_MSG:
        case EVENTS_MSG:
        case MACADDR_MSG:
            return true;
        default:
            return false;
    }
}

// Clears memory that held a password checksum; the volatile writes keep the compiler from dropping it as a
// store nobody reads.
void wipe(void* p, size_t n) {
    volatile uint8_t* b = static_cast<volatile uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = 0;
}

}  // namespace

void tcApHooks::debug_text(const char* text) { qDebug().noquote() << QString::fromLatin1(text); }

tcApIface::tcApIface(const char* address, uint16_t port, const TCP_CALLBACKS& callbacks,
                     const tsApIfaceContext& context)
    : tcApIface(address, port, callbacks, context, true) {}

tcApIface::tcApIface(const char* address, uint16_t port, const TCP_CALLBACKS& callbacks,
                     const tsApIfaceContext& context, bool start_link)
    : tcQTcpClient(address, port, callbacks, context.link_options, false), m_context(context) {
    // The thread calls this class's overrides: start it only once the object is complete.
    if (start_link) start();
}

tcApIface::~tcApIface() {
    // The link thread runs the receive handlers of this class: end it while they still exist.
    stop();
}

void tcApIface::on_link_data(const uint8_t* bytes, long count) { feed(bytes, count); }

void tcApIface::on_link_state(int code) {
    // A frame cut by a lost or new connection must not be completed by the bytes of the next one.
    if (code == TCP_STATE_CONNECTED || code == TCP_STATE_DISCONNECTED || code == TCP_STATE_DESTROYED) reset();
    // A new connection is logged in afresh; the processor takes nothing on it before that, and tells its
    // state again after it.
    m_logged_in.store(false, std::memory_order_release);
    m_report_taken.store(false, std::memory_order_release);
    m_report_due_ms.store(-1, std::memory_order_release);
    m_login_pending.store(false, std::memory_order_release);
    // A new attempt (reported by the link thread once the old connection's bytes are all handled) takes
    // verdicts again. A closed connection does not: a drop closes it, and its late verdict must stay void.
    if (code == TCP_STATE_CONNECTING || code == TCP_STATE_CONNECTED)
        m_login_dropped.store(false, std::memory_order_release);
    tcQTcpClient::on_link_state(code);
}

void tcApIface::note_report_frame() {
    if (m_report_due_ms.load(std::memory_order_acquire) < 0) return;
    const int64_t quiet_end = link_clock_ms() + std::max(0, m_context.login_report.quiet_ms);
    m_report_due_ms.store(std::min(quiet_end, m_report_end_ms), std::memory_order_release);
}

void tcApIface::on_link_due(int64_t now_ms) {
    const int64_t due = m_report_due_ms.load(std::memory_order_acquire);
    if (due < 0 || now_ms < due) return;
    m_report_due_ms.store(-1, std::memory_order_release);
    if (!logged_in()) return;
    m_report_taken.store(true, std::memory_order_release);
    if (m_context.hooks) m_context.hooks->state_report_taken();
}

bool tcApIface::drop_unanswered_login() {
    // The test and the close under the lock that a verdict takes: a verdict parsed on the link thread
    // meanwhile either came first (the login is answered, nothing is dropped) or comes after and is void.
    tcMutexLocker hold(m_login_lock);
    if (!m_login_pending.load(std::memory_order_acquire) || !is_connected()) return false;
    m_login_pending.store(false, std::memory_order_release);
    m_login_dropped.store(true, std::memory_order_release);
    log_error_printf("LOGIN VERDICT LATE: login given up, connecting again\n");
    close();
    return true;
}

void tcApIface::renew_login() {
    if (!is_connected()) return;
    log_error_printf("AN ANSWER DID NOT COME: logging in anew\n");
    close();
}

long tcApIface::send_frame(const uint8_t* frame, int length) { return send(frame, length); }

long tcApIface::send_built(const uint8_t* frame, int length) {
    // A builder that refused its arguments built nothing: that is no empty send.
    return length > 0 ? send_frame(frame, length) : -1;
}

bool tcApIface::link_up() const { return is_connected() && logged_in() && report_taken(); }

void tcApIface::debug_text(const char* format, ...) {
    if (!m_context.hooks) return;
    va_list args;
    va_start(args, format);
    std::string text;
    std_string_vformat(text, format, args);
    va_end(args);
    m_context.hooks->debug_text(text.c_str());
}

// ---------------------------------------------------------------------------------------------------------
// Sending

long tcApIface::send_msg(uint8_t* buffer, int length) {
    if (!buffer || length < FRAME_HEADER_SIZE || length >= FRAME_MAX_LENGTH) return -1;
    buffer[0] = FRAME_SYNC_BYTE;
    buffer[1] = FRAME_SYNC_BYTE;
    frame_put_u16(buffer + 2, static_cast<uint16_t>(length));
    return send_frame(buffer, length);
}

long tcApIface::send_request(const uint8_t* frame, int length, tcWaitKind what,
                             const std::vector<tsReadItems>& covers, int detail) {
    if (length <= 0) return -1;
    tcReadState* state = m_context.read_state;
    // Awaited before the frame goes: the answer may be back before the send returns.
    const uint64_t wait = state ? state->begin_wait(what, covers, detail) : 0;
    const long sent = send_built(frame, length);
    if (sent < 0) {
        if (state) state->withdraw(wait);
        return sent;
    }
    // An answer that replaces state looks like the processor's report of a change of its own: the version
    // reply to a request sent right behind it, which the processor answers after it, marks where it ends.
    if (wait != 0 && tcReadState::fenced(what)) {
        uint8_t fence[VERSION_REQ_LENGTH];
        if (send_built(fence, wire_build_empty(fence, VERSION_REQ_MSG)) < 0) state->fence_lost(wait);
    }
    return sent;
}

long tcApIface::tx_ping() {
    uint8_t frame[PING_LENGTH];
    return send_built(frame, wire_build_empty(frame, PING_MSG));
}

long tcApIface::tx_version_req() {
    // A version request on its way answers this read too: asking again would only bring it twice.
    if (m_context.read_state && m_context.read_state->join_read(WAIT_VERSION)) return 0;
    uint8_t frame[VERSION_REQ_LENGTH];
    return send_request(frame, wire_build_empty(frame, VERSION_REQ_MSG), WAIT_VERSION);
}

long tcApIface::tx_connect(uint32_t checksum) {
    uint8_t frame[CONNECT_LENGTH];
    // Marked before the send: the verdict may be back before the send returns.
    m_login_pending.store(true, std::memory_order_release);
    const long sent = send_built(frame, wire_build_connect(frame, checksum));
    if (sent <= 0) m_login_pending.store(false, std::memory_order_release);
    // The frame holds a password checksum: leave no copy of it on the stack.
    wipe(frame, sizeof(frame));
    return sent;
}

long tcApIface::tx_meters_request(tcMeterAsk ask) {
    METERIFACE* meters = m_context.meters;
    if (!meters) return -1;
    const bool tcp = m_context.tcp_meters && m_context.tcp_meters->load(std::memory_order_acquire);
    // A request for datagrams names the receiver's port: without one bound, the processor would stream to
    // whatever owns that port, and nothing would answer the request here.
    if (!tcp && !meters->is_receiving()) return -1;
    // Asked anew, the read keeps its sequence: a new one would make the receiver drop the records of the
    // first ask, which a long way to the processor brings a little after the bound, and the meters would
    // wait a whole round trip more for the second ask's.
    const uint8_t sequence =
        ask == METERS_READ_ANEW && meters->sequence() != 0 ? meters->sequence() : meters->next_sequence();
    uint8_t frame[METERS_UDP_REQ_LENGTH];
    const int length = tcp ? wire_build_meters_tcp_req(frame, sequence)
                           : wire_build_meters_udp_req(frame, meters->port(), sequence);
    // A fence reads nothing of the meters: the stream goes on answering the request before it, and the
    // time setting's own wait tells when its records did not come.
    if (ask == METERS_FENCE) return send_built(frame, length);
    return send_request(frame, length, WAIT_METERS);
}

long tcApIface::tx_time_set(const tsWireTime& time) {
    // The clock and its SNTP settings are told anew by the meter records, and a processor may take a
    // setting in at once and apply it later: the clock counts as read again once a record shows the setting
    // as sent. A record says nothing of when it was made, and it travels apart from the link: one made
    // before the processor had the setting can come after it went. A new meter request behind the setting
    // settles that: the processor takes requests in order, so a record answering that request (the receiver
    // keeps only those) was made after the setting.
    uint8_t frame[TIME_SET_LENGTH];
    m_time_setting = time;
    m_time_setting_ms = m_context.read_state ? m_context.read_state->now_ms() : 0;
    const long sent =
        send_request(frame, wire_build_time_set(frame, time), WAIT_TIME_SET, {tsReadItems::all(READ_CLOCK)});
    if (sent > 0) tx_meters_request(METERS_FENCE);
    return sent;
}

bool tcApIface::shows_time_setting(const METER_DATAGRAM& record) const {
    const int64_t elapsed = m_context.read_state ? m_context.read_state->now_ms() - m_time_setting_ms : 0;
    return meter_record_shows_time_set(record, m_time_setting, elapsed);
}

long tcApIface::tx_events_req() {
    // A request on its way answers this read too, up to eight pages that need not come twice.
    if (m_context.read_state && m_context.read_state->join_read(WAIT_SCHEDULE)) return 0;
    uint8_t frame[EVENTS_REQ_LENGTH];
    return send_request(frame, wire_build_empty(frame, EVENTS_REQ_MSG), WAIT_SCHEDULE);
}

long tcApIface::tx_events(uint16_t page, uint16_t pages, const uint8_t* records, int count) {
    uint8_t frame[EVENTS_LENGTH];
    const int length = wire_build_events(frame, page, pages, records, count);
    if (length <= 0) return -1;
    // From its first page on, the processor's schedule is the one being sent: what the program held of it,
    // and an answer to a request made before, are no longer what it holds. The processor answers nothing:
    // only a link that stays up for the bound after it went can be taken to have carried it.
    if (page != 1 || !m_context.read_state) return send_built(frame, length);
    m_context.read_state->schedule_changed();
    return send_request(frame, length, WAIT_SCHEDULE_SENT);
}

long tcApIface::tx_settings(uint16_t slot) {
    tcSettings* settings = m_context.live_settings ? m_context.live_settings->settings(slot) : nullptr;
    SETTINGS_FLAGS* flags = m_context.send_flags ? m_context.send_flags->flags(slot) : nullptr;
    if (!settings || !flags) return 0;
    // Flags cleared while the link is down, or before the processor accepted the login (it drops values
    // until then), would lose the user's changes, and values sent while its report after the login still
    // comes would be undone in the model by that report: keep them for the next send.
    if (!link_up()) return -1;

    // A change made before the processor's report after the login told its item would be undone by that
    // report (made at the login, with the processor's old value): it waits for it, or for its bound.
    tcReadState* state = slot == m_context.live_settings->current_slot() ? m_context.read_state : nullptr;
    if (state) state->catch_up();

    VALUE_ITEM items[WIRE_MAX_ITEMS];
    long total = 0;
    uint8_t frame[SETTINGS_LENGTH];
    uint16_t id = param_first_id();
    while (id != PARAM_END_ID) {
        int count = 0;
        {
            // A received value is tested against its flag under the settings lock: clearing a flag and
            // taking its value under the same lock keeps a report from slipping in between, where it would
            // replace the user's change in the model and the processor's old value would go out instead.
            tcMutexLocker hold(g_settings_lock);
            for (; id != PARAM_END_ID && count < WIRE_MAX_ITEMS; id = param_next_id(id)) {
                if (!flags->test(id) || (state && state->report_owes(READ_LIVE_VALUES, id))) continue;
                flags->clear(id);
                if (value_item_from_settings(*settings, id, items[count])) ++count;
            }
        }
        if (count == 0) break;
        const long sent =
            send_built(frame, wire_build_settings(frame, static_cast<uint8_t>(slot), items, count));
        if (sent < 0) {
            // The frame is lost: its values wait for the next send. A report taken while it was on its way
            // found the flags clear and replaced them in the model; the user's change is newer, unless the
            // user changed the value again since.
            tcMutexLocker hold(g_settings_lock);
            for (int i = 0; i < count; ++i) {
                if (!flags->test(items[i].id)) value_item_apply(*settings, items[i], NOTIFY_GUI);
                flags->set(items[i].id);
            }
            return -1;
        }
        total += sent;
    }
    return total;
}

long tcApIface::tx_globals(GLOBALS_FLAGS* flags) {
    tcGlobals* globals = m_context.globals;
    if (!globals) return 0;
    if (flags && !link_up()) return -1;  // keep the flags for the next send
    // As in tx_settings: a change waits for the login's report of its item.
    tcReadState* state = flags ? m_context.read_state : nullptr;
    if (state) state->catch_up();
    VALUE_ITEM items[GLOBAL_DICT_COUNT];
    int count = 0;
    bool password = false;
    {
        // As in tx_settings: a received value must not land between a flag's clearing and its value's
        // taking.
        tcMutexLocker hold(g_globals_lock);
        for (uint16_t id = globals_first_id(); id != PARAM_END_ID && count < GLOBAL_DICT_COUNT;
             id = globals_next_id(id)) {
            if (flags) {
                if (!flags->test(id) || (state && state->report_owes(READ_GLOBALS, id))) continue;
                flags->clear(id);
            }
            if (!value_item_from_globals(*globals, id, items[count])) continue;
            password = password || globals_is_password_checksum(id);
            ++count;
        }
    }
    if (count == 0) return 0;
    uint8_t frame[GLOBALS_HEADER_LENGTH + GLOBAL_DICT_COUNT * VALUE_ITEM_SIZE];
    const int length = wire_build_globals(frame, items, count);
    // A new password is answered by nothing: a link lost soon after it went may have lost it, and the
    // user must hear of that.
    const long sent = password ? send_request(frame, length, WAIT_PASSWORD) : send_built(frame, length);
    if (sent < 0 && flags) {
        // As in tx_settings: the lost frame's values wait for the next send, over a report taken meanwhile.
        tcMutexLocker hold(g_globals_lock);
        for (int i = 0; i < count; ++i) {
            if (!flags->test(items[i].id)) value_item_apply(*globals, items[i], NOTIFY_GUI);
            flags->set(items[i].id);
        }
    }
    // The items may hold the password checksums (0x2008 to 0x200A).
    wipe(frame, sizeof(frame));
    wipe(items, sizeof(items));
    return sent;
}

long tcApIface::tx_pset_grab(uint8_t preset) {
    uint8_t frame[PSET_GRAB_LENGTH];
    return send_built(frame, wire_build_pset_grab(frame, preset));
}

long tcApIface::tx_pset(uint8_t preset, const tcSettings& settings) {
    const int total_items = param_count();
    const int chunks = (total_items + WIRE_MAX_ITEMS - 1) / WIRE_MAX_ITEMS;
    VALUE_ITEM items[WIRE_MAX_ITEMS];
    uint8_t frame[PSET_LENGTH];
    long total = 0;
    int chunk = 0;
    int count = 0;
    auto flush = [&]() -> bool {
        ++chunk;
        const long sent = send_built(frame, wire_build_pset(frame, preset, static_cast<uint8_t>(chunk),
                                                            static_cast<uint8_t>(chunks), items, count));
        count = 0;
        if (sent < 0) return false;
        total += sent;
        return true;
    };
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        if (!value_item_from_settings(settings, id, items[count])) continue;
        if (++count == WIRE_MAX_ITEMS && !flush()) return -1;
    }
    if (count > 0 && !flush()) return -1;
    return total;
}

long tcApIface::tx_pset_sum(uint8_t preset, const PSET_SUM& record) {
    if (preset >= WIRE_PRESET_COUNT) return -1;
    // The processor answers with the slot's record as it stored it, or as it kept it (a locked slot).
    uint8_t frame[PSET_SUM_LENGTH];
    return send_request(frame, wire_build_pset_sum(frame, preset, record), WAIT_SAVE,
                        {tsReadItems::of(READ_PRESET_TABLE, {preset})}, preset);
}

long tcApIface::tx_pset_rename(uint8_t preset, const char* name) {
    uint8_t frame[PSET_RENAME_LENGTH];
    return send_request(frame, wire_build_pset_rename(frame, preset, name), WAIT_RENAME,
                        {tsReadItems::of(READ_PRESET_TABLE, {preset})}, preset);
}

long tcApIface::tx_pset_delete(uint16_t first, uint16_t count) {
    // Only the slots the processor has; a delete of none waits for nothing.
    std::vector<uint16_t> emptied;
    for (uint32_t s = first; s < WIRE_PRESET_COUNT && s < uint32_t(first) + count; ++s)
        emptied.push_back(static_cast<uint16_t>(s));
    uint8_t frame[PSET_DELETE_LENGTH];
    return send_request(
        frame, wire_build_pset_delete(frame, first, count), WAIT_DELETE,
        {tsReadItems::of(READ_PRESET_TABLE, emptied.data(), static_cast<int>(emptied.size()))}, first);
}

long tcApIface::tx_pset_lock(uint8_t preset, uint8_t lock) {
    uint8_t frame[PSET_LOCK_LENGTH];
    return send_request(frame, wire_build_pset_lock(frame, preset, lock), WAIT_LOCK,
                        {tsReadItems::of(READ_PRESET_TABLE, {preset})}, preset);
}

long tcApIface::tx_pset_take(uint16_t slot, uint16_t preset, uint16_t mode) {
    // A take into the live preset the program shows replaces its values (mode 2 all but the Follow I/O
    // ones) and its record, and the processor answers with the record and every value as they stand once
    // the take is done, the Follow I/O ones too: a change of those made meanwhile would be undone in the
    // program's copy by an answer made before it, so they wait for the answer like the rest.
    const bool live = m_context.live_settings && slot == m_context.live_settings->current_slot();
    uint8_t frame[PSET_TAKE_LENGTH];
    const int length = wire_build_pset_take(frame, mode, preset, slot);
    if (!live) return send_built(frame, length);
    return send_request(frame, length, WAIT_TAKE,
                        {tsReadItems::all(READ_LIVE_VALUES), tsReadItems::all(READ_LIVE_RECORD)}, preset);
}

long tcApIface::tx_settings_info(uint16_t slot, const PSET_SUM& record) {
    uint8_t frame[SETTINGS_INFO_LENGTH];
    const int length = wire_build_settings_info(frame, static_cast<uint8_t>(slot), record);
    const bool live = m_context.live_settings && slot == m_context.live_settings->current_slot();
    if (!live) return send_built(frame, length);
    // The processor keeps the record as sent and tells nothing back: it holds it once it has taken the
    // frame, which the reply to the version request behind it shows.
    return send_request(frame, length, WAIT_LIVE_RECORD, {tsReadItems::all(READ_LIVE_RECORD)});
}

long tcApIface::tx_download_data(uint16_t block, uint16_t blocks, uint16_t length, const uint8_t* data) {
    uint8_t frame[DOWNLOAD_DATA_LENGTH];
    const int n = wire_build_download_data(frame, block, blocks, length, data);
    return n > 0 ? send_built(frame, n) : -1;
}

long tcApIface::tx_sgmap_version(uint16_t version) {
    debug_text("TX  SGMAP_VERSION_MSG  %04X", version);
    uint8_t frame[SGMAP_VERSION_LENGTH];
    return send_built(frame, wire_build_sgmap_version(frame, version));
}

// ---------------------------------------------------------------------------------------------------------
// Receiving

void tcApIface::on_frame(const uint8_t* frame, int length) {
    if (!frame || length < FRAME_HEADER_SIZE || length > FRAME_MAX_LENGTH) return;
    const uint16_t id = frame_get_u16(frame + 4);
    if (tells_state(id)) note_report_frame();
    switch (id) {
        case 0x0000:
        case PING_MSG:
            return;
        case CONNECT_MSG:
            rx_connect_reply(frame, length);
            return;
        case VERSION_MSG:
            rx_version(frame, length);
            return;
        case GLOBALS_MSG:
            rx_globals(frame, length);
            return;
        case SETTINGS_MSG:
            rx_settings(frame, length);
            return;
        case SETTINGS_INFO_MSG:
            rx_settings_info(frame, length);
            return;
        case PSET_MSG:
            rx_pset(frame, length);
            return;
        case PSET_SUM_MSG:
            rx_pset_sum(frame, length);
            return;
        case PSET_RENAME_MSG:
            rx_pset_rename(frame, length);
            return;
        case PSET_DELETE_MSG:
            rx_pset_delete(frame, length);
            return;
        case PSET_LOCK_MSG:
            rx_pset_lock(frame, length);
            return;
        case SGMAP_VERSION_MSG:
            rx_sgmap_version(frame, length);
            return;
        case METERS_MSG:
            rx_meters(frame, length);
            return;
        case DOWNLOAD_ACK_MSG:
            rx_download_ack(frame, length);
            return;
        case EVENTS_MSG:
            rx_events(frame, length);
            return;
        case MACADDR_MSG:
            rx_macaddr(frame, length);
            return;
        default:
            log_error_printf("RX UNKNOWN MSGID: %04X\n", id);
            return;
    }
}

void tcApIface::rx_connect_reply(const uint8_t* frame, int length) {
    uint16_t verdict = 0;
    if (!wire_read_connect_reply(frame, length, verdict)) return;
    if (verdict == 2 || verdict == 3) {
        tcMutexLocker hold(m_login_lock);
        // The login was given up for want of this verdict and its connection closed: it logs nothing in.
        if (m_login_dropped.load(std::memory_order_acquire)) {
            log_error_printf("LOGIN VERDICT AFTER THE LOGIN WAS DROPPED: ignored\n");
            return;
        }
        m_login_pending.store(false, std::memory_order_release);
        m_report_taken.store(false, std::memory_order_release);
        // An accepted login starts the processor's report of its state; it is over after the quiet time.
        int64_t due = -1;
        if (verdict == 2) {
            const int64_t now = link_clock_ms();
            m_report_end_ms = now + std::max(0, m_context.login_report.limit_ms);
            due = std::min(now + std::max(0, m_context.login_report.quiet_ms), m_report_end_ms);
        }
        m_report_due_ms.store(due, std::memory_order_release);
        // Set before the hook runs, so what the accepted notice does finds the login taken.
        m_logged_in.store(verdict == 2, std::memory_order_release);
    }
    if (!m_context.hooks) return;
    if (verdict == 2)
        m_context.hooks->connect_accepted();
    else if (verdict == 3)
        m_context.hooks->connect_rejected();
}

void tcApIface::rx_version(const uint8_t* frame, int length) {
    uint8_t record[VERSION_RECORD_SIZE];
    if (!m_context.hooks || !wire_read_version(frame, length, record)) return;
    m_context.hooks->store_version(record);
    m_context.hooks->state_read(READ_VERSION, nullptr, 0);
}

void tcApIface::rx_globals(const uint8_t* frame, int length) {
    // No trace: the items may be the password checksums 0x2008 to 0x200A.
    tsWireGlobals msg;
    if (!m_context.globals || !wire_read_globals(frame, length, msg)) return;
    const GLOBALS_FLAGS* pending = m_context.globals_send_flags;
    {
        // Under the globals lock, as the change that sets a flag is made: no change slips between the
        // test and the write.
        tcMutexLocker hold(g_globals_lock);
        for (const VALUE_ITEM& item : msg.items)
            if (!pending || !pending->test(item.id)) value_item_apply(*m_context.globals, item, NOTIFY_GUI);
    }
    // A value whose change still waits to be sent is known all the same: the user set it.
    std::vector<uint16_t> ids;
    for (const VALUE_ITEM& item : msg.items) ids.push_back(item.id);
    if (!msg.items.empty()) wipe(msg.items.data(), msg.items.size() * sizeof(VALUE_ITEM));
    if (m_context.hooks && !ids.empty())
        m_context.hooks->state_read(READ_GLOBALS, ids.data(), static_cast<int>(ids.size()));
}

void tcApIface::rx_settings(const uint8_t* frame, int length) {
    log_printf(m_context.log_context, LOG_LEVEL_INFO, "RX MSGID: %04X  settings\n", SETTINGS_MSG);
    tsWireSettings msg;
    if (!m_context.live_settings || !wire_read_settings(frame, length, msg)) return;
    SETTINGS* settings = m_context.live_settings->settings(msg.slot);
    if (!settings) return;
    const SETTINGS_FLAGS* pending = m_context.send_flags ? m_context.send_flags->flags(msg.slot) : nullptr;
    {
        // Under the settings lock, as the change that sets a flag is made: no change slips between the
        // test and the write.
        tcMutexLocker hold(g_settings_lock);
        for (const VALUE_ITEM& item : msg.items)
            if (!pending || !pending->test(item.id)) value_item_apply(*settings, item, NOTIFY_GUI);
    }
    // Only the current live slot is the live preset the program shows and works on.
    if (!m_context.hooks || msg.slot != m_context.live_settings->current_slot() || msg.items.empty()) return;
    std::vector<uint16_t> ids;
    for (const VALUE_ITEM& item : msg.items) ids.push_back(item.id);
    m_context.hooks->state_read(READ_LIVE_VALUES, ids.data(), static_cast<int>(ids.size()));
}

void tcApIface::rx_settings_info(const uint8_t* frame, int length) {
    log_printf(m_context.log_context, LOG_LEVEL_INFO, "RX MSGID: %04X  settings info\n", SETTINGS_INFO_MSG);
    uint8_t slot = 0;
    PSET_SUM record;
    if (!m_context.hooks || !wire_read_settings_info(frame, length, slot, record)) return;
    m_context.hooks->update_settings_info(slot, record);
    if (m_context.live_settings && slot == m_context.live_settings->current_slot() &&
        m_context.live_settings->settings(slot)) {
        m_context.hooks->state_read(READ_LIVE_RECORD, nullptr, 0);
        // The record comes last in a take's answer: it is the form that answer is known by.
        const uint16_t live_record = 0;
        m_context.hooks->answer_came(ANSWER_LIVE_RECORD, &live_record, 1);
    }
}

void tcApIface::rx_pset(const uint8_t* frame, int length) {
    log_printf(m_context.log_context, LOG_LEVEL_INFO, "RX MSGID: %04X  pset\n", PSET_MSG);
    tcApGrabTarget* grabber = m_context.grabber;
    tsWirePset msg;
    if (!grabber || !wire_read_pset(frame, length, msg)) return;
    // 255 means that no fetch waits: a chunk carrying 255 must not end a wait that is not there.
    const int waiting = grabber->waiting_preset();
    if (waiting < 0 || waiting >= WIRE_PRESET_COUNT || waiting != msg.preset) return;
    tcSettings* settings = grabber->grab_settings();
    if (settings)
        for (const VALUE_ITEM& item : msg.items) value_item_apply(*settings, item, NOTIFY_NONE);
    if (msg.chunk == msg.chunks) grabber->set_done(msg.preset);
}

void tcApIface::rx_pset_sum(const uint8_t* frame, int length) {
    log_printf(m_context.log_context, LOG_LEVEL_INFO, "RX MSGID: %04X  pset sum\n", PSET_SUM_MSG);
    std::vector<tsWirePsetSumEntry> entries;
    if (!wire_read_pset_sums(frame, length, entries)) return;
    std::vector<uint16_t> slot_numbers;
    for (const tsWirePsetSumEntry& entry : entries) {
        if (entry.preset >= WIRE_PRESET_COUNT) continue;
        if (m_context.preset_table) m_context.preset_table->store_received(entry.preset, entry.sum);
        if (m_context.pusher && m_context.pusher->waiting_preset() == entry.preset)
            m_context.pusher->set_done(entry.preset);
        slot_numbers.push_back(entry.preset);
    }
    if (!m_context.hooks) return;
    if (m_context.preset_table && !slot_numbers.empty()) {
        m_context.hooks->state_read(READ_PRESET_TABLE, slot_numbers.data(),
                                    static_cast<int>(slot_numbers.size()));
        m_context.hooks->answer_came(ANSWER_SLOT_SUMMARY, slot_numbers.data(),
                                     static_cast<int>(slot_numbers.size()));
    }
    m_context.hooks->summary_changed();
}

void tcApIface::rx_pset_rename(const uint8_t* frame, int length) {
    log_printf(m_context.log_context, LOG_LEVEL_INFO, "RX MSGID: %04X  pset rename\n", PSET_RENAME_MSG);
    uint8_t preset = 0;
    char field[WIRE_NAME_SIZE];
    if (!m_context.preset_table || !wire_read_pset_rename(frame, length, preset, field)) return;
    if (preset >= WIRE_PRESET_COUNT) return;
    char name[WIRE_NAME_SIZE + 1];
    std::memcpy(name, field, WIRE_NAME_SIZE);
    name[WIRE_NAME_SIZE] = '\0';
    m_context.preset_table->set_name(preset, name);
    if (!m_context.hooks) return;
    // A name alone does not tell the slot whole, but it answers a rename of it.
    const uint16_t slot = preset;
    m_context.hooks->answer_came(ANSWER_SLOT_RENAME, &slot, 1);
    // Every view of the table follows a rename, a delete or a lock as it follows a new summary.
    m_context.hooks->summary_changed();
}

void tcApIface::rx_pset_delete(const uint8_t* frame, int length) {
    log_printf(m_context.log_context, LOG_LEVEL_INFO, "RX MSGID: %04X  pset delete\n", PSET_DELETE_MSG);
    uint16_t first = 0;
    uint16_t count = 0;
    if (!m_context.preset_table || !wire_read_pset_delete(frame, length, first, count)) return;
    if (first >= WIRE_PRESET_COUNT || count == 0) return;
    if (count > WIRE_PRESET_COUNT - first) count = static_cast<uint16_t>(WIRE_PRESET_COUNT - first);
    m_context.preset_table->clear_range(first, count);
    if (!m_context.hooks) return;
    // The processor says these slots are empty now: that is what they hold.
    std::vector<uint16_t> slot_numbers;
    for (uint16_t s = first; s < first + count; ++s) slot_numbers.push_back(s);
    m_context.hooks->state_read(READ_PRESET_TABLE, slot_numbers.data(),
                                static_cast<int>(slot_numbers.size()));
    m_context.hooks->answer_came(ANSWER_SLOT_DELETE, slot_numbers.data(),
                                 static_cast<int>(slot_numbers.size()));
    m_context.hooks->summary_changed();
}

void tcApIface::rx_pset_lock(const uint8_t* frame, int length) {
    uint8_t preset = 0;
    uint8_t lock = 0;
    if (!m_context.preset_table || !wire_read_pset_lock(frame, length, preset, lock)) return;
    if (preset >= WIRE_PRESET_COUNT) return;
    m_context.preset_table->set_lock(preset, lock);
    if (!m_context.hooks) return;
    const uint16_t slot = preset;
    m_context.hooks->answer_came(ANSWER_SLOT_LOCK, &slot, 1);
    m_context.hooks->summary_changed();
}

void tcApIface::rx_sgmap_version(const uint8_t* frame, int length) {
    uint16_t version = 0;
    if (!wire_read_sgmap_version(frame, length, version)) return;
    log_printf(m_context.log_context, LOG_LEVEL_INFO, "RX  SGMAP_VERSION_MSG  %04X", version);
    debug_text("RX  SGMAP_VERSION_MSG  %04X", version);
    if (m_context.live_settings) m_context.live_settings->set_map_version(0, version);
}

void tcApIface::rx_meters(const uint8_t* frame, int length) {
    uint8_t ack[METERS_ACK_LENGTH];
    send_built(ack, wire_build_empty(ack, METERS_ACK_MSG));
    // A frame too short for a whole record is dropped: the receiver would read past its end.
    const uint8_t* datagram = wire_meters_datagram(frame, length);
    if (datagram && m_context.meters) m_context.meters->accept_datagram(datagram);
}

void tcApIface::rx_download_ack(const uint8_t* frame, int length) {
    tsWireDownloadAck msg;
    if (!m_context.hooks || !wire_read_download_ack(frame, length, msg)) return;
    m_context.hooks->forward_download_reply(msg.block, msg.blocks, msg.kind, msg.text.c_str());
}

void tcApIface::rx_events(const uint8_t* frame, int length) {
    tsWireEvents msg;
    if (!m_context.hooks || !wire_read_events(frame, length, msg)) return;
    if (msg.page == 1 && msg.pages == 1 && msg.announced == 0) {
        m_context.hooks->clear_events();
        m_context.hooks->state_read(READ_EVENTS, nullptr, 0);
        return;
    }
    for (int i = 0; i < msg.count; ++i) {
        const bool clear_first = msg.page == 1 && i == 0;
        const bool signal_after = msg.page == msg.pages && i == msg.count - 1;
        m_context.hooks->add_event(msg.records + i * EVENT_RECORD_SIZE, clear_first, signal_after);
    }
    // The schedule is read once its last page has come.
    if (msg.page == msg.pages) m_context.hooks->state_read(READ_EVENTS, nullptr, 0);
}

void tcApIface::rx_macaddr(const uint8_t* frame, int length) {
    uint8_t mac[MACADDR_SIZE];
    if (!m_context.hooks || !wire_read_macaddr(frame, length, mac)) return;
    m_context.hooks->store_macaddr(mac);
    m_context.hooks->state_read(READ_MAC, nullptr, 0);
}
