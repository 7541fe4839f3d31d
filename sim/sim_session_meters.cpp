// The session's meter stream: the program's request for it and each record sent.
#include <cstring>

#include "core/link/wire_codec.h"
#include "sim/sim_meters.h"
#include "sim/sim_session.h"

namespace {

// Both settings are read again for each record, so a change to them shows in the next record sent.
constexpr uint16_t GLOBAL_ANALYSIS = 0x200C;
constexpr uint16_t GLOBAL_ANALYSIS_CHAIN = 0x200D;

}  // namespace

// A request that is dropped leaves the running stream as it was. Only the UDP form carries a port;
// an id other than METERS_UDP_REQ_MSG is read as the TCP form.
void tcSimSession::handle_meters_request(uint16_t id, const uint8_t* frame, int length, int64_t now_ms) {
    if (id == METERS_UDP_REQ_MSG) {
        uint16_t port = 0;
        uint8_t sequence = 0;
        if (!wire_read_meters_udp_req(frame, length, port, sequence)) {
            log("short meter request dropped");
            return;
        }
        if (port == 0) {
            log("meter request for port 0 dropped");
            return;
        }
        // The request is read and checked now, but the old stream, if there is one, runs on until
        // the queued request takes effect.
        if (m_faults.on(tcSimFault::SLOW_METERS)) {
            m_meter_asks.push_back(
                {METERS_UDP, port, sequence, now_ms + m_faults.param(tcSimFault::SLOW_METERS)});
            return;
        }
        start_meters(METERS_UDP, port, sequence, now_ms);
        return;
    } else {
        uint8_t sequence = 0;
        if (!wire_read_meters_tcp_req(frame, length, sequence)) {
            log("short meter request dropped");
            return;
        }
        if (m_faults.on(tcSimFault::SLOW_METERS)) {
            m_meter_asks.push_back(
                {METERS_TCP, 0, sequence, now_ms + m_faults.param(tcSimFault::SLOW_METERS)});
            return;
        }
        start_meters(METERS_TCP, 0, sequence, now_ms);
    }
}

// Replaces the running stream, so UDP and TCP records are not sent side by side. The fields are
// set before on_tick, which works from them.
void tcSimSession::start_meters(tcMeterMode mode, uint16_t port, uint8_t sequence, int64_t now_ms) {
    m_meter_mode = mode;
    if (mode == METERS_UDP) m_meter_port = port;
    m_meter_sequence = sequence;
    // A TCP record still waiting for its acknowledgement belongs to the earlier stream and must
    // not count against the new one.
    if (mode == METERS_TCP) m_ack_pending = false;
    // Due at once, and the tick below sends the first record without waiting for the next regular
    // tick.
    m_next_meter_ms = now_ms;
    m_meter_records = 0;
    on_tick(now_ms);
}

// Builds one record and sends it by the current mode. It does not move m_next_meter_ms; the pace
// is the caller's to keep.
void tcSimSession::send_meter(int64_t now_ms) {
    // Records that never get through, as behind a firewall: the stream's pace goes on unseen.
    if (m_faults.on(tcSimFault::WITHHOLD_METERS)) return;
    tsSimMeterInput in;
    in.t_ms = now_ms;
    in.clock = m_device.clock_at(now_ms);
    in.analysis_kind = static_cast<int>(m_device.globals().get_int(GLOBAL_ANALYSIS));
    in.analysis_chain = static_cast<int>(m_device.globals().get_int(GLOBAL_ANALYSIS_CHAIN));
    in.pattern = m_timings.meter_pattern;
    // The first record after a request has index 0. Withheld records return above and use up no
    // index.
    in.record_index = m_meter_records++;
    uint8_t sequence = m_meter_sequence;
    // The cast makes the step back wrap within a byte: sequence 0 goes out as 255.
    if (m_faults.on(tcSimFault::STALE_METER_SEQUENCE)) sequence = static_cast<uint8_t>(sequence - 1);
    // Room for an oversize datagram behind the record.
    uint8_t bytes[METER_DATAGRAM_SIZE + 16];
    // Zeroes the 16 spare bytes as well, so an oversize datagram ends in zeros and not in leftover
    // stack contents.
    std::memset(bytes, 0, sizeof bytes);
    METER_DATAGRAM record;
    sim_fill_meter_record(record, sequence, in);
    // Changed after the record is filled, so the fill cannot overwrite the old version number.
    if (m_faults.on(tcSimFault::STALE_METER_VERSION)) record.version = METER_VERSION - 1;
    std::memcpy(bytes, &record, METER_DATAGRAM_SIZE);

    // The oversize fault touches only the datagram; the TCP frame is built from the same bytes at
    // its usual size. Only a TCP record sets m_ack_pending, as it expects an acknowledgement.
    if (m_meter_mode == METERS_UDP) {
        const int size = m_faults.on(tcSimFault::OVERSIZE_DATAGRAMS) ? static_cast<int>(sizeof bytes)
                                                                     : METER_DATAGRAM_SIZE;
        m_out.send_datagram(bytes, size, m_peer_address, m_meter_port);
        ++m_stats.meters_udp_sent;
    } else {
        uint8_t f[FRAME_MAX_LENGTH];
        put_frame(f, wire_build_meters(f, bytes));
        ++m_stats.meters_tcp_sent;
        m_ack_pending = true;
    }
}
