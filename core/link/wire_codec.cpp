/*
 * Translates between link frames and the program's values: parameter and global items, preset
 * summaries, clock, meter, event and download data. A builder writes into the caller's buffer,
 * which must hold the whole frame: begin() zeroes it and writes length and id, the fields follow
 * at fixed offsets, and the result is the number of bytes to send, or 0 where arguments are
 * refused. The wire_read_ functions check pointer and length before they touch a field and return
 * false for a frame they cannot use. Announced counts are clipped to what the frame really holds.
 * Item types do not travel on the wire; both ends derive them from the id through the
 * dictionaries. Nothing is kept between calls.
 */
#include "core/link/wire_codec.h"

#include <cstring>

#include "core/link/meter_receiver.h"
#include "core/model/globals.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"

namespace {

// Copies the bit pattern through memcpy, since reading a float through an integer pointer would
// break the aliasing rules. 1.0f gives 0x3F800000.
uint32_t float_bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

float bits_float(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof(f));
    return f;
}

// Clears the frame and writes its header.
void begin(uint8_t* frame, int length, uint16_t id) {
    // Zeroing first gives defined values to gaps and unused tail space, so builders write only the
    // fields they have. It has to precede the header and the fields, or it would wipe them.
    std::memset(frame, 0, static_cast<size_t>(length));
    frame_put_header(frame, static_cast<uint16_t>(length), id);
}

// Does no bounds check of its own: the builders limit count before they call it.
void put_items(uint8_t* dst, const VALUE_ITEM* items, int count) {
    for (int i = 0; i < count; ++i) value_item_put(dst + i * VALUE_ITEM_SIZE, items[i]);
}

// Decodes count items that the caller has already clipped to the frame. Items whose id the
// dictionary does not know are dropped and the rest keep their order, so out can end up shorter
// than count. Earlier contents of out are discarded.
void get_items(const uint8_t* src, int count, tcWireDict dict, std::vector<VALUE_ITEM>& out) {
    out.clear();
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        VALUE_ITEM item;
        if (value_item_get(src + i * VALUE_ITEM_SIZE, dict, item)) out.push_back(item);
    }
}

}  // namespace

// The id alone decides the type, so sender and receiver must agree on the dictionaries: with a
// different type for an id, the same four value bytes would be read as something else. A dict
// other than PARAM is looked up in the globals.
uint8_t wire_dict_type(tcWireDict dict, uint16_t id) {
    return dict == tcWireDict::PARAM ? param_id_type(id) : globals_id_type(id);
}

// Item layout: id at offset 0, value from offset 4, the bytes between them zero. The type selects
// the encoding but is not written.
void value_item_put(uint8_t* dst, const VALUE_ITEM& item) {
    std::memset(dst, 0, VALUE_ITEM_SIZE);
    frame_put_u16(dst, item.id);
    switch (item.type) {
        case PARAM_TYPE_FLOAT:
            frame_put_u32(dst + 4, float_bits(item.float_value));
            break;
        case PARAM_TYPE_BOOL:
            // A bool takes one byte and is reduced to 0 or 1 by comparison. Plain narrowing would
            // turn 256 into 0; this sends 1.
            dst[4] = item.int_value != 0 ? 1 : 0;
            break;
        // Integers come through here, and so does any other type, with int_value sent as it
        // stands. Whether such an item is kept is decided by the receiver's dictionary.
        default:
            frame_put_u32(dst + 4, item.int_value);
            break;
    }
}

// Looks the type up first, because only that tells how to read the value bytes. The item is
// assembled in a local and copied out at the end, so on false the caller's item is untouched.
bool value_item_get(const uint8_t* src, tcWireDict dict, VALUE_ITEM& item) {
    const uint16_t id = frame_get_u16(src);
    const uint8_t type = wire_dict_type(dict, id);
    VALUE_ITEM got;
    got.id = id;
    got.type = type;
    switch (type) {
        case PARAM_TYPE_FLOAT:
            got.float_value = bits_float(frame_get_u32(src + 4));
            break;
        case PARAM_TYPE_INT:
            got.int_value = frame_get_u32(src + 4);
            break;
        case PARAM_TYPE_BOOL:
            // The raw byte is kept, so a 2 on the wire stays 2 here; value_item_apply turns it
            // into 1 when it is stored.
            got.int_value = src[4];
            break;
        default:
            return false;
    }
    item = got;
    return true;
}

// Collects the current value of one parameter for sending. The dictionary type chooses the getter;
// an id without a known type returns false and leaves item as it was.
bool value_item_from_settings(const tcSettings& settings, uint16_t id, VALUE_ITEM& item) {
    VALUE_ITEM got;
    got.id = id;
    got.type = param_id_type(id);
    switch (got.type) {
        case PARAM_TYPE_FLOAT:
            got.float_value = settings.get_float(id);
            break;
        case PARAM_TYPE_INT:
            got.int_value = settings.get_int(id);
            break;
        case PARAM_TYPE_BOOL:
            got.int_value = settings.get_bool(id);
            break;
        default:
            return false;
    }
    item = got;
    return true;
}

// Counterpart of value_item_from_settings for the globals: the same id number may mean something
// different here, so the type comes from globals_id_type.
bool value_item_from_globals(const tcGlobals& globals, uint16_t id, VALUE_ITEM& item) {
    VALUE_ITEM got;
    got.id = id;
    got.type = globals_id_type(id);
    switch (got.type) {
        case PARAM_TYPE_FLOAT:
            got.float_value = globals.get_float(id);
            break;
        case PARAM_TYPE_INT:
            got.int_value = globals.get_int(id);
            break;
        case PARAM_TYPE_BOOL:
            got.int_value = globals.get_bool(id);
            break;
        default:
            return false;
    }
    item = got;
    return true;
}

// Stores by the type in the item, without asking the dictionary again; items from value_item_get
// already carry the dictionary's type. An item of another type is silently ignored, and kind is
// passed on unchanged to the setter.
void value_item_apply(tcSettings& settings, const VALUE_ITEM& item, int kind) {
    switch (item.type) {
        case PARAM_TYPE_FLOAT:
            settings.set_float(item.id, item.float_value, kind);
            break;
        case PARAM_TYPE_INT:
            settings.set_int(item.id, item.int_value, kind);
            break;
        case PARAM_TYPE_BOOL:
            // Comparing before narrowing keeps any nonzero value true: int_value 256 cast directly
            // to a byte would become 0.
            settings.set_bool(item.id, static_cast<uint8_t>(item.int_value != 0), kind);
            break;
        default:
            break;
    }
}

void value_item_apply(tcGlobals& globals, const VALUE_ITEM& item, int kind) {
    switch (item.type) {
        case PARAM_TYPE_FLOAT:
            globals.set_float(item.id, item.float_value, kind);
            break;
        case PARAM_TYPE_INT:
            globals.set_int(item.id, item.int_value, kind);
            break;
        case PARAM_TYPE_BOOL:
            globals.set_bool(item.id, static_cast<uint8_t>(item.int_value != 0), kind);
            break;
        default:
            break;
    }
}

// Writes one fixed-size summary entry. The offsets must match pset_sum_wire_get exactly, as
// nothing in the entry describes its layout. Offset 43 is left zero, which puts the 32-bit fields
// at multiples of four from the start of the entry.
void pset_sum_wire_put(uint8_t* dst, uint8_t preset, const PSET_SUM& sum) {
    std::memset(dst, 0, PSET_SUM_WIRE_SIZE);
    dst[0] = preset;
    // Copies the whole name field, including whatever lies behind its terminating zero; the reader
    // drops that part.
    std::memcpy(dst + 1, sum.name, PSET_NAME_SIZE);
    dst[41] = sum.used;
    dst[42] = sum.lock;
    frame_put_u32(dst + 44, sum.crc_other);
    frame_put_u32(dst + 48, sum.crc_follow_io);
    frame_put_u32(dst + 52, sum.crc_secret);
    frame_put_u32(dst + 56, sum.opaque_a);
    frame_put_u16(dst + 60, sum.count_other);
    frame_put_u16(dst + 62, sum.count_follow_io);
    frame_put_u16(dst + 64, sum.count_secret);
    frame_put_u16(dst + 66, sum.opaque_b);
    frame_put_u32(dst + 68, sum.opaque_c);
    frame_put_u32(dst + 72, sum.opaque_d);
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) {
        // Both blocks travel with their bits inverted, so a zero byte goes out as 0xFF. The reader
        // inverts again, and a change on one side alone would corrupt the blocks.
        dst[76 + i] = static_cast<uint8_t>(~sum.block_a[i]);
        dst[116 + i] = static_cast<uint8_t>(~sum.block_b[i]);
    }
    frame_put_u16(dst + 156, sum.map_version);
}

// Decodes one entry into sum and returns its preset number, which is not part of PSET_SUM. There
// is no length check, so the caller must have made sure that a full PSET_SUM_WIRE_SIZE bytes are
// there.
uint8_t pset_sum_wire_get(const uint8_t* src, PSET_SUM& sum) {
    // The name is text up to its first zero byte; whatever follows that byte on the wire is not kept.
    char name[PSET_NAME_SIZE + 1];
    std::memcpy(name, src + 1, PSET_NAME_SIZE);
    // A name that fills its field has no zero byte on the wire; the extra byte ends the string
    // before pset_set_name reads it.
    name[PSET_NAME_SIZE] = '\0';
    pset_set_name(sum.name, name);
    sum.used = src[41];
    sum.lock = src[42];
    sum.crc_other = frame_get_u32(src + 44);
    sum.crc_follow_io = frame_get_u32(src + 48);
    sum.crc_secret = frame_get_u32(src + 52);
    sum.opaque_a = frame_get_u32(src + 56);
    sum.count_other = frame_get_u16(src + 60);
    sum.count_follow_io = frame_get_u16(src + 62);
    sum.count_secret = frame_get_u16(src + 64);
    sum.opaque_b = frame_get_u16(src + 66);
    sum.opaque_c = frame_get_u32(src + 68);
    sum.opaque_d = frame_get_u32(src + 72);
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) {
        sum.block_a[i] = static_cast<uint8_t>(~src[76 + i]);
        sum.block_b[i] = static_cast<uint8_t>(~src[116 + i]);
    }
    sum.map_version = frame_get_u16(src + 156);
    return src[0];
}

// ---------------------------------------------------------------------------------------------------------
// Builders

int wire_build_empty(uint8_t* frame, uint16_t id) {
    // For messages whose id says everything: the frame is the header alone.
    begin(frame, FRAME_HEADER_SIZE, id);
    return FRAME_HEADER_SIZE;
}

int wire_build_connect(uint8_t* frame, uint32_t checksum) {
    begin(frame, CONNECT_LENGTH, CONNECT_MSG);
    frame_put_u32(frame + 8, checksum);
    return CONNECT_LENGTH;
}

// Request and reply share CONNECT_MSG but differ in layout: the checksum sits at offset 8, the
// verdict at offset 6. The id cannot tell them apart, so the caller has to pick the reader by the
// direction of the frame.
int wire_build_connect_reply(uint8_t* frame, uint16_t verdict) {
    begin(frame, CONNECT_REPLY_MIN_LENGTH, CONNECT_MSG);
    frame_put_u16(frame + 6, verdict);
    return CONNECT_REPLY_MIN_LENGTH;
}

int wire_build_meters_udp_req(uint8_t* frame, uint16_t port, uint8_t sequence) {
    begin(frame, METERS_UDP_REQ_LENGTH, METERS_UDP_REQ_MSG);
    frame_put_u16(frame + 6, port);
    frame[8] = sequence;
    return METERS_UDP_REQ_LENGTH;
}

int wire_build_meters_tcp_req(uint8_t* frame, uint8_t sequence) {
    begin(frame, METERS_TCP_REQ_LENGTH, METERS_TCP_REQ_MSG);
    frame[6] = sequence;
    return METERS_TCP_REQ_LENGTH;
}

// Reads exactly METER_DATAGRAM_SIZE bytes from datagram, so a shorter buffer must not be passed. A
// null datagram gives 0 and leaves the frame untouched.
int wire_build_meters(uint8_t* frame, const uint8_t* datagram) {
    if (!datagram) return 0;
    begin(frame, METERS_LENGTH, METERS_MSG);
    std::memcpy(frame + METERS_DATA_OFFSET, datagram, METER_DATAGRAM_SIZE);
    return METERS_LENGTH;
}

int wire_build_time_set(uint8_t* frame, const tsWireTime& t) {
    begin(frame, TIME_SET_LENGTH, TIME_SET_MSG);
    // For 2024 the sum is 2072, or 0x818, and the low byte 0x18 is 24; wire_read_time_set adds
    // 2000 again. Only 2000 to 2255 survive the round trip: 2256 would wrap to 0 and come back as
    // 2000.
    frame[6] =
        static_cast<uint8_t>(t.year + 48);  // 2000 + 48 is 0x800: the low byte is the year in the century
    frame[7] = t.month;
    frame[8] = t.day;
    frame[9] = t.weekday;
    frame[10] = t.hour;
    frame[11] = t.minute;
    frame[12] = t.second;
    frame[16] = t.clock_mode;
    // The four address bytes are copied in the order they are stored, without the conversion that
    // the multi-byte numbers go through.
    std::memcpy(frame + 20, t.sntp_address, 4);
    // A negative offset travels as its two's complement pattern: -3600 is sent as 0xFFFFF1F0, and
    // the reader's cast to int32_t restores it.
    frame_put_u32(frame + 24, static_cast<uint32_t>(t.tz_offset));
    return TIME_SET_LENGTH;
}

// The frame always has its full page length; count tells how many records are real and the rest
// stays zero. More than EVENTS_PER_PAGE records are refused, not cut, so the caller splits them
// into pages. Null records are accepted only with a count of 0.
int wire_build_events(uint8_t* frame, uint16_t page, uint16_t pages, const uint8_t* records, int count) {
    if (count < 0 || count > EVENTS_PER_PAGE || (count > 0 && !records)) return 0;
    begin(frame, EVENTS_LENGTH, EVENTS_MSG);
    frame_put_u16(frame + 6, page);
    frame_put_u16(frame + 8, pages);
    frame_put_u16(frame + 10, static_cast<uint16_t>(count));
    if (count > 0)
        std::memcpy(frame + EVENTS_HEADER_LENGTH, records, static_cast<size_t>(count) * EVENT_RECORD_SIZE);
    return EVENTS_LENGTH;
}

int wire_build_pset_grab(uint8_t* frame, uint8_t preset) {
    begin(frame, PSET_GRAB_LENGTH, PSET_GRAB_MSG);
    frame[6] = preset;
    return PSET_GRAB_LENGTH;
}

// Sends one chunk of a preset in a frame of fixed length, with unused item places left zero.
// Splitting the items and numbering the chunks is up to the caller; chunk and chunks are written
// as given.
int wire_build_pset(uint8_t* frame, uint8_t preset, uint8_t chunk, uint8_t chunks, const VALUE_ITEM* items,
                    int count) {
    if (count < 0 || count > WIRE_MAX_ITEMS || (count > 0 && !items)) return 0;
    begin(frame, PSET_LENGTH, PSET_MSG);
    frame[8] = preset;
    frame[9] = chunk;
    frame[10] = chunks;
    frame[11] = static_cast<uint8_t>(count);
    put_items(frame + PSET_HEADER_LENGTH, items, count);
    return PSET_LENGTH;
}

int wire_build_pset_sum(uint8_t* frame, uint8_t preset, const PSET_SUM& sum) {
    begin(frame, PSET_SUM_LENGTH, PSET_SUM_MSG);
    // A single summary uses the same message as a list, with a count of 1, so wire_read_pset_sums
    // handles both.
    frame_put_u16(frame + 6, 1);
    pset_sum_wire_put(frame + PSET_SUM_HEADER_LENGTH, preset, sum);
    return PSET_SUM_LENGTH;
}

int wire_build_pset_sums(uint8_t* frame, const uint8_t* presets, const PSET_SUM* sums, int count) {
    // Whole entries that fit behind the header in the largest frame. A larger count returns 0 with
    // nothing written, so a longer list has to be sent in several frames.
    const int max_entries = (FRAME_MAX_LENGTH - PSET_SUM_HEADER_LENGTH) / PSET_SUM_WIRE_SIZE;
    if (count < 0 || count > max_entries || (count > 0 && (!presets || !sums))) return 0;
    const int length = PSET_SUM_HEADER_LENGTH + count * PSET_SUM_WIRE_SIZE;
    begin(frame, length, PSET_SUM_MSG);
    frame_put_u16(frame + 6, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i)
        pset_sum_wire_put(frame + PSET_SUM_HEADER_LENGTH + i * PSET_SUM_WIRE_SIZE, presets[i], sums[i]);
    return length;
}

int wire_build_pset_rename(uint8_t* frame, uint8_t preset, const char* name) {
    begin(frame, PSET_RENAME_LENGTH, PSET_RENAME_MSG);
    frame[6] = preset;
    // Takes a full WIRE_NAME_SIZE bytes whatever the length of the text, so name must point to a
    // buffer at least that large. With a null name the field stays zero.
    if (name) std::memcpy(frame + 7, name, WIRE_NAME_SIZE);
    return PSET_RENAME_LENGTH;
}

int wire_build_pset_delete(uint8_t* frame, uint16_t first, uint16_t count) {
    begin(frame, PSET_DELETE_LENGTH, PSET_DELETE_MSG);
    frame_put_u16(frame + 6, first);
    frame_put_u16(frame + 8, count);
    return PSET_DELETE_LENGTH;
}

int wire_build_pset_lock(uint8_t* frame, uint8_t preset, uint8_t lock) {
    begin(frame, PSET_LOCK_LENGTH, PSET_LOCK_MSG);
    frame[6] = preset;
    frame[7] = lock;
    return PSET_LOCK_LENGTH;
}

// All three values are 16 bits wide here, although preset and slot take a single byte in other
// messages.
int wire_build_pset_take(uint8_t* frame, uint16_t mode, uint16_t preset, uint16_t slot) {
    begin(frame, PSET_TAKE_LENGTH, PSET_TAKE_MSG);
    frame_put_u16(frame + 6, mode);
    frame_put_u16(frame + 8, preset);
    frame_put_u16(frame + 10, slot);
    return PSET_TAKE_LENGTH;
}

// Unlike the settings and preset frames, this one is only as long as its items need, and its count
// is a 16-bit field.
int wire_build_globals(uint8_t* frame, const VALUE_ITEM* items, int count) {
    if (count < 0 || count > WIRE_MAX_ITEMS || (count > 0 && !items)) return 0;
    const int length = GLOBALS_HEADER_LENGTH + count * VALUE_ITEM_SIZE;
    begin(frame, length, GLOBALS_MSG);
    frame_put_u16(frame + 6, static_cast<uint16_t>(count));
    put_items(frame + GLOBALS_HEADER_LENGTH, items, count);
    return length;
}

// The length is fixed whatever the count; a reader relies on the count byte at offset 7 to tell
// items from the zero padding.
int wire_build_settings(uint8_t* frame, uint8_t slot, const VALUE_ITEM* items, int count) {
    if (count < 0 || count > WIRE_MAX_ITEMS || (count > 0 && !items)) return 0;
    begin(frame, SETTINGS_LENGTH, SETTINGS_MSG);
    frame[6] = slot;
    frame[7] = static_cast<uint8_t>(count);
    put_items(frame + SETTINGS_HEADER_LENGTH, items, count);
    return SETTINGS_LENGTH;
}

int wire_build_settings_info(uint8_t* frame, uint8_t slot, const PSET_SUM& sum) {
    begin(frame, SETTINGS_INFO_LENGTH, SETTINGS_INFO_MSG);
    frame[6] = slot;
    // The entry's preset byte is sent as 0 because the slot at offset 6 identifies the settings;
    // wire_read_settings_info ignores that byte.
    pset_sum_wire_put(frame + 8, 0, sum);
    return SETTINGS_INFO_LENGTH;
}

int wire_build_sgmap_version(uint8_t* frame, uint16_t version) {
    begin(frame, SGMAP_VERSION_LENGTH, SGMAP_VERSION_MSG);
    frame_put_u16(frame + 6, version);
    return SGMAP_VERSION_LENGTH;
}

int wire_build_macaddr(uint8_t* frame, const uint8_t* mac) {
    if (!mac) return 0;
    begin(frame, MACADDR_MIN_LENGTH, MACADDR_MSG);
    std::memcpy(frame + 6, mac, MACADDR_SIZE);
    return MACADDR_MIN_LENGTH;
}

// The argument starts after the frame header, while wire_read_version hands back the record with
// the header included, so the two buffers are not interchangeable. A null argument sends an
// all-zero body.
int wire_build_version(uint8_t* frame, const uint8_t* record_after_header) {
    begin(frame, VERSION_RECORD_SIZE, VERSION_MSG);
    if (record_after_header)
        std::memcpy(frame + FRAME_HEADER_SIZE, record_after_header, VERSION_RECORD_SIZE - FRAME_HEADER_SIZE);
    return VERSION_RECORD_SIZE;
}

// Each block goes out in a frame of the same length, and the length field tells how much of the
// data area counts. A short block is followed by zeros. Null data is refused even when length is
// 0.
int wire_build_download_data(uint8_t* frame, uint16_t block, uint16_t blocks, uint16_t length,
                             const uint8_t* data) {
    if (length > DOWNLOAD_BLOCK_SIZE || !data) return 0;
    begin(frame, DOWNLOAD_DATA_LENGTH, DOWNLOAD_DATA_MSG);
    frame_put_u16(frame + 6, block);
    frame_put_u16(frame + 8, blocks);
    frame_put_u16(frame + 10, length);
    std::memcpy(frame + 12, data, length);
    return DOWNLOAD_DATA_LENGTH;
}

int wire_build_download_ack(uint8_t* frame, uint16_t block, uint16_t blocks, uint16_t kind,
                            const char* text) {
    // Keeps one byte free for the terminating zero, so that even the longest text stays within
    // FRAME_MAX_LENGTH. Longer text is cut without notice.
    const size_t room = FRAME_MAX_LENGTH - DOWNLOAD_ACK_MIN_LENGTH - 1;
    size_t n = text ? strnlen(text, room) : 0;
    // The frame grows with the text: "ok" gives n = 2 and three bytes behind the fixed part, the
    // last being the zero left by begin(). Null text still sends that one zero, an empty string.
    const int length = static_cast<int>(DOWNLOAD_ACK_MIN_LENGTH + n + 1);
    begin(frame, length, DOWNLOAD_ACK_MSG);
    frame_put_u16(frame + 6, block);
    frame_put_u16(frame + 8, blocks);
    frame_put_u16(frame + 12, kind);
    if (n) std::memcpy(frame + DOWNLOAD_ACK_MIN_LENGTH, text, n);
    return length;
}

// ---------------------------------------------------------------------------------------------------------
// Readers

uint16_t wire_frame_id(const uint8_t* frame, int length) {
    if (!frame || length < FRAME_HEADER_SIZE) return 0;
    return frame_get_u16(frame + 4);
}

// Gives the number of whole items that may be read, the smaller of the announced count and what
// fits. With length 50, offset 8 and item size 8, 42 bytes leave room for 5 items; an announced 10
// becomes 5 and the last 2 bytes are ignored. This bound keeps the item loops inside the frame.
int wire_items_in_frame(int length, int offset, int item_size, int count) {
    if (count <= 0 || item_size <= 0 || length <= offset) return 0;
    const int room = (length - offset) / item_size;
    return count < room ? count : room;
}

bool wire_read_settings(const uint8_t* frame, int length, tsWireSettings& out) {
    if (!frame || length < SETTINGS_HEADER_LENGTH) return false;
    out.slot = frame[6];
    // Keeps the count the sender claimed. Comparing it with items.size() shows whether items were
    // lost, either to a short frame or to unknown ids.
    out.announced = frame[7];
    const int n = wire_items_in_frame(length, SETTINGS_HEADER_LENGTH, VALUE_ITEM_SIZE, out.announced);
    get_items(frame + SETTINGS_HEADER_LENGTH, n, tcWireDict::PARAM, out.items);
    return true;
}

bool wire_read_globals(const uint8_t* frame, int length, tsWireGlobals& out) {
    if (!frame || length < GLOBALS_HEADER_LENGTH) return false;
    out.announced = frame_get_u16(frame + 6);
    const int n = wire_items_in_frame(length, GLOBALS_HEADER_LENGTH, VALUE_ITEM_SIZE, out.announced);
    // Global ids need the GLOBAL dictionary; looked up as parameters they could be dropped or read
    // with the wrong type.
    get_items(frame + GLOBALS_HEADER_LENGTH, n, tcWireDict::GLOBAL, out.items);
    return true;
}

// Reads one chunk only. Putting chunks together by preset, chunk and chunks is left to the caller,
// and chunk is not checked against chunks.
bool wire_read_pset(const uint8_t* frame, int length, tsWirePset& out) {
    if (!frame || length < PSET_HEADER_LENGTH) return false;
    out.preset = frame[8];
    out.chunk = frame[9];
    out.chunks = frame[10];
    out.announced = frame[11];
    const int n = wire_items_in_frame(length, PSET_HEADER_LENGTH, VALUE_ITEM_SIZE, out.announced);
    get_items(frame + PSET_HEADER_LENGTH, n, tcWireDict::PARAM, out.items);
    return true;
}

// A truncated list still returns true with the entries that fit, so completeness has to be judged
// by comparing out.size() with announced. On failure out is empty and announced is not written.
bool wire_read_pset_sums(const uint8_t* frame, int length, std::vector<tsWirePsetSumEntry>& out,
                         int* announced) {
    out.clear();
    if (!frame || length < PSET_SUM_HEADER_LENGTH) return false;
    const int count = frame_get_u16(frame + 6);
    if (announced) *announced = count;
    const int n = wire_items_in_frame(length, PSET_SUM_HEADER_LENGTH, PSET_SUM_WIRE_SIZE, count);
    out.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // init() comes before the decode, which then lays the wire values over it.
        out[i].sum.init();
        out[i].preset =
            pset_sum_wire_get(frame + PSET_SUM_HEADER_LENGTH + i * PSET_SUM_WIRE_SIZE, out[i].sum);
    }
    return true;
}

bool wire_read_settings_info(const uint8_t* frame, int length, uint8_t& slot, PSET_SUM& sum) {
    // Demands the full frame length, because pset_sum_wire_get reads the entry without checking
    // bounds.
    if (!frame || length < SETTINGS_INFO_LENGTH) return false;
    slot = frame[6];
    sum.init();
    pset_sum_wire_get(frame + 8, sum);
    return true;
}

// Accepts a frame whose name field is cut short: the bytes present are copied and the rest of
// name40 is zero. name40 must hold WIRE_NAME_SIZE bytes, and when the name fills them all there is
// no terminating zero, so it must not be used as a C string without a limit.
bool wire_read_pset_rename(const uint8_t* frame, int length, uint8_t& preset, char* name40) {
    if (!frame || !name40 || length < PSET_RENAME_MIN_LENGTH) return false;
    preset = frame[6];
    std::memset(name40, 0, WIRE_NAME_SIZE);
    int n = length - 7;
    if (n > WIRE_NAME_SIZE) n = WIRE_NAME_SIZE;
    if (n > 0) std::memcpy(name40, frame + 7, static_cast<size_t>(n));
    return true;
}

bool wire_read_pset_delete(const uint8_t* frame, int length, uint16_t& first, uint16_t& count) {
    if (!frame || length < PSET_DELETE_LENGTH) return false;
    first = frame_get_u16(frame + 6);
    count = frame_get_u16(frame + 8);
    return true;
}

bool wire_read_pset_lock(const uint8_t* frame, int length, uint8_t& preset, uint8_t& lock) {
    if (!frame || length < PSET_LOCK_LENGTH) return false;
    preset = frame[6];
    lock = frame[7];
    return true;
}

bool wire_read_pset_grab(const uint8_t* frame, int length, uint8_t& preset) {
    // Seven bytes are the least that reach the preset at offset 6; the frame need not have the
    // full PSET_GRAB_LENGTH.
    if (!frame || length < 7) return false;
    preset = frame[6];
    return true;
}

bool wire_read_pset_take(const uint8_t* frame, int length, uint16_t& mode, uint16_t& preset, uint16_t& slot) {
    if (!frame || length < PSET_TAKE_LENGTH) return false;
    mode = frame_get_u16(frame + 6);
    preset = frame_get_u16(frame + 8);
    slot = frame_get_u16(frame + 10);
    return true;
}

bool wire_read_sgmap_version(const uint8_t* frame, int length, uint16_t& version) {
    if (!frame || length < SGMAP_VERSION_LENGTH) return false;
    version = frame_get_u16(frame + 6);
    return true;
}

bool wire_read_connect(const uint8_t* frame, int length, uint32_t& checksum) {
    if (!frame || length < CONNECT_LENGTH) return false;
    checksum = frame_get_u32(frame + 8);
    return true;
}

bool wire_read_connect_reply(const uint8_t* frame, int length, uint16_t& verdict) {
    if (!frame || length < CONNECT_REPLY_MIN_LENGTH) return false;
    verdict = frame_get_u16(frame + 6);
    return true;
}

bool wire_read_macaddr(const uint8_t* frame, int length, uint8_t* mac6) {
    if (!frame || !mac6 || length < MACADDR_MIN_LENGTH) return false;
    std::memcpy(mac6, frame + 6, MACADDR_SIZE);
    return true;
}

// Copies the frame from its first byte, header included, into a record of VERSION_RECORD_SIZE
// bytes. Shorter frames are accepted and the missing fields read as zero; longer ones are cut.
// Even length 0 returns true, with an all-zero record.
bool wire_read_version(const uint8_t* frame, int length, uint8_t* record116) {
    if (!frame || !record116 || length < 0) return false;
    std::memset(record116, 0, VERSION_RECORD_SIZE);
    const int n = length < VERSION_RECORD_SIZE ? length : VERSION_RECORD_SIZE;
    std::memcpy(record116, frame, static_cast<size_t>(n));
    return true;
}

bool wire_read_meters_udp_req(const uint8_t* frame, int length, uint16_t& port, uint8_t& sequence) {
    // Nine bytes cover the port at offsets 6 and 7 and the sequence at 8, which is all that is
    // read.
    if (!frame || length < 9) return false;
    port = frame_get_u16(frame + 6);
    sequence = frame[8];
    return true;
}

bool wire_read_meters_tcp_req(const uint8_t* frame, int length, uint8_t& sequence) {
    if (!frame || length < 7) return false;
    sequence = frame[6];
    return true;
}

// Returns a pointer into the frame, not a copy, so the datagram is usable only as long as the
// frame buffer stays unchanged.
const uint8_t* wire_meters_datagram(const uint8_t* frame, int length) {
    if (!frame || length < METERS_LENGTH) return nullptr;
    return frame + METERS_DATA_OFFSET;
}

// Takes the fields as they come, with no range check on month, day or hour. The year always lands
// between 2000 and 2255.
bool wire_read_time_set(const uint8_t* frame, int length, tsWireTime& t) {
    if (!frame || length < TIME_SET_LENGTH) return false;
    t.year = 2000 + frame[6];
    t.month = frame[7];
    t.day = frame[8];
    t.weekday = frame[9];
    t.hour = frame[10];
    t.minute = frame[11];
    t.second = frame[12];
    t.clock_mode = frame[16];
    std::memcpy(t.sntp_address, frame + 20, 4);
    t.tz_offset = static_cast<int32_t>(frame_get_u32(frame + 24));
    return true;
}

bool wire_read_events(const uint8_t* frame, int length, tsWireEvents& out) {
    if (!frame || length < EVENTS_HEADER_LENGTH) return false;
    out.page = frame_get_u16(frame + 6);
    out.pages = frame_get_u16(frame + 8);
    out.announced = frame_get_u16(frame + 10);
    // Limits the count twice: first to a page, then to the records the frame has room for.
    // announced keeps the sender's number for comparison.
    int n = out.announced < EVENTS_PER_PAGE ? out.announced : EVENTS_PER_PAGE;
    out.count = wire_items_in_frame(length, EVENTS_HEADER_LENGTH, EVENT_RECORD_SIZE, n);
    // Points into the frame, so the records must be used or copied before the buffer is reused.
    out.records = frame + EVENTS_HEADER_LENGTH;
    return true;
}

bool wire_read_download_data(const uint8_t* frame, int length, tsWireDownloadData& out) {
    if (!frame || length < 12) return false;
    out.block = frame_get_u16(frame + 6);
    out.blocks = frame_get_u16(frame + 8);
    int n = frame_get_u16(frame + 10);
    if (n > DOWNLOAD_BLOCK_SIZE) n = DOWNLOAD_BLOCK_SIZE;
    // Since length is at least 12 here, the result cannot be negative. A 60-byte frame yields at
    // most 48 data bytes, whatever its length field says.
    if (n > length - 12) n = length - 12;
    out.length = static_cast<uint16_t>(n);
    // Borrowed from the frame, like the event records: no copy is made.
    out.data = frame + 12;
    return true;
}

bool wire_read_download_ack(const uint8_t* frame, int length, tsWireDownloadAck& out) {
    if (!frame || length < DOWNLOAD_ACK_MIN_LENGTH) return false;
    out.block = frame_get_u16(frame + 6);
    out.blocks = frame_get_u16(frame + 8);
    out.kind = frame_get_u16(frame + 12);
    const char* text = reinterpret_cast<const char*>(frame + DOWNLOAD_ACK_MIN_LENGTH);
    // The text ends at its first zero byte or at the end of the frame, so a missing terminator
    // does no harm. A frame of just the minimum length gives an empty text.
    out.text.assign(text, strnlen(text, static_cast<size_t>(length - DOWNLOAD_ACK_MIN_LENGTH)));
    return true;
}
