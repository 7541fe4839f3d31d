// One connection of the simulated processor: the login, the answer to every message the program sends, the
// meter stream, the firmware download with its flash write, and the reports of changes made on the processor.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/model/settings.h"
#include "sim/sim_device.h"
#include "sim/sim_faults.h"
#include "sim/sim_meters.h"

// Where a session's output goes. Called with the owner's lock held, on whichever thread drives the session.
class tcSimOutput {
  public:
    virtual ~tcSimOutput() = default;
    // One whole frame for the program.
    virtual void send_frame(const uint8_t* frame, int length) = 0;
    // One meter datagram to the program's receiver.
    virtual void send_datagram(const uint8_t* bytes, int length, uint32_t address, uint16_t port) = 0;
    virtual void log(const std::string& line) = 0;
};

// Waits and rates of the processor, and what its meters show. The defaults are a real processor's pace;
// tests pass short ones.
struct tsSimTimings {
    int meter_interval_ms = 100;  // one meter record every this long, about ten a second
    int flash_step_ms = 400;      // between the status texts of a flash write
    // Between the frames of the state told after a login (and of whatever follows them while they are still
    // going out); 0 tells it in one burst.
    int report_pace_ms = 0;
    tcSimMeterPattern meter_pattern = tcSimMeterPattern::LIVE;
};

// Login rule: with require_password set, a login is accepted only when its checksum equals the login password
// checksum the processor holds (device-wide setting 0x2008); otherwise any login is accepted.
struct tsSimLogin {
    bool require_password = false;
};

// What a session has seen and done, for observers; kept by the owner across connections.
struct tsSimStats {
    int connections = 0;
    int logins_accepted = 0;
    int logins_rejected = 0;
    int frames_received = 0;
    int unknown_frames = 0;
    int pings = 0;
    int meters_udp_sent = 0;
    int meters_tcp_sent = 0;
    int meter_acks = 0;
    int firmware_blocks = 0;
    std::map<uint16_t, int> received_by_id;
};

class tcSimSession {
  public:
    tcSimSession(tcSimDevice& device, tcSimOutput& out, tcSimFaults& faults, const tsSimTimings& timings,
                 const tsSimLogin& login, tsSimStats& stats, uint32_t peer_address);
    ~tcSimSession();
    tcSimSession(const tcSimSession&) = delete;
    tcSimSession& operator=(const tcSimSession&) = delete;

    // One whole frame from the program; now_ms a steady time (sim_now_ms).
    void on_frame(const uint8_t* frame, int length, int64_t now_ms);
    // Sends what is due by now: meter records, flash status texts.
    void on_tick(int64_t now_ms);
    // The steady time of the next thing due, or -1 when nothing is timed.
    int64_t next_due_ms() const;
    // True when the link is to be dropped now (faults drop-link, drop-after).
    bool should_close(int64_t now_ms) const;
    bool logged_in() const { return m_logged_in; }

    // Changes made on the processor's side, reported to a logged-in program (nothing before the login).
    void report_globals(const std::vector<uint16_t>& ids);
    void report_live_values(int slot, const std::vector<uint16_t>& ids);
    void report_live_info(int slot);
    void report_preset_records(const std::vector<int>& which);
    void report_rename(int slot);
    void report_delete(int slot);
    void report_lock(int slot);
    void report_events();
    // Sends every frame a withholding fault held back, in the order they were made, now, and carries out
    // every take that waits (late-take).
    void release_withheld();
    // Sends the oldest answer held back (every frame of it), now, or carries out the oldest take that waits
    // when it came before that answer was made; the later ones stay held.
    void release_first_withheld();

  private:
    enum tcMeterMode { METERS_OFF, METERS_UDP, METERS_TCP };

    // Answers one frame of the program's, once it is taken in.
    void take_frame(const uint8_t* frame, int length, int64_t now_ms);
    // Takes in the requests a late one held up, in the order they came.
    void take_late_requests(int64_t now_ms);
    void handle_connect(const uint8_t* frame, int length, int64_t now_ms);
    void handle_download(const uint8_t* frame, int length, int64_t now_ms);
    void handle_meters_request(uint16_t id, const uint8_t* frame, int length, int64_t now_ms);
    void handle_time_set(const uint8_t* frame, int length, int64_t now_ms);
    void apply_time_set(const tsWireTime& time, int64_t now_ms);
    void handle_events_upload(const uint8_t* frame, int length);
    void handle_grab(const uint8_t* frame, int length);
    void handle_push_values(const uint8_t* frame, int length);
    void handle_push_records(const uint8_t* frame, int length);
    void handle_rename(const uint8_t* frame, int length);
    void handle_delete(const uint8_t* frame, int length);
    void handle_lock(const uint8_t* frame, int length);
    void handle_take(const uint8_t* frame, int length);
    // Does a take and answers it: the front panel's step first when its fault is on, then the live values
    // and record.
    void carry_out_take(uint16_t mode, uint16_t preset, uint16_t slot);
    // Carries out the takes that wait, in the order they came, while the first is due by now.
    void carry_out_late_takes(int64_t now_ms);
    void handle_globals(const uint8_t* frame, int length);
    void handle_settings(const uint8_t* frame, int length);
    void handle_settings_info(const uint8_t* frame, int length);
    void handle_sgmap_version(const uint8_t* frame, int length);

    void send_mirror();
    void send_all_globals();
    void send_live_settings(int slot, const std::vector<uint16_t>& ids);
    void send_preset_values(int preset);
    void send_version();
    void send_download_reply(uint16_t block, uint16_t blocks, uint16_t kind, const std::string& text);
    void download_failed(uint16_t block, uint16_t blocks, const std::string& text);
    void flash_step(int64_t now_ms);
    void send_meter(int64_t now_ms);
    void put_frame(const uint8_t* frame, int length);
    void log(const std::string& line);

    tcSimDevice& m_device;
    tcSimOutput& m_out;
    tcSimFaults& m_faults;
    tsSimTimings m_timings;
    tsSimLogin m_login;
    tsSimStats& m_stats;
    uint32_t m_peer_address;

    bool m_logged_in = false;
    int64_t m_login_ms = 0;

    // Frames a withholding fault held back, and the frames made after a held one, in order, each with the
    // time it may go (-1: only when released).
    struct tsHeldFrame {
        std::vector<uint8_t> bytes;
        int64_t due_ms;
        uint64_t answer;  // the frames of one slowed answer share it; a frame held alone has its own
        // Later frames wait behind it while it is held: a late answer. A kind held for good blocks nothing.
        bool blocks;
    };
    uint64_t m_answers = 0;  // numbers the held answers
    uint64_t m_answer = 0;   // the slowed answer being made
    std::deque<tsHeldFrame> m_withheld;
    // A request taken late (late-time-set) and the frames that came after it, and when they are taken in.
    std::deque<std::vector<uint8_t>> m_late_requests;
    int64_t m_late_due_ms = -1;
    // A time setting taken in and applied later (late-time-apply), and when.
    tsWireTime m_time_pending;
    int64_t m_time_apply_ms = -1;
    // Takes taken in and carried out later (late-take), in the order they came, each with the time it is due
    // (-1: only when released) and its place among the held answers, so the oldest of either goes first.
    struct tsLateTake {
        uint16_t mode, preset, slot;
        int64_t due_ms;
        uint64_t answer;
    };
    std::deque<tsLateTake> m_late_takes;
    // When a link whose frames are lost from one on (drop-after) closes; -1 while none was lost.
    int64_t m_lost_close_ms = -1;
    // The latest time a frame or a tick brought: when a frame made between them (a report of a change on the
    // processor's side) is due.
    int64_t m_now_ms = 0;
    // Holds the frame back when its kind is withheld, or while a slowed answer is made; true when it did.
    bool withhold(const uint8_t* frame, int length);
    // Sends the held frames that may go by now, in order, up to the first one still held that blocks.
    void send_due(int64_t now_ms);
    // While a handler makes the answer a slowing fault names: the frames it puts are held back so long (0:
    // until released). Set only through tcSlowAnswer.
    bool m_slowing = false;
    int m_slow_ms = 0;
    friend class tcSlowAnswer;
    void send_now(const uint8_t* frame, int length);

    // Frames held back by the report's pace, in order, and when the next one goes.
    bool m_pacing = false;
    std::deque<std::vector<uint8_t>> m_paced;
    int64_t m_next_paced_ms = 0;

    // Meter requests on their slow way (slow-meters): each takes effect when it is due, in order.
    struct tsMeterAsk {
        tcMeterMode mode;
        uint16_t port;
        uint8_t sequence;
        int64_t due_ms;
    };
    std::deque<tsMeterAsk> m_meter_asks;
    void start_meters(tcMeterMode mode, uint16_t port, uint8_t sequence, int64_t now_ms);

    tcMeterMode m_meter_mode = METERS_OFF;
    uint8_t m_meter_sequence = 0;
    uint16_t m_meter_port = 0;
    bool m_ack_pending = false;
    int64_t m_next_meter_ms = 0;
    uint32_t m_meter_records = 0;  // sent since the last meter request

    // A preset push: its values arrive in chunks first, then its record.
    std::unique_ptr<SETTINGS> m_push_values;
    int m_push_preset = -1;

    // An event upload arrives page by page and replaces the schedule after its last page.
    std::vector<tsSimEvent> m_event_upload;
    int m_event_page = 0;
    int m_event_pages = 0;

    // Firmware download and flash write.
    bool m_download_active = false;
    uint16_t m_download_blocks = 0;
    uint16_t m_download_received = 0;
    std::vector<uint8_t> m_image;
    bool m_flashing = false;
    int m_flash_step = 0;
    int64_t m_next_flash_ms = 0;
};
