// The simulated processor's failure modes: a named list that a test, or the command line, switches on and
// off, and the byte-level damage some of them do to the frames the processor sends.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

enum class tcSimFault : int {
    REJECT_LOGIN = 0,      // "reject-login": every login is refused, whatever its checksum
    DROP_LINK,             // "drop-link[=MS]": each connection is closed MS ms (default 0) after its login
    STALL_TRANSFERS,       // "stall": preset grabs and pushes are taken in but never answered
    SPLIT_FRAMES,          // "split-frames": every byte of every frame leaves in a send of its own
    GARBAGE,               // "garbage": noise and false sync bytes in front of every frame
    UNKNOWN_IDS,           // "unknown-ids": a frame with an id the program does not know before every frame
    SHORT_FRAMES,          // "short-frames": before every frame, frames too short for their message
    OVERCOUNT,             // "overcount": item and entry counts larger than what the frame holds
    STALE_METER_SEQUENCE,  // "stale-meter-sequence": meter records answer the request before the newest
    STALE_METER_VERSION,   // "stale-meter-version": meter records carry an older format version
    OVERSIZE_DATAGRAMS,    // "oversize-datagrams": meter datagrams longer than a meter record
    FIRMWARE_ERROR,        // "firmware-error=K": firmware block K is answered with an error text
    IGNORE_LOGIN,          // "ignore-login": every login is taken in and never answered
    // What the processor tells of its state, held back: each kind never reaches the program (no number) or
    // reaches it N ms late ("=N", and what the processor sends after it waits behind it), or when the owner
    // releases what was held (tcSimServer::release_withheld).
    WITHHOLD_GLOBALS,        // "withhold-globals[=MS]": device-wide settings (GLOBALS_MSG)
    WITHHOLD_SETTINGS,       // "withhold-settings[=MS]": the live preset's values (SETTINGS_MSG)
    WITHHOLD_SETTINGS_INFO,  // "withhold-settings-info[=MS]": the live preset's record (SETTINGS_INFO_MSG)
    WITHHOLD_SUMMARIES,      // "withhold-summaries[=MS]": the preset summaries (PSET_SUM_MSG)
    WITHHOLD_EVENTS,         // "withhold-events[=MS]": the schedule (EVENTS_MSG)
    WITHHOLD_MACADDR,        // "withhold-macaddr[=MS]": the MAC address (MACADDR_MSG)
    WITHHOLD_VERSION,        // "withhold-version[=MS]": the version reply (VERSION_MSG)
    WITHHOLD_METERS,         // "withhold-meters": no meter record is sent, on UDP or on the link
    // The processor's answer to one kind of request, sent MS ms late, or without a number only when the owner
    // releases what was held (never, on the command line): what it tells anew of its state is then on its way
    // while the program goes on. The link keeps its order: whatever the processor sends after that answer
    // waits behind it.
    SLOW_TAKE,          // "slow-take=MS": the live values and record that answer a take
    SLOW_LOCK,          // "slow-lock=MS": the lock echo of a lock, factory lock or unlock
    SLOW_SAVE,          // "slow-save=MS": the summary echo of a preset pushed into a slot (a save, a paste)
    SLOW_LOGIN_REPORT,  // "slow-login-report=MS": the state told after an accepted login (not the verdict)
    // A request of the program's taken MS ms late, as if it were slow on its way: every frame after it on the
    // connection waits behind it, while the meter stream goes on.
    LATE_TIME_SET,  // "late-time-set=MS": a time setting
    // The processor's front panel turns the analog input gain up a step just before the processor does a
    // take, and the change is reported then: the report comes before the take's answer, and looks like a part
    // of it.
    PANEL_BEFORE_TAKE,  // "panel-before-take"
    // A time setting taken in at once (what follows it is answered at once) but applied MS ms later: the
    // meter records show the clock as it was until then.
    LATE_TIME_APPLY,  // "late-time-apply=MS"
    // A slow processor, or a slow way to it: a login's verdict, and the state told after an accepted one,
    // sent MS ms late.
    SLOW_LOGIN,  // "slow-login=MS"
    // A take taken in at once and carried out MS ms later (without a number: when the owner releases it):
    // what the program sends meanwhile is answered, or applied, at once, and the take's answer is made only
    // when the take is done, so nothing made before it waits behind it.
    LATE_TAKE,  // "late-take[=MS]"
    // Every version request answered with two identical version replies.
    DOUBLE_VERSION,  // "double-version"
    // After an accepted login, the preset list and the MAC address at once, and the device-wide settings, the
    // live values and the live record, as they stood at the login, MS ms later; what follows waits behind
    // them.
    PAUSED_LOGIN_REPORT,  // "paused-login-report=MS"
    // The first frame with message id ID the program sends after a login, once the fault is switched on, is
    // lost on its way, and so is everything after it on that connection, which is closed MS ms after that
    // frame came. Once per switch-on; the next connection is served as always.
    DROP_AFTER,  // "drop-after=ID:MS", ID in decimal or with 0x
    // A long way to the processor and back, for the meters alone: a meter request starts its records MS ms
    // after it came (each request its own), while the link answers everything else at once.
    SLOW_METERS,  // "slow-meters=MS"
    COUNT
};

constexpr int SIM_FAULT_COUNT = static_cast<int>(tcSimFault::COUNT);

// The withholding fault of a message the processor sends, or COUNT when none holds it back.
tcSimFault sim_withholding_fault(uint16_t message_id);

// The name used on the command line and in messages; "" for COUNT or a value out of range.
const char* sim_fault_name(tcSimFault fault);
// What the fault does, one line for the help text.
const char* sim_fault_help(tcSimFault fault);

// Parses "NAME", "NAME=N" or, for a fault of two numbers, "NAME=ID:N" (ID a message id, in decimal or with
// 0x). False with a reason for an unknown name, a missing or bad number, or a number given to a fault that
// takes none; fault, param and param2 are then untouched. param2 is 0 for a fault of one number.
bool sim_fault_parse(const std::string& text, tcSimFault& fault, int& param, int& param2, std::string& error);
// The same, for a caller that switches on only faults of one number at most.
bool sim_fault_parse(const std::string& text, tcSimFault& fault, int& param, std::string& error);

// The switched-on faults with their numbers. Read by the link thread, switched by anyone.
class tcSimFaults {
  public:
    tcSimFaults();
    // Switching a fault on arms its one shot anew (see fire_once).
    void set(tcSimFault fault, bool on, int param = 0, int param2 = 0);
    bool on(tcSimFault fault) const;
    int param(tcSimFault fault) const;
    int param2(tcSimFault fault) const;
    // True once per switch-on of a fault that is on, for the first caller: a fault that strikes once, on
    // whichever connection comes to it first. Called by the link thread.
    bool fire_once(tcSimFault fault);
    void clear_all();

  private:
    std::atomic<bool> m_on[SIM_FAULT_COUNT];
    std::atomic<int> m_param[SIM_FAULT_COUNT];
    std::atomic<int> m_param2[SIM_FAULT_COUNT];
    std::atomic<bool> m_armed[SIM_FAULT_COUNT];
};

// Frames that carry an item or entry count (settings, values of a preset, device-wide settings, preset
// summaries, events) are cut after their last item plus three bytes of a further one, and announce more items
// than they hold. Other frames are left as they are.
void sim_overstate_count(std::vector<uint8_t>& frame);

// Bytes that must not disturb a receiver that hunts for frames correctly: noise without sync bytes, a lone
// sync byte, and sync words followed by lengths a frame cannot have. The receiver is back to hunting after
// them. seed makes each burst differ.
std::vector<uint8_t> sim_garbage_burst(uint32_t seed);

// A frame with a message id the program has no handler for, and a few payload bytes.
std::vector<uint8_t> sim_unknown_frame(uint32_t seed);

// Frames shorter than the given frame's message needs: one with a total length of 5 (below a header), one of
// the header alone and one with a single payload byte, all with the given frame's id. Meter frames get none:
// the program acknowledges every meter frame, whole or not, and the acknowledgements pace the meters.
std::vector<std::vector<uint8_t>> sim_short_frames(const uint8_t* frame, int length);
