/*
 * Packs and unpacks the bit fields of a schedule event and converts the record to and from its
 * eight bytes. For the field structs, from copies numbers out of the word and apply_to writes them
 * back, keeping the bits outside its fields. Neither looks at the kind, so the caller picks the
 * struct by kind() and sets the kind of a new event itself.
 */
#include "app/ap_event.h"

namespace {

// A 32-bit shift by 32 is undefined, hence the separate case; a width of 5 gives 0x1F.
uint32_t field_mask(tsEventBits bits) { return bits.width >= 32 ? 0xFFFFFFFFu : ((1u << bits.width) - 1u); }

uint8_t to_u8(int value) { return static_cast<uint8_t>(value); }

}  // namespace

uint32_t event_bits_get(uint32_t word, tsEventBits bits) { return (word >> bits.shift) & field_mask(bits); }

uint32_t event_bits_set(uint32_t word, tsEventBits bits, uint32_t value) {
    const uint32_t mask = field_mask(bits) << bits.shift;
    // Masking after the shift keeps an oversized value out of the neighbouring fields: 64 in a
    // 6-bit minute is stored as 0.
    return (word & ~mask) | ((value << bits.shift) & mask);
}

namespace tcIddApGui {

tsAPEvent tsAPEvent::from_bytes(const uint8_t* b) {
    tsAPEvent e;
    e.word = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    e.preset = static_cast<uint16_t>(b[4] | (b[5] << 8));
    e.reserved = static_cast<uint16_t>(b[6] | (b[7] << 8));
    return e;
}

void tsAPEvent::to_bytes(uint8_t* b) const {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(word >> (8 * i));
    b[4] = static_cast<uint8_t>(preset);
    b[5] = static_cast<uint8_t>(preset >> 8);
    b[6] = static_cast<uint8_t>(reserved);
    b[7] = static_cast<uint8_t>(reserved >> 8);
}

tsAPWeekEvent tsAPWeekEvent::from(const tsAPEvent& event) {
    tsAPWeekEvent f;
    f.days = to_u8(static_cast<int>(event_bits_get(event.word, WEEK_DAYS)));
    f.hour = static_cast<int>(event_bits_get(event.word, WEEK_HOUR));
    f.minute = static_cast<int>(event_bits_get(event.word, WEEK_MINUTE));
    f.second = static_cast<int>(event_bits_get(event.word, WEEK_SECOND));
    return f;
}

void tsAPWeekEvent::apply_to(tsAPEvent& event) const {
    uint32_t w = event.word;
    w = event_bits_set(w, WEEK_DAYS, days);
    w = event_bits_set(w, WEEK_HOUR, static_cast<uint32_t>(hour));
    w = event_bits_set(w, WEEK_MINUTE, static_cast<uint32_t>(minute));
    w = event_bits_set(w, WEEK_SECOND, static_cast<uint32_t>(second));
    event.word = w;
}

tsAPLongEvent tsAPLongEvent::from(const tsAPEvent& event) {
    tsAPLongEvent f;
    f.month = static_cast<int>(event_bits_get(event.word, LONG_MONTH));
    f.day = static_cast<int>(event_bits_get(event.word, LONG_DAY));
    f.hour = static_cast<int>(event_bits_get(event.word, LONG_HOUR));
    f.minute = static_cast<int>(event_bits_get(event.word, LONG_MINUTE));
    f.second = static_cast<int>(event_bits_get(event.word, LONG_SECOND));
    return f;
}

void tsAPLongEvent::apply_to(tsAPEvent& event) const {
    // Bits 3, 4 and 31 belong to none of these fields and pass through.
    uint32_t w = event.word;
    w = event_bits_set(w, LONG_MONTH, static_cast<uint32_t>(month));
    w = event_bits_set(w, LONG_DAY, static_cast<uint32_t>(day));
    w = event_bits_set(w, LONG_HOUR, static_cast<uint32_t>(hour));
    w = event_bits_set(w, LONG_MINUTE, static_cast<uint32_t>(minute));
    w = event_bits_set(w, LONG_SECOND, static_cast<uint32_t>(second));
    event.word = w;
}

}  // namespace tcIddApGui

void register_event_types() {
    qRegisterMetaType<tcIddApGui::tsAPEvent>("tcIddApGui::tsAPEvent");
    qRegisterMetaType<tcIddApGui::tsAPWeekEvent>("tcIddApGui::tsAPWeekEvent");
    qRegisterMetaType<tcIddApGui::tsAPLongEvent>("tcIddApGui::tsAPLongEvent");
}

tsAPEvent new_week_event() {
    tsAPEvent e;
    tsAPWeekEvent f;
    f.days = 0x3E;  // Monday to Friday
    f.hour = 6;
    // The word becomes 0x33E00: days 0x3E at bit 8 and hour 6 at bit 15.
    f.apply_to(e);
    return e;
}

tsAPEvent new_long_event(int month, int day) {
    tsAPEvent e;
    tsAPLongEvent f;
    // Not range checked: the field has four bits, so 13 is stored as given and 16 turns into 0.
    f.month = month;
    f.day = day;
    f.hour = 6;
    f.apply_to(e);
    return e;
}

// Needed because the fields hold more than a clock shows: five bits go to 31 for the hour, six to
// 63 for minute and second.
bool event_time_valid(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}
