// The processor's 8-byte schedule event: the bit fields of its first word for weekly and long-term events,
// and the record as it travels in an event page and sits in the event table.
#pragma once

#include <QMetaType>
#include <cstdint>

constexpr int AP_EVENT_SIZE = 8;

// The kind in bits 0 to 2 of the word; every other kind is neither shown nor sent.
enum : int {
    AP_EVENT_WEEKLY = 1,
    AP_EVENT_LONG_TERM = 2,
};

// One bit field of the event word.
struct tsEventBits {
    int shift;
    int width;
};

constexpr tsEventBits EVENT_KIND{0, 3};
// Weekly: day mask bit 0 Sunday to bit 6 Saturday; hour, minute, second.
constexpr tsEventBits WEEK_DAYS{8, 7};
constexpr tsEventBits WEEK_HOUR{15, 5};
constexpr tsEventBits WEEK_MINUTE{20, 6};
constexpr tsEventBits WEEK_SECOND{26, 6};
// Long-term: month 1 to 12 and day of month, then the time of day; bit 31 is reserved.
constexpr tsEventBits LONG_MONTH{5, 4};
constexpr tsEventBits LONG_DAY{9, 5};
constexpr tsEventBits LONG_HOUR{14, 5};
constexpr tsEventBits LONG_MINUTE{19, 6};
constexpr tsEventBits LONG_SECOND{25, 6};

uint32_t event_bits_get(uint32_t word, tsEventBits bits);
// The value cut to the field's width; every other bit of the word is kept.
uint32_t event_bits_set(uint32_t word, tsEventBits bits, uint32_t value);

namespace tcIddApGui {

// Little-endian on the wire: the word, the preset slot, two reserved bytes carried unchanged.
struct tsAPEvent {
    uint32_t word = 0;
    uint16_t preset = 0;  // processor preset slot 0 to 79 recalled by the event
    uint16_t reserved = 0;

    int kind() const { return static_cast<int>(event_bits_get(word, EVENT_KIND)); }
    void set_kind(int kind) { word = event_bits_set(word, EVENT_KIND, static_cast<uint32_t>(kind)); }

    static tsAPEvent from_bytes(const uint8_t* bytes);
    void to_bytes(uint8_t* bytes) const;

    bool operator==(const tsAPEvent& other) const {
        return word == other.word && preset == other.preset && reserved == other.reserved;
    }
    bool operator!=(const tsAPEvent& other) const { return !(*this == other); }
};

// The fields of a weekly event's word as numbers.
struct tsAPWeekEvent {
    uint8_t days = 0;  // bit 0 Sunday to bit 6 Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;

    static tsAPWeekEvent from(const tsAPEvent& event);
    // Writes the fields into the event's word; the kind and the reserved bits stay as they were.
    void apply_to(tsAPEvent& event) const;
};

// The fields of a long-term event's word as numbers.
struct tsAPLongEvent {
    int month = 0;  // 1 to 12 in a sound event
    int day = 0;    // day of month
    int hour = 0;
    int minute = 0;
    int second = 0;

    static tsAPLongEvent from(const tsAPEvent& event);
    void apply_to(tsAPEvent& event) const;
};

}  // namespace tcIddApGui

using tcIddApGui::tsAPEvent;
using tcIddApGui::tsAPLongEvent;
using tcIddApGui::tsAPWeekEvent;

Q_DECLARE_METATYPE(tcIddApGui::tsAPEvent)
Q_DECLARE_METATYPE(tcIddApGui::tsAPWeekEvent)
Q_DECLARE_METATYPE(tcIddApGui::tsAPLongEvent)

// Registers the three types by their names so lists can carry them as item data. Idempotent.
void register_event_types();

// A new weekly event: Monday to Friday at 06:00:00, preset 0, kind not yet set.
tsAPEvent new_week_event();
// A new long-term event: 06:00:00 on the given month and day, preset 0, kind not yet set.
tsAPEvent new_long_event(int month, int day);

// A time of day the clock can show.
bool event_time_valid(int hour, int minute, int second);
