/*
 * Holds one value object per device-wide setting, in dictionary order, and produces the texts
 * shown for them. init must run before lookups find anything; until then every slot is null and
 * the finders return null. Typed lookups go from id to dictionary type to slot, while the text
 * methods handle the delay and the test tone before falling back on the value object. Building and
 * text calls run under g_globals_lock, which is shared by all instances.
 */
#include "core/model/globals.h"

#include "core/base/tc_mutex.h"
#include "core/model/display_tables.h"

namespace {

constexpr uint16_t DELAY_ID = 0x2001;
constexpr uint16_t TEST_TONE_ID = 0x2004;
constexpr uint32_t DELAY_LIMIT = 100000;  // ten seconds, in tenths of a millisecond

// The value object of one row, shown as the device-wide settings are shown on the processor.
MAP_TYPE* make_global_value(const GLOBAL_DESC& row) {
    switch (row.type) {
        case PARAM_TYPE_BOOL:
            return new MAP_BOOL(row.id, row.bool_default, BOOL_LABELS_OUT_IN, row.name);
        case PARAM_TYPE_INT:
            // Ints leave this switch and are told apart by id in the next one.
            break;
        default:
            return nullptr;  // no device-wide setting is a float
    }
    switch (row.id) {
        case TEST_TONE_ID:
            return new MAP_INT(row.id, row.int_default, row.int_min, row.int_max, TEST_TONE_TABLE,
                               TEST_TONE_TABLE_SIZE, row.name);
        case 0x3000:
            return new MAP_INT(row.id, row.int_default, row.int_min, row.int_max, INP_SOURCE_LABELS,
                               INP_SOURCE_LABEL_COUNT, row.name);
        case 0x3001:
            return new MAP_INT(row.id, row.int_default, row.int_min, row.int_max, DIG_SOURCE_LABELS,
                               DIG_SOURCE_LABEL_COUNT, row.name);
        case 0x2008:
        case 0x2009:
        case 0x200A:
        case 0x4000: {  // password checksums and access flags
            MAP_INT* value = new MAP_INT(row.id, row.int_default, row.int_min, row.int_max, row.name);
            // Eight hexadecimal digits with leading zeros: 255 shows as 000000FF.
            value->set_format("%08X");
            return value;
        }
        // The delay id also lands here with a plain int; its special text is made in value_text.
        default:
            return new MAP_INT(row.id, row.int_default, row.int_min, row.int_max, row.name);
    }
}

}  // namespace

const char* const GLOBALS_MASKED_TEXT = "********";

// 0x200A is left out although it shares the hexadecimal format, because it holds access flags.
// value_text does not consult this function, so code that displays a setting has to ask here
// first.
bool globals_is_password_checksum(uint16_t id) { return id == 0x2008 || id == 0x2009 || id == 0x4000; }

tcString globals_delay_text(uint32_t tenths_ms) {
    if (tenths_ms >= DELAY_LIMIT) return tcString("10.0000S");
    if (tenths_ms == 0) return tcString("OFF     ");
    // Each of the three forms is eight characters wide: 1234 gives " 123.4mS", and 99999, the
    // largest value to get here, gives "9999.9mS".
    return tcString().format("%4d.%dmS", static_cast<int>(tenths_ms / 10), static_cast<int>(tenths_ms % 10));
}

// ---- tcGlobals ----

tcGlobals::tcGlobals(GLOBALS_CHANGE_CALLBACK callback)
    : tcTypedValues(g_globals_lock, globals_id_type, false), m_callback(callback) {}

tcGlobals::~tcGlobals() = default;

void tcGlobals::notify(uint16_t id, int kind) const {
    if (m_callback) m_callback(id, kind);
}

// ---- GLOBALS ----

GLOBALS::GLOBALS(GLOBALS_CHANGE_CALLBACK callback) : tcGlobals(callback), m_values() {}

GLOBALS::~GLOBALS() { free_values(); }

void GLOBALS::free_values() {
    // Iterates by reference so that the null reaches the array; init can then skip a row without
    // leaving a dangling pointer in its slot.
    for (MAP_TYPE*& value : m_values) {
        delete value;
        value = nullptr;
    }
}

// Pointers obtained from the finders before a repeated call are dangling afterwards, since the old
// objects are deleted first.
void GLOBALS::init() {
    tcMutexLocker hold(g_globals_lock);
    free_values();
    for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
        const GLOBAL_DESC* row = globals_row(id);
        const int index = globals_index(id);
        if (!row || index < 0 || index >= GLOBAL_DICT_COUNT) continue;
        m_values[index] = make_global_value(*row);
    }
    for (MAP_TYPE* value : m_values) {
        if (value) value->reset();
    }
}

MAP_TYPE* GLOBALS::value_at(uint16_t id) const {
    const int index = globals_index(id);
    if (index < 0 || index >= GLOBAL_DICT_COUNT) return nullptr;
    return m_values[index];
}

MAP_FLOAT* GLOBALS::find_float(uint16_t) const { return nullptr; }

// The dictionary type is checked before the object, so a bool's id yields null here whatever class
// holds it. A slot that is still empty also yields null, as dynamic_cast passes null through.
MAP_INT* GLOBALS::find_int(uint16_t id) const {
    if (globals_id_type(id) != PARAM_TYPE_INT) return nullptr;
    return dynamic_cast<MAP_INT*>(value_at(id));
}

MAP_BOOL* GLOBALS::find_bool(uint16_t id) const {
    if (globals_id_type(id) != PARAM_TYPE_BOOL) return nullptr;
    return dynamic_cast<MAP_BOOL*>(value_at(id));
}

// Formats the given raw number, not the stored one; the value object contributes only its labels
// or format.
tcString GLOBALS::value_text(uint16_t id, uint32_t raw) const {
    tcMutexLocker hold(g_globals_lock);
    const MAP_TYPE* value = find_map(id);
    if (!value) return tcString(MODEL_UNKNOWN_VALUE_TEXT);
    if (id == DELAY_ID) return globals_delay_text(raw);
    // The test-tone index has the whole unsigned range but only 21 labels.
    if (id == TEST_TONE_ID && raw >= TEST_TONE_TABLE_SIZE) return tcString(MODEL_UNKNOWN_VALUE_TEXT);
    return value->value_text(raw);
}

tcString GLOBALS::current_text(uint16_t id) const {
    tcMutexLocker hold(g_globals_lock);
    const MAP_TYPE* value = find_map(id);
    if (!value) return tcString(MODEL_UNKNOWN_VALUE_TEXT);
    // value_text takes g_globals_lock again on this thread, so the lock has to be recursive. The
    // outer hold keeps the object alive between finding it and reading it.
    return value_text(id, value->get());
}
