// The device protocol's message ids, frame lengths and record layouts, with pure builders and bounded readers
// of every frame, shared by the program's protocol object and the simulated processor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/link/frame_parser.h"
#include "core/model/pset_sum.h"

class tcSettings;
class tcGlobals;

// Message ids (offset 4 of every frame).
enum : uint16_t {
    VERSION_REQ_MSG = 0x0001,
    VERSION_MSG = 0x0002,
    DOWNLOAD_DATA_MSG = 0x0011,
    DOWNLOAD_ACK_MSG = 0x0012,
    CONNECT_MSG = 0x0014,
    PING_MSG = 0x0015,
    METERS_UDP_REQ_MSG = 0x1100,
    METERS_TCP_REQ_MSG = 0x1101,
    METERS_MSG = 0x1102,
    METERS_ACK_MSG = 0x1103,
    TIME_SET_MSG = 0x1200,
    EVENTS_REQ_MSG = 0x1201,
    EVENTS_MSG = 0x1202,
    PSET_GRAB_MSG = 0x2000,
    PSET_MSG = 0x2001,
    PSET_SUM_MSG = 0x2002,
    PSET_RENAME_MSG = 0x2003,
    PSET_DELETE_MSG = 0x2004,
    PSET_LOCK_MSG = 0x2005,
    PSET_TAKE_MSG = 0x2007,
    GLOBALS_MSG = 0x3001,
    SETTINGS_MSG = 0x4000,
    SETTINGS_INFO_MSG = 0x4001,
    SGMAP_VERSION_MSG = 0x5000,
    MACADDR_MSG = 0x6000,
};

// Frame lengths, header included. Fixed lengths are sent in full whatever part of the payload is used;
// the MIN lengths are what a received frame needs before its fields can be read.
constexpr int VERSION_REQ_LENGTH = 6;
constexpr int VERSION_RECORD_SIZE = 116;  // a VERSION_MSG uses up to this much, header included
constexpr int DOWNLOAD_DATA_LENGTH = 1036;
constexpr int DOWNLOAD_BLOCK_SIZE = 1024;
constexpr int DOWNLOAD_ACK_MIN_LENGTH = 14;  // up to the reply kind; the text may be empty
constexpr int CONNECT_LENGTH = 12;
constexpr int CONNECT_REPLY_MIN_LENGTH = 8;
constexpr int PING_LENGTH = 6;
constexpr int METERS_UDP_REQ_LENGTH = 12;
constexpr int METERS_TCP_REQ_LENGTH = 8;
constexpr int METERS_LENGTH = 692;  // 8 + METER_DATAGRAM
constexpr int METERS_DATA_OFFSET = 8;
constexpr int METERS_ACK_LENGTH = 6;
constexpr int TIME_SET_LENGTH = 28;
constexpr int EVENTS_REQ_LENGTH = 6;
constexpr int EVENTS_LENGTH = 1036;
constexpr int EVENTS_HEADER_LENGTH = 12;
constexpr int EVENT_RECORD_SIZE = 8;
constexpr int EVENTS_PER_PAGE = 128;
constexpr int PSET_GRAB_LENGTH = 8;
constexpr int PSET_LENGTH = 1196;
constexpr int PSET_HEADER_LENGTH = 12;
constexpr int PSET_SUM_LENGTH = 1128;  // as sent; received: 8 + 160 x n
constexpr int PSET_SUM_HEADER_LENGTH = 8;
constexpr int PSET_RENAME_LENGTH = 48;
constexpr int PSET_RENAME_MIN_LENGTH = 7;  // up to the preset byte; the name is cut at the frame end
constexpr int PSET_DELETE_LENGTH = 10;
constexpr int PSET_LOCK_LENGTH = 8;
constexpr int PSET_TAKE_LENGTH = 12;
constexpr int GLOBALS_HEADER_LENGTH = 8;
constexpr int SETTINGS_LENGTH = 1192;
constexpr int SETTINGS_HEADER_LENGTH = 8;
constexpr int SETTINGS_INFO_LENGTH = 168;
constexpr int SGMAP_VERSION_LENGTH = 8;
constexpr int MACADDR_MIN_LENGTH = 12;
constexpr int MACADDR_SIZE = 6;

constexpr int VALUE_ITEM_SIZE = 8;
constexpr int WIRE_MAX_ITEMS = 148;  // per SETTINGS_MSG, PSET_MSG or GLOBALS_MSG
constexpr int PSET_SUM_WIRE_SIZE = 160;
constexpr int WIRE_PRESET_COUNT = 80;  // processor preset slots 0-79
constexpr int WIRE_NAME_SIZE = 40;

// One typed value as it travels. type is the dictionary type (PARAM_TYPE_FLOAT/INT/BOOL); a float
// carries the value itself (not its step), an int its 32 bits, a bool 0 or 1 in int_value.
struct VALUE_ITEM {
    uint16_t id = 0;
    uint8_t type = 0;
    float float_value = 0.0f;
    uint32_t int_value = 0;
};

// Which dictionary types an item's id.
enum class tcWireDict { PARAM, GLOBAL };

uint8_t wire_dict_type(tcWireDict dict, uint16_t id);

// Writes one 8-byte item: id, two zero bytes, value by type (a bool is one byte at offset 4, 5-7 zero).
void value_item_put(uint8_t* dst, const VALUE_ITEM& item);
// Reads one 8-byte item typed by the dictionary; false (item untouched) when the id has no type there.
bool value_item_get(const uint8_t* src, tcWireDict dict, VALUE_ITEM& item);

// The current value of a parameter or device-wide setting as an item; false for an unknown id.
bool value_item_from_settings(const tcSettings& settings, uint16_t id, VALUE_ITEM& item);
bool value_item_from_globals(const tcGlobals& globals, uint16_t id, VALUE_ITEM& item);
// Stores an item with the typed setter of its type and the given change kind.
void value_item_apply(tcSettings& settings, const VALUE_ITEM& item, int kind);
void value_item_apply(tcGlobals& globals, const VALUE_ITEM& item, int kind);

// The 160-byte wire record of a preset summary; block_a and block_b travel complemented.
void pset_sum_wire_put(uint8_t* dst, uint8_t preset, const PSET_SUM& sum);
// Reads a wire record into sum (every field the record has; the name cut at its first zero byte).
// Returns the preset byte.
uint8_t pset_sum_wire_get(const uint8_t* src, PSET_SUM& sum);

// Clock of TIME_SET_MSG; year is the full year, weekday Sunday 0 to Saturday 6.
struct tsWireTime {
    int year = 2000;
    uint8_t month = 1;
    uint8_t day = 1;
    uint8_t weekday = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t clock_mode = 0;         // 1 follow the SNTP server, 0 manual
    uint8_t sntp_address[4] = {0};  // first octet first
    int32_t tz_offset = 0;          // seconds
};
// Monday 1 .. Sunday 7 (the toolkit's day of week) to Sunday 0 .. Saturday 6.
inline uint8_t wire_weekday_from_iso(int iso_day) { return static_cast<uint8_t>(iso_day % 7); }

// ---------------------------------------------------------------------------------------------------------
// Builders. Each clears and fills a caller's frame of at least the length it returns (at most
// FRAME_MAX_LENGTH bytes), header included, and returns that length; 0 when the arguments cannot be sent.

int wire_build_empty(uint8_t* frame, uint16_t id);  // VERSION_REQ, PING, METERS_ACK, EVENTS_REQ: 6 bytes
int wire_build_connect(uint8_t* frame, uint32_t checksum);
int wire_build_connect_reply(uint8_t* frame, uint16_t verdict);  // 2 accepted, 3 rejected
int wire_build_meters_udp_req(uint8_t* frame, uint16_t port, uint8_t sequence);
int wire_build_meters_tcp_req(uint8_t* frame, uint8_t sequence);
int wire_build_meters(uint8_t* frame, const uint8_t* datagram);  // 692 bytes around a 684-byte record
int wire_build_time_set(uint8_t* frame, const tsWireTime& time);
// One page of events (at most 128 records of 8 bytes).
int wire_build_events(uint8_t* frame, uint16_t page, uint16_t pages, const uint8_t* records, int count);
int wire_build_pset_grab(uint8_t* frame, uint8_t preset);
// One chunk of a preset's values; at most 148 items.
int wire_build_pset(uint8_t* frame, uint8_t preset, uint8_t chunk, uint8_t chunks, const VALUE_ITEM* items,
                    int count);
// One or more summary records: 1128 bytes for one entry (as the program sends it), 8 + 160 x n for more.
int wire_build_pset_sum(uint8_t* frame, uint8_t preset, const PSET_SUM& sum);
int wire_build_pset_sums(uint8_t* frame, const uint8_t* presets, const PSET_SUM* sums, int count);
// name: a 40-byte field, sent as it is.
int wire_build_pset_rename(uint8_t* frame, uint8_t preset, const char* name);
int wire_build_pset_delete(uint8_t* frame, uint16_t first, uint16_t count);
int wire_build_pset_lock(uint8_t* frame, uint8_t preset, uint8_t lock);
int wire_build_pset_take(uint8_t* frame, uint16_t mode, uint16_t preset, uint16_t slot);
// 8 + 8 x n bytes, n at most 148.
int wire_build_globals(uint8_t* frame, const VALUE_ITEM* items, int count);
// Always 1192 bytes; at most 148 items.
int wire_build_settings(uint8_t* frame, uint8_t slot, const VALUE_ITEM* items, int count);
int wire_build_settings_info(uint8_t* frame, uint8_t slot, const PSET_SUM& sum);
int wire_build_sgmap_version(uint8_t* frame, uint16_t version);
int wire_build_macaddr(uint8_t* frame, const uint8_t* mac);
// A 116-byte reply; record holds the bytes from offset 6 on (110 bytes), header excluded.
int wire_build_version(uint8_t* frame, const uint8_t* record_after_header);
// Block data: 0 when length exceeds 1024 or data is missing with a non-zero length.
int wire_build_download_data(uint8_t* frame, uint16_t block, uint16_t blocks, uint16_t length,
                             const uint8_t* data);
// Reply kind 0 block acknowledged, 1 complete, 2 status, 3 error, 4 progress; text ends with a zero byte.
int wire_build_download_ack(uint8_t* frame, uint16_t block, uint16_t blocks, uint16_t kind, const char* text);

// ---------------------------------------------------------------------------------------------------------
// Readers. Each takes a whole frame and its length and reads nothing beyond it: false when the frame is
// too short for the fixed fields; item and entry counts that reach past the end are cut to what the frame
// holds. Items whose id has no dictionary type are left out.

uint16_t wire_frame_id(const uint8_t* frame, int length);  // 0 for a frame shorter than its header

// Whole items of item_size bytes that fit from offset to the end of the frame, at most count.
int wire_items_in_frame(int length, int offset, int item_size, int count);

struct tsWireSettings {
    uint8_t slot = 0;
    int announced = 0;  // the count byte as received
    std::vector<VALUE_ITEM> items;
};
bool wire_read_settings(const uint8_t* frame, int length, tsWireSettings& out);

struct tsWireGlobals {
    int announced = 0;
    std::vector<VALUE_ITEM> items;
};
bool wire_read_globals(const uint8_t* frame, int length, tsWireGlobals& out);

struct tsWirePset {
    uint8_t preset = 0;
    uint8_t chunk = 0;
    uint8_t chunks = 0;
    int announced = 0;
    std::vector<VALUE_ITEM> items;
};
bool wire_read_pset(const uint8_t* frame, int length, tsWirePset& out);

struct tsWirePsetSumEntry {
    uint8_t preset = 0;
    PSET_SUM sum;
};
// Each entry's record starts from PSET_SUM::init, then takes the wire fields.
bool wire_read_pset_sums(const uint8_t* frame, int length, std::vector<tsWirePsetSumEntry>& out,
                         int* announced = nullptr);
bool wire_read_settings_info(const uint8_t* frame, int length, uint8_t& slot, PSET_SUM& sum);

// The name field as received: at most 40 bytes, those past the frame's end zero.
bool wire_read_pset_rename(const uint8_t* frame, int length, uint8_t& preset, char* name40);
bool wire_read_pset_delete(const uint8_t* frame, int length, uint16_t& first, uint16_t& count);
bool wire_read_pset_lock(const uint8_t* frame, int length, uint8_t& preset, uint8_t& lock);
bool wire_read_pset_grab(const uint8_t* frame, int length, uint8_t& preset);
bool wire_read_pset_take(const uint8_t* frame, int length, uint16_t& mode, uint16_t& preset, uint16_t& slot);
bool wire_read_sgmap_version(const uint8_t* frame, int length, uint16_t& version);
bool wire_read_connect(const uint8_t* frame, int length, uint32_t& checksum);  // processor side
bool wire_read_connect_reply(const uint8_t* frame, int length, uint16_t& verdict);
bool wire_read_macaddr(const uint8_t* frame, int length, uint8_t* mac6);
// Copies min(length, 116) bytes, header included, into a zeroed 116-byte record. False only for no frame.
bool wire_read_version(const uint8_t* frame, int length, uint8_t* record116);
bool wire_read_meters_udp_req(const uint8_t* frame, int length, uint16_t& port, uint8_t& sequence);
bool wire_read_meters_tcp_req(const uint8_t* frame, int length, uint8_t& sequence);
// The 684-byte record inside a METERS_MSG; nullptr when the frame is too short to hold it.
const uint8_t* wire_meters_datagram(const uint8_t* frame, int length);
bool wire_read_time_set(const uint8_t* frame, int length, tsWireTime& time);

struct tsWireEvents {
    uint16_t page = 0;
    uint16_t pages = 0;
    int announced = 0;
    int count = 0;                     // records present (cut to the frame and to 128)
    const uint8_t* records = nullptr;  // count x 8 bytes inside the frame
};
bool wire_read_events(const uint8_t* frame, int length, tsWireEvents& out);

struct tsWireDownloadData {
    uint16_t block = 0;
    uint16_t blocks = 0;
    uint16_t length = 0;  // cut to 1024 and to the frame
    const uint8_t* data = nullptr;
};
bool wire_read_download_data(const uint8_t* frame, int length, tsWireDownloadData& out);

struct tsWireDownloadAck {
    uint16_t block = 0;
    uint16_t blocks = 0;
    uint16_t kind = 0;
    std::string text;  // up to its zero byte or the frame's end
};
bool wire_read_download_ack(const uint8_t* frame, int length, tsWireDownloadAck& out);
