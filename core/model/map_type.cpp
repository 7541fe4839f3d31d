#include "core/model/map_type.h"

#include <cmath>
#include <cstring>

const char* const MAP_UNKNOWN_TEXT = "????????";

namespace {
const char* const kOutIn[2] = {"Out", "In"};

uint32_t clamp_unsigned(uint32_t raw, uint32_t min, uint32_t max) {
    if (raw > max) return max;
    if (raw < min) return min;
    return raw;
}

// Clamps a float into [min, max]; the comparisons leave a NaN as it is.
float clamp_float(float x, float min, float max) {
    if (x > max) return max;
    if (x < min) return min;
    return x;
}

// Smallest depth with 2^depth >= n (a table of 4096 entries has depth 12).
int depth_for(uint32_t n) {
    int depth = 0;
    while (depth < 31 && (uint32_t(1) << depth) < n) ++depth;
    return depth;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// MAP_TYPE

MAP_TYPE::MAP_TYPE(uint16_t id, const char* name) : m_id(id), m_name(name) {}

MAP_TYPE::~MAP_TYPE() { delete[] m_format; }

const char* MAP_TYPE::set_format(const char* format) {
    delete[] m_format;
    m_format = nullptr;
    if (format) {
        size_t n = strlen(format);
        m_format = new char[n + 1];
        memcpy(m_format, format, n + 1);
    }
    return m_format;
}

void MAP_TYPE::set_change_callback(MAP_CHANGE_CALLBACK callback, void* user) {
    m_callback = callback;
    m_user = user;
}

void MAP_TYPE::changed() const {
    if (m_callback) m_callback(m_user, m_id);
}

// ---------------------------------------------------------------------------------------------
// MAP_INT

MAP_INT::MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const char* name)
    : MAP_TYPE(id, name), m_min(min), m_max(max) {
    m_default = clamp(def);
    m_value = m_default;
}

MAP_INT::MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const char* const* labels,
                 uint32_t label_count, const char* name)
    : MAP_INT(id, def, min, max, name) {
    m_labels = labels;
    m_label_count = labels ? label_count : 0;
}

MAP_INT::MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const DISPLAY_ENTRY* table,
                 uint32_t table_size, const char* name)
    : MAP_INT(id, def, min, max, name) {
    m_table = table;
    m_table_size = table ? table_size : 0;
}

uint32_t MAP_INT::clamp(uint32_t raw) const { return clamp_unsigned(raw, m_min, m_max); }

bool MAP_INT::set_int(uint32_t value) {
    value = clamp(value);
    if (value == m_value) return false;
    m_value = value;
    changed();
    return true;
}

tcString MAP_INT::value_text(uint32_t raw) const {
    raw = clamp(raw);
    // A range wider than its labels (the test-tone index takes any 32-bit value) shows the
    // unknown text rather than reading past the list.
    if (m_labels) return tcString(raw < m_label_count && m_labels[raw] ? m_labels[raw] : MAP_UNKNOWN_TEXT);
    if (m_table)
        return tcString(raw < m_table_size && m_table[raw].label ? m_table[raw].label : MAP_UNKNOWN_TEXT);
    tcString text;
    text.format(format() ? format() : "%d", raw);
    return text;
}

// ---------------------------------------------------------------------------------------------
// MAP_BOOL

MAP_BOOL::MAP_BOOL(uint16_t id, uint8_t def, const char* name) : MAP_BOOL(id, def, kOutIn, name) {}

MAP_BOOL::MAP_BOOL(uint16_t id, uint8_t def, const char* const labels[2], const char* name)
    : MAP_TYPE(id, name), m_value(def), m_default(def), m_labels(labels ? labels : kOutIn) {}

bool MAP_BOOL::set_bool(uint8_t value) {
    uint8_t v = value != 0;
    if (v == m_value) return false;
    m_value = v;
    changed();
    return true;
}

bool MAP_BOOL::reset() {
    if (m_value == m_default) return false;
    m_value = m_default;
    changed();
    return true;
}

tcString MAP_BOOL::value_text(uint32_t raw) const {
    const char* label = m_labels[raw != 0 ? 1 : 0];
    return tcString(label ? label : MAP_UNKNOWN_TEXT);
}

// ---------------------------------------------------------------------------------------------
// MAP_FLOAT

MAP_FLOAT::MAP_FLOAT(uint16_t id, float def, float min, float max, const DISPLAY_ENTRY* table, uint32_t n,
                     const char* name)
    : MAP_TYPE(id, name),
      m_step(0),
      m_min_step(0),
      m_max_step(0),
      m_min(min),
      m_max(max),
      m_table(n > 0 ? table : nullptr),  // an empty table steps like a grid without intervals
      m_table_size(n > 0 && table ? n : 0),
      m_depth(0) {
    // A NaN default would quantise to nothing: start at the minimum instead.
    m_default = std::isnan(def) ? min : clamp_float(def, min, max);
    if (m_table) {
        m_depth = depth_for(m_table_size);
        m_min_step = value_to_step(min);
        m_max_step = value_to_step(max);
        if (m_max_step < m_min_step) m_max_step = m_min_step;
    } else {
        m_min_step = 0;
        m_max_step = n;
    }
    m_step = m_min_step;  // value_to_step answers the current step for a NaN
    m_step = clamp(value_to_step(m_default));
}

uint32_t MAP_FLOAT::clamp(uint32_t step) const { return clamp_unsigned(step, m_min_step, m_max_step); }

uint32_t MAP_FLOAT::value_to_step(float value) const {
    // A NaN (from the processor or a preset file) has no step: it keeps the current one.
    if (std::isnan(value)) return m_step;
    float x = clamp_float(value, m_min, m_max);
    if (m_table) {
        uint32_t mask = m_depth > 0 ? uint32_t(1) << (m_depth - 1) : 0;
        while (mask >= m_table_size && mask > 0) mask >>= 1;
        // Binary search for the last entry not above x (0 when x lies below the second entry).
        uint32_t k = 0;
        for (; mask > 0; mask >>= 1) {
            if (k + mask < m_table_size && m_table[k + mask].value <= x) k += mask;
        }
        if (k + 1 < m_table_size) {
            float below = static_cast<float>(std::fabs(double(x) - double(m_table[k].value)));
            float above = static_cast<float>(std::fabs(double(x) - double(m_table[k + 1].value)));
            if (above < below) ++k;  // a tie stays on the lower entry
        }
        return k;
    }
    // An empty or inverted range, or a grid without intervals, has only its first step.
    if (!(m_max > m_min) || m_max_step == m_min_step) return m_min_step;
    // The quotient is rounded to a float before the half is added in double precision, as the
    // processor does: a value just below a half-way point can round up to it.
    float f = static_cast<float>(double(m_max_step - m_min_step) * (double(x) - double(m_min)) /
                                 (double(m_max) - double(m_min)));
    double rounded = double(f) + 0.5;
    if (!(rounded > 0.0)) return m_min_step;
    if (rounded >= double(m_max_step) + 1.0) return m_max_step;
    return static_cast<uint32_t>(rounded);
}

float MAP_FLOAT::step_to_value(uint32_t step) const {
    step = clamp(step);
    if (m_table) return m_table[step].value;
    if (m_max_step == m_min_step) return m_min;
    return static_cast<float>(double(m_min) + (double(m_max) - double(m_min)) * double(step) /
                                                  double(m_max_step - m_min_step));
}

bool MAP_FLOAT::set(uint32_t raw) {
    raw = clamp(raw);
    if (raw == m_step) return false;
    m_step = raw;
    changed();
    return true;
}

bool MAP_FLOAT::set_value(float value) {
    if (std::isnan(value)) return false;
    return set(value_to_step(value));
}

bool MAP_FLOAT::reset() { return set(value_to_step(m_default)); }

tcString MAP_FLOAT::value_text(uint32_t raw) const {
    raw = clamp(raw);
    if (m_table) return tcString(m_table[raw].label ? m_table[raw].label : MAP_UNKNOWN_TEXT);
    tcString text;
    text.format(format() ? format() : "%+4.1f", double(step_to_value(raw)));
    return text;
}
