/*
 * Turns an id into a value object and reads or changes it under the owner's lock. The raw and text
 * accessors let the id's type code pick one of three finders that the derived class supplies; the
 * typed accessors call their own finder directly, so an id of another type counts as not found
 * there. The object does the scaling and says whether a set changed it. This code adds the lock,
 * the fallback for an id without an object, and the notice after a change.
 */
#include "core/model/typed_values.h"

#include "core/base/tc_mutex.h"
#include "core/model/param_dict.h"

const char* const MODEL_UNKNOWN_VALUE_TEXT = "????????";
const char* const MODEL_UNKNOWN_NAME_TEXT = "???";

void model_text_to_buf(const tcString& text, char* buf, size_t size) {
    if (!buf || size == 0) return;
    size_t n = static_cast<size_t>(text.length());
    // One byte stays free for the terminator: with size 4, the text "12.5" gives n = 3, so buf
    // holds "12." and the NUL. size is at least 1 here, so size - 1 cannot wrap.
    if (n > size - 1) n = size - 1;
    for (size_t i = 0; i < n; ++i) buf[i] = text.text()[i];
    buf[n] = '\0';
}

// The mutex is kept by reference and must outlive this object. id_type is called without a null
// test, so it must be given.
tcTypedValues::tcTypedValues(tcMutex& lock, uint8_t (*id_type)(uint16_t), bool ints_serve_bools)
    : m_lock(lock), m_id_type(id_type), m_ints_serve_bools(ints_serve_bools) {}

tcTypedValues::~tcTypedValues() = default;

void tcTypedValues::text_to_buf(uint16_t id, char* buf, size_t size) const {
    // No lock is taken here: current_text has finished its own locked work by the time its
    // returned string is copied.
    model_text_to_buf(current_text(id), buf, size);
}

tcString tcTypedValues::value_text(uint16_t id, uint32_t raw) const {
    tcMutexLocker hold(m_lock);
    const MAP_TYPE* value = find_map(id);
    return value ? value->value_text(raw) : tcString(MODEL_UNKNOWN_VALUE_TEXT);
}

tcString tcTypedValues::current_text(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_TYPE* value = find_map(id);
    return value ? value->current_text() : tcString(MODEL_UNKNOWN_VALUE_TEXT);
}

void tcTypedValues::name_to_buf(uint16_t id, char* buf, size_t size) const {
    model_text_to_buf(name_text(id), buf, size);
}

tcString tcTypedValues::name_text(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_TYPE* value = find_map(id);
    return value ? value->name() : tcString(MODEL_UNKNOWN_NAME_TEXT);
}

// Takes no lock itself; the accessors here that call it already hold it. A null result leads each
// of them to its fallback.
MAP_TYPE* tcTypedValues::find_map(uint16_t id) const {
    switch (m_id_type(id)) {
        case PARAM_TYPE_FLOAT:
            return find_float(id);
        case PARAM_TYPE_INT:
            return find_int(id);
        case PARAM_TYPE_BOOL:
            return find_bool(id);
        default:
            return nullptr;
    }
}

void tcTypedValues::set_raw(uint16_t id, uint32_t raw, int kind) {
    tcMutexLocker hold(m_lock);
    MAP_TYPE* value = find_map(id);
    // Writing the value already held makes set return false, so no notice goes out.
    if (value && value->set(raw)) notify(id, kind);
}

uint32_t tcTypedValues::get_raw(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_TYPE* value = find_map(id);
    return value ? value->get() : 0;
}

uint32_t tcTypedValues::get_raw_min(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_TYPE* value = find_map(id);
    return value ? value->get_min() : 0;
}

uint32_t tcTypedValues::get_raw_max(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_TYPE* value = find_map(id);
    // An unknown id thus reads as a raw range of 0 to 255, while get_int_max gives 0 for it.
    return value ? value->get_max() : 255;
}

void tcTypedValues::set_float(uint16_t id, float value, int kind) {
    tcMutexLocker hold(m_lock);
    MAP_FLOAT* f = find_float(id);
    // float_to_raw takes no lock, so it can be called while this one is held. The comparison is
    // between steps, not floats: if 1.01 and 1.02 fall on the same step, setting one after the
    // other sends a single notice at most.
    if (f && f->set(float_to_raw(id, value))) notify(id, kind);
}

uint32_t tcTypedValues::float_to_raw(uint16_t id, float value) const {
    const MAP_FLOAT* f = find_float(id);
    return f ? f->value_to_step(value) : 0;
}

float tcTypedValues::get_float(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_FLOAT* f = find_float(id);
    // A caller cannot tell this 0 from a real value of 0; the same holds for the other float
    // reads.
    return f ? f->get_value() : 0.0f;
}

float tcTypedValues::get_float_default(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_FLOAT* f = find_float(id);
    return f ? f->get_default() : 0.0f;
}

float tcTypedValues::get_float_min(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_FLOAT* f = find_float(id);
    return f ? f->get_min_value() : 0.0f;
}

float tcTypedValues::get_float_max(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_FLOAT* f = find_float(id);
    return f ? f->get_max_value() : 0.0f;
}

void tcTypedValues::set_int(uint16_t id, uint32_t value, int kind) {
    tcMutexLocker hold(m_lock);
    bool changed = false;
    if (MAP_INT* i = find_int(id)) {
        changed = i->set_int(value);
    } else if (MAP_BOOL* b = m_ints_serve_bools ? find_bool(id) : nullptr) {
        // Testing against 0 keeps large values on: 256 becomes 1, where narrowing it to a byte
        // would give 0.
        changed = b->set_bool(value != 0 ? 1 : 0);
    } else {
        return;
    }
    if (changed) notify(id, kind);
}

uint32_t tcTypedValues::get_int(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    if (const MAP_INT* i = find_int(id)) return i->get();
    if (m_ints_serve_bools) {
        if (const MAP_BOOL* b = find_bool(id)) return b->get();
    }
    return 0;
}

uint32_t tcTypedValues::get_int_default(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_INT* i = find_int(id);
    // The bool fallback of get_int is not repeated here, nor in the min and max reads.
    return i ? i->get_default() : 0;
}

uint32_t tcTypedValues::get_int_min(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_INT* i = find_int(id);
    return i ? i->get_min() : 0;
}

uint32_t tcTypedValues::get_int_max(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_INT* i = find_int(id);
    return i ? i->get_max() : 0;
}

void tcTypedValues::set_bool(uint16_t id, uint8_t value, int kind) {
    tcMutexLocker hold(m_lock);
    MAP_BOOL* b = find_bool(id);
    // Unlike set_int, this hands the byte on as it came, without folding it to 0 or 1 first.
    if (b && b->set_bool(value)) notify(id, kind);
}

uint8_t tcTypedValues::get_bool(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_BOOL* b = find_bool(id);
    return b ? static_cast<uint8_t>(b->get()) : 0;
}

uint8_t tcTypedValues::get_bool_default(uint16_t id) const {
    tcMutexLocker hold(m_lock);
    const MAP_BOOL* b = find_bool(id);
    return b ? b->get_default() : 0;
}
