/*
 * Holds the switchable faults of the simulated processor and builds the odd byte sequences some of
 * them send. One table, indexed by the fault's number, drives the parsing, the names and the help
 * texts. tcSimFaults keeps each fault's switch, numbers and armed mark in atomics, so one thread
 * can switch a fault while others ask for it. The frame builders share nothing with it: they
 * depend on their arguments alone, so the same seed gives the same bytes, and the caller decides
 * when to use them.
 */
#include "sim/sim_faults.h"

#include <cctype>
#include <cstdlib>

#include "core/link/frame_parser.h"
#include "core/link/wire_codec.h"

namespace {

struct tsFaultRow {
    const char* name;
    bool takes_number;
    // Set only together with takes_number; alone it would refuse the fault both with and without a
    // number.
    bool needs_number;
    const char* help;
    // Two numbers, "ID:MS": a message id and a time, both needed.
    bool id_and_time = false;
};

// The rows must stand in the order of tcSimFault, because its values are used as indexes here and
// a found index is cast back to a fault. A row left out would shift the ones after it and leave
// the last name null, which sim_fault_parse cannot compare.
const tsFaultRow FAULT_ROWS[SIM_FAULT_COUNT] = {
    {"reject-login", false, false, "refuse every login"},
    {"drop-link", true, false, "close each connection MS ms after its login (drop-link=MS, default 0)"},
    {"stall", false, false, "never answer a preset grab or push"},
    {"split-frames", false, false, "send every frame one byte at a time"},
    {"garbage", false, false, "send noise and false sync bytes before every frame"},
    {"unknown-ids", false, false, "send a frame with an unknown message id before every frame"},
    {"short-frames", false, false, "send frames too short for their message before every frame"},
    {"overcount", false, false, "announce more items than a frame holds"},
    {"stale-meter-sequence", false, false, "answer meter requests with the previous sequence"},
    {"stale-meter-version", false, false, "send meter records of an older format version"},
    {"oversize-datagrams", false, false, "send meter datagrams longer than a meter record"},
    {"firmware-error", true, true, "answer firmware block K with an error (firmware-error=K)"},
    {"ignore-login", false, false, "take every login in and never answer it"},
    {"withhold-globals", true, false, "hold back the device-wide settings (=MS: send them MS ms late)"},
    {"withhold-settings", true, false, "hold back the live preset's values (=MS: MS ms late)"},
    {"withhold-settings-info", true, false, "hold back the live preset's record (=MS: MS ms late)"},
    {"withhold-summaries", true, false, "hold back the preset summaries (=MS: MS ms late)"},
    {"withhold-events", true, false, "hold back the schedule (=MS: MS ms late)"},
    {"withhold-macaddr", true, false, "hold back the MAC address (=MS: MS ms late)"},
    {"withhold-version", true, false, "hold back the version reply (=MS: MS ms late)"},
    {"withhold-meters", false, false, "send no meter record"},
    {"slow-take", true, false, "answer a take MS ms late (slow-take=MS), or never (no number)"},
    {"slow-lock", true, false, "echo a lock or unlock MS ms late (slow-lock=MS), or never (no number)"},
    {"slow-save", true, false, "echo a pushed preset's summary MS ms late (slow-save=MS), or never"},
    {"slow-login-report", true, false,
     "tell the state after a login MS ms late (slow-login-report=MS), or never (no number)"},
    {"late-time-set", true, true,
     "take a time setting, and what follows it on the link, MS ms late (late-time-set=MS)"},
    {"panel-before-take", false, false,
     "turn the analog gain up a step on the front panel, and report it, just before each take"},
    {"late-time-apply", true, true, "apply a time setting MS ms after taking it in (late-time-apply=MS)"},
    {"slow-login", true, false,
     "answer a login, and tell the state after it, MS ms late (slow-login=MS), or never (no number)"},
    {"late-take", true, false,
     "do a take MS ms after taking it in, answering what follows at once (late-take=MS), or never"},
    {"double-version", false, false, "answer every version request with two identical version replies"},
    {"paused-login-report", true, true,
     "after a login tell the preset list and MAC address, the rest MS ms later (paused-login-report=MS)"},
    {"drop-after", true, true,
     "lose the first frame of id ID after a login, and all after it; close MS ms later "
     "(drop-after=ID:MS, ID as 4609 or 0x1201)",
     true},
    {"slow-meters", true, true,
     "start the records a meter request asks for MS ms after it came (slow-meters=MS)"},
};

// A small fixed generator, so every burst of noise can be told apart and repeated.
uint32_t next_random(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A sync byte drawn by chance is replaced, so the only sync bytes in a burst are those put there
// on purpose.
uint8_t noise_byte(uint32_t& state) {
    uint8_t b = static_cast<uint8_t>(next_random(state));
    return b == FRAME_SYNC_BYTE ? uint8_t(0x5A) : b;
}

// length is what the header announces and fill is how many bytes are made. The two are
// independent, and with fill 5 the last header byte is left out, which is why the header is first
// written to a buffer of full size.
std::vector<uint8_t> header_only(uint16_t length, uint16_t id, int fill) {
    std::vector<uint8_t> f(static_cast<size_t>(fill), 0);
    uint8_t head[FRAME_HEADER_SIZE];
    frame_put_header(head, length, id);
    for (int i = 0; i < fill && i < FRAME_HEADER_SIZE; ++i) f[static_cast<size_t>(i)] = head[i];
    return f;
}

// Where a counting frame keeps its count, how wide it is, where its items start and how long each is.
struct tsCountLayout {
    int count_offset;
    int count_width;
    int items_offset;
    int item_size;
};

// Offsets count from the start of the frame, so 6 is the first byte behind the header. False for a
// message without such a list, and l is then left unset.
bool count_layout(uint16_t id, tsCountLayout& l) {
    switch (id) {
        case SETTINGS_MSG:
            l = {7, 1, SETTINGS_HEADER_LENGTH, VALUE_ITEM_SIZE};
            return true;
        case PSET_MSG:
            l = {11, 1, PSET_HEADER_LENGTH, VALUE_ITEM_SIZE};
            return true;
        case GLOBALS_MSG:
            l = {6, 2, GLOBALS_HEADER_LENGTH, VALUE_ITEM_SIZE};
            return true;
        case PSET_SUM_MSG:
            l = {6, 2, PSET_SUM_HEADER_LENGTH, PSET_SUM_WIRE_SIZE};
            return true;
        case EVENTS_MSG:
            l = {10, 2, EVENTS_HEADER_LENGTH, EVENT_RECORD_SIZE};
            return true;
        default:
            return false;
    }
}

// Up to nine decimal digits, nothing else.
bool parse_decimal(const std::string& digits, int& value) {
    // Nine digits keep the value within 999999999, which fits a 32-bit int, so atoi cannot
    // overflow. Empty text, signs and spaces are refused, and value is then unchanged.
    bool ok = !digits.empty() && digits.size() <= 9;
    for (char c : digits) ok = ok && c >= '0' && c <= '9';
    if (ok) value = std::atoi(digits.c_str());
    return ok;
}

// A 16-bit message id, in decimal or as up to four hex digits after 0x, as the ids are written in the
// protocol's tables.
bool parse_message_id(const std::string& text, int& value) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string hex = text.substr(2);
        // Four digits cannot exceed 0xFFFF, so no range test follows; 0x1201 gives 4609.
        bool ok = hex.size() <= 4;
        // The cast matters: isxdigit is undefined for a negative char other than EOF.
        for (char c : hex) ok = ok && std::isxdigit(static_cast<unsigned char>(c));
        if (ok) value = static_cast<int>(std::strtol(hex.c_str(), nullptr, 16));
        return ok;
    }
    int number = 0;
    if (!parse_decimal(text, number) || number > 0xFFFF) return false;
    value = number;
    return true;
}

}  // namespace

// COUNT means that no withholding fault covers the message. METERS_MSG ends there as well,
// although withhold-meters exists, so that fault has to be asked for directly.
tcSimFault sim_withholding_fault(uint16_t message_id) {
    switch (message_id) {
        case GLOBALS_MSG:
            return tcSimFault::WITHHOLD_GLOBALS;
        case SETTINGS_MSG:
            return tcSimFault::WITHHOLD_SETTINGS;
        case SETTINGS_INFO_MSG:
            return tcSimFault::WITHHOLD_SETTINGS_INFO;
        case PSET_SUM_MSG:
            return tcSimFault::WITHHOLD_SUMMARIES;
        case EVENTS_MSG:
            return tcSimFault::WITHHOLD_EVENTS;
        case MACADDR_MSG:
            return tcSimFault::WITHHOLD_MACADDR;
        case VERSION_MSG:
            return tcSimFault::WITHHOLD_VERSION;
        default:
            return tcSimFault::COUNT;
    }
}

const char* sim_fault_name(tcSimFault fault) {
    const int i = static_cast<int>(fault);
    return (i >= 0 && i < SIM_FAULT_COUNT) ? FAULT_ROWS[i].name : "";
}

const char* sim_fault_help(tcSimFault fault) {
    const int i = static_cast<int>(fault);
    return (i >= 0 && i < SIM_FAULT_COUNT) ? FAULT_ROWS[i].help : "";
}

// The outputs are written only once everything has been accepted, so after a false return they are
// as before and only error has changed.
bool sim_fault_parse(const std::string& text, tcSimFault& fault, int& param, int& param2,
                     std::string& error) {
    const size_t eq = text.find('=');
    const std::string name = text.substr(0, eq);
    for (int i = 0; i < SIM_FAULT_COUNT; ++i) {
        const tsFaultRow& row = FAULT_ROWS[i];
        if (name != row.name) continue;
        // A number left out stays 0, so slow-take and slow-take=0 give the same result here.
        int value = 0, second = 0;
        if (eq == std::string::npos) {
            if (row.needs_number) {
                error = "fault " + name + " needs " +
                        (row.id_and_time ? "a message id and a time (" + name + "=ID:MS)"
                                         : "a number (" + name + "=N)");
                return false;
            }
        } else {
            if (!row.takes_number) {
                error = "fault " + name + " takes no number";
                return false;
            }
            std::string digits = text.substr(eq + 1);
            // For drop-after=0x1201:500 the part before the colon becomes value, 4609, and the
            // rest is parsed below as the time and goes into second, 500.
            if (row.id_and_time) {
                const size_t colon = digits.find(':');
                if (colon == std::string::npos) {
                    error = "fault " + name + " needs a message id and a time (" + name + "=ID:MS)";
                    return false;
                }
                const std::string id = digits.substr(0, colon);
                if (!parse_message_id(id, value)) {
                    error =
                        "fault " + name + ": \"" + id + "\" is no message id (0 to 65535, or 0x0 to 0xFFFF)";
                    return false;
                }
                digits = digits.substr(colon + 1);
            }
            int number = 0;
            if (!parse_decimal(digits, number)) {
                error = "fault " + name + ": \"" + digits + "\" is not a number from 0 to 999999999";
                return false;
            }
            (row.id_and_time ? second : value) = number;
        }
        fault = static_cast<tcSimFault>(i);
        param = value;
        param2 = second;
        return true;
    }
    error = "unknown fault \"" + name + "\"";
    return false;
}

// For the faults of one number. An ID:MS pair is still checked in full, but its time is dropped.
bool sim_fault_parse(const std::string& text, tcSimFault& fault, int& param, std::string& error) {
    int unused = 0;
    return sim_fault_parse(text, fault, param, unused, error);
}

tcSimFaults::tcSimFaults() { clear_all(); }

void tcSimFaults::set(tcSimFault fault, bool on, int param, int param2) {
    const int i = static_cast<int>(fault);
    if (i < 0 || i >= SIM_FAULT_COUNT) return;
    // The numbers first, so a reader that sees the switch on sees its numbers.
    m_param[i].store(param, std::memory_order_release);
    m_param2[i].store(param2, std::memory_order_release);
    // Armed before the switch, so a fire_once that sees the fault newly on also finds it armed.
    // Switching a fault on again arms it again.
    m_armed[i].store(on, std::memory_order_release);
    m_on[i].store(on, std::memory_order_release);
}

// The acquire load pairs with the release store in set: once this returns true, param and param2
// read afterwards give the numbers stored with the switch or newer ones.
bool tcSimFaults::on(tcSimFault fault) const {
    const int i = static_cast<int>(fault);
    return i >= 0 && i < SIM_FAULT_COUNT && m_on[i].load(std::memory_order_acquire);
}

int tcSimFaults::param(tcSimFault fault) const {
    const int i = static_cast<int>(fault);
    return (i >= 0 && i < SIM_FAULT_COUNT) ? m_param[i].load(std::memory_order_acquire) : 0;
}

int tcSimFaults::param2(tcSimFault fault) const {
    const int i = static_cast<int>(fault);
    return (i >= 0 && i < SIM_FAULT_COUNT) ? m_param2[i].load(std::memory_order_acquire) : 0;
}

// True at most once for each set that switches the fault on, even when several threads ask at the
// same moment, since exchange hands the mark to one of them. The fault itself stays on. Asking on
// first also keeps an out-of-range index away from m_armed.
bool tcSimFaults::fire_once(tcSimFault fault) {
    const int i = static_cast<int>(fault);
    return on(fault) && m_armed[i].exchange(false, std::memory_order_acq_rel);
}

void tcSimFaults::clear_all() {
    for (int i = 0; i < SIM_FAULT_COUNT; ++i) {
        m_on[i].store(false);
        m_param[i].store(0);
        m_param2[i].store(0);
        m_armed[i].store(false);
    }
}

// Rewrites the frame in place so that its length is right but it claims up to 20 items more than
// it holds. A frame with no item list, too short for its fixed part or without room for the extra
// bytes stays as it was.
void sim_overstate_count(std::vector<uint8_t>& frame) {
    const int length = static_cast<int>(frame.size());
    if (length < FRAME_HEADER_SIZE) return;
    tsCountLayout l;
    if (!count_layout(frame_get_u16(frame.data() + 4), l) || length < l.items_offset) return;
    const uint8_t* c = frame.data() + l.count_offset;
    const int announced = l.count_width == 1 ? c[0] : frame_get_u16(c);
    const int items = wire_items_in_frame(length, l.items_offset, l.item_size, announced);
    // Three bytes of a further item stay behind the last whole one (the start of the first item again,
    // so they look like one): a reader must not take it.
    const int whole = l.items_offset + items * l.item_size;
    const int cut = whole + 3;
    if (cut > FRAME_MAX_LENGTH) return;
    const int max_count = l.count_width == 1 ? 255 : 65535;
    // Five items are claimed as 25. A one-byte count stops at 255, since 250 + 20 = 270 would wrap
    // to 14.
    int claimed = items + 20;
    if (claimed > max_count) claimed = max_count;
    // A copy of its own, because insert may not be given a range of the vector it extends. With no
    // items the three bytes are zero, as there is no first item to copy.
    std::vector<uint8_t> tail(3, 0);
    for (int i = 0; i < 3 && items > 0; ++i)
        tail[static_cast<size_t>(i)] = frame[static_cast<size_t>(l.items_offset + i)];
    frame.resize(static_cast<size_t>(whole));
    frame.insert(frame.end(), tail.begin(), tail.end());
    // The header announces the new size, so the frame boundary holds and only the count misleads.
    frame_put_u16(frame.data() + 2, static_cast<uint16_t>(cut));
    if (l.count_width == 1) {
        frame[static_cast<size_t>(l.count_offset)] = static_cast<uint8_t>(claimed);
    } else {
        frame_put_u16(frame.data() + l.count_offset, static_cast<uint16_t>(claimed));
    }
}

std::vector<uint8_t> sim_garbage_burst(uint32_t seed) {
    uint32_t state = seed * 2654435761u + 1u;
    std::vector<uint8_t> out;
    // 3 to 14 bytes of noise, then ten fixed bytes and 1 to 6 more of noise: a burst is 14 to 30
    // bytes long.
    const int lead = 3 + static_cast<int>(next_random(state) % 12);
    for (int i = 0; i < lead; ++i) out.push_back(noise_byte(state));
    // A lone sync byte followed by something else.
    out.push_back(FRAME_SYNC_BYTE);
    out.push_back(0x17);
    // A sync word announcing 4 bytes, below the header's size.
    for (uint8_t b : {0xA5, 0xA5, 0x04, 0x00}) out.push_back(b);
    // A sync word announcing 1201 bytes, one more than a frame may have.
    for (uint8_t b : {0xA5, 0xA5, 0xB1, 0x04}) out.push_back(b);
    const int tail = 1 + static_cast<int>(next_random(state) % 6);
    // The noise ends without a sync byte, so it cannot pair up with the first one of a frame that
    // follows.
    for (int i = 0; i < tail; ++i) out.push_back(noise_byte(state));
    return out;
}

std::vector<uint8_t> sim_unknown_frame(uint32_t seed) {
    // Ids the processor's protocol leaves unused.
    static const uint16_t UNKNOWN_IDS[] = {0x7E57, 0x0003, 0x2006, 0x4002, 0x9999};
    uint32_t state = seed + 77u;
    // The seed walks through the ids in turn: seed 7 gives index 2, 0x2006.
    const uint16_t id = UNKNOWN_IDS[seed % (sizeof UNKNOWN_IDS / sizeof UNKNOWN_IDS[0])];
    const int payload = 2 + static_cast<int>(next_random(state) % 20);
    // The header carries the true length, with 2 to 21 bytes of payload, so a receiver can skip
    // the frame whole.
    std::vector<uint8_t> f(static_cast<size_t>(FRAME_HEADER_SIZE + payload));
    frame_put_header(f.data(), static_cast<uint16_t>(f.size()), id);
    for (int i = 0; i < payload; ++i) f[static_cast<size_t>(FRAME_HEADER_SIZE + i)] = noise_byte(state);
    return f;
}

// Gives up to three cut-down frames with the id of the given one; none for null, for input too
// short to hold an id, or for METERS_MSG.
std::vector<std::vector<uint8_t>> sim_short_frames(const uint8_t* frame, int length) {
    std::vector<std::vector<uint8_t>> out;
    if (frame == nullptr || length < FRAME_HEADER_SIZE) return out;
    const uint16_t id = frame_get_u16(frame + 4);
    if (id == METERS_MSG) return out;
    // Length 5: only the low byte of the id fits; a receiver drops it and hunts on from the next byte.
    out.push_back(header_only(5, id, 5));
    out.push_back(header_only(FRAME_HEADER_SIZE, id, FRAME_HEADER_SIZE));
    // A message whose own frame is one byte longer than the header would be complete at that size,
    // so it gets no third frame.
    if (length > FRAME_HEADER_SIZE + 1) {
        std::vector<uint8_t> one = header_only(FRAME_HEADER_SIZE + 1, id, FRAME_HEADER_SIZE + 1);
        one[FRAME_HEADER_SIZE] = frame[FRAME_HEADER_SIZE];
        out.push_back(one);
    }
    return out;
}
