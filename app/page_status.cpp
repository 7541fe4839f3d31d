/*
 * Decodes status fields from the raw bytes of a meter record and shows them on a page as a caption
 * and a lamp state. The readers only extract values; the show functions choose text and state from
 * them.
 */
#include "app/page_status.h"

#include <cmath>
#include <cstring>

#include "app/control_group.h"
#include "core/link/meter_receiver.h"

namespace {

// Above this the temperature lamp warns.
constexpr float TEMPERATURE_LIMIT = 50.0f;
constexpr int LAMP_UNKNOWN = 2;

}  // namespace

tsInputLamp input_lamp(uint8_t status) {
    switch (status) {
        case 0:
            return {1, true};
        case 1:
            return {1, false};
        case 2:
            return {0, true};
        case 3:
            return {0, false};
        default:
            return {LAMP_UNKNOWN, false};
    }
}

// An offset below 0 or past the record's end answers 0 instead of reading outside it.
uint8_t meter_status_byte(const METER_DATAGRAM& record, int offset) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return offset >= 0 && offset < METER_DATAGRAM_SIZE ? bytes[offset] : 0;
}

float meter_temperature(const METER_DATAGRAM& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record) + METER_TEMPERATURE_OFFSET;
    // Assembled byte by byte, so the host's byte order and the field's alignment do not matter.
    // Bytes 00 00 26 42 (hex) give 0x42260000, which is 41.5; memcpy keeps the bit pattern where a
    // cast would convert the integer's value.
    const uint32_t bits = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                          (uint32_t(bytes[3]) << 24);
    float celsius;
    std::memcpy(&celsius, &bits, sizeof celsius);
    return celsius;
}

void show_unknown_lamp(tcControlGroup& page, int key, const char* caption) {
    page.set_state(key, LAMP_UNKNOWN);
    page.set_text(key, caption);
}

void show_input_lamp(tcControlGroup& page, int key, const char* caption, uint8_t status) {
    const tsInputLamp lamp = input_lamp(status);
    tcString text(caption);
    if (lamp.active) text += " (active)";
    page.set_text(key, text);
    page.set_state(key, lamp.state);
}

void show_temperature_lamp(tcControlGroup& page, int key, float celsius) {
    // Tested first because a NaN compares false with the limit and would otherwise get state 0.
    if (!std::isfinite(celsius)) {
        show_unknown_lamp(page, key, "Temp. ????");
        return;
    }
    tcString text;
    text.format("Temp. %0.1f C", double(celsius));
    page.set_text(key, text);
    // Exactly 50.0 still gives 0. The unrounded value is compared, so 50.04 reads "Temp. 50.0 C"
    // with state 1.
    page.set_state(key, celsius > TEMPERATURE_LIMIT ? 1 : 0);
}
