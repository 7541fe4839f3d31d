// The status lamps that the Input and System pages drive from meter records: the input status bytes
// (analog and digital input) and the processor's temperature, taken from every sixth record only.
#pragma once

#include <cstdint>

#include "core/base/tc_string.h"

class tcControlGroup;
struct METER_DATAGRAM;

// A page acts on every sixth meter record it is given: the first five pass, the sixth acts and starts
// the count again. Each page keeps its own count.
class tcEverySixthRecord {
  public:
    bool take() {
        if (++m_count < 6) return false;
        m_count = 0;
        return true;
    }

  private:
    int m_count = 0;
};

// Offsets of the status fields in a meter record.
constexpr int METER_TEMPERATURE_OFFSET = 40;  // 32-bit float, degrees Celsius, little-endian
constexpr int METER_ANALOG_STATUS_OFFSET = 44;
constexpr int METER_DIGITAL_STATUS_OFFSET = 45;

// Lamp states: 0 present but not in use, 1 good, 2 unknown or failed.
struct tsInputLamp {
    int state;
    bool active;  // the input feeds the processor: " (active)" follows the caption
};
// The lamp of an input status byte: 0 good and active, 1 good, 2 off and active, 3 off, else unknown.
tsInputLamp input_lamp(uint8_t status);

uint8_t meter_status_byte(const METER_DATAGRAM& record, int offset);
float meter_temperature(const METER_DATAGRAM& record);

// The lamp under key shows caption in the unknown state (2), as before the first record.
void show_unknown_lamp(tcControlGroup& page, int key, const char* caption);
// The lamp under key shows caption ("Analog", "Digital"), with " (active)" where the status says so,
// in the state of the status byte.
void show_input_lamp(tcControlGroup& page, int key, const char* caption, uint8_t status);
// The temperature lamp: "Temp. 41.5 C", state 1 above 50.0 degrees, else 0. A value that is no finite
// number shows as unknown ("Temp. ????", state 2).
void show_temperature_lamp(tcControlGroup& page, int key, float celsius);
