/*
 * Holds a preset's parameter values and does the work that spans many of them: checksums by group,
 * copying, resetting and display text. The walks step through the parameter dictionary by id, and
 * the dictionary's type for an id decides which typed accessor is used. tcSettings works through
 * lookups and accessors, while SETTINGS owns the value objects in a table by dictionary index.
 * That table is empty until init fills it, and until then lookups give null. One global lock
 * guards the values and may be taken again by a thread that holds it.
 */
#include "core/model/settings.h"

#include "core/base/crc32.h"
#include "core/base/tc_mutex.h"
#include "core/model/display_tables.h"
#include "core/model/param_dict.h"
#include "core/model/pset_sum.h"

namespace {

constexpr uint16_t TWEEKER_FIRST_ID = 0x1200;
constexpr uint16_t TWEEKER_LAST_ID = 0x1209;
constexpr uint16_t HD_PHASE_ID = 0x1805;

// Level controls whose lowest step mutes the output, so the lowest step reads as off.
bool shows_off_at_minimum(uint16_t id) {
    // value_text applies this only to float parameters, so an id listed here with another type
    // keeps its usual text.
    switch (id) {
        case 0x1433:  // AGC Frz Thr
        case 0x1610:  // FM Analog Out
        case 0x1615:  // FM SCA1
        case 0x1616:  // FM SCA2
        case 0x1617:  // FM TX1
        case 0x1618:  // FM TX2
        case 0x161A:  // FM AES Gain
        case 0x1801:  // HD Out Gain
            return true;
        default:
            return false;
    }
}

bool is_tweeker(uint16_t id) { return id >= TWEEKER_FIRST_ID && id <= TWEEKER_LAST_ID; }

enum class tcCrcGroup { FollowIo, Secret, Other };

// Secret takes precedence, so a row falls in exactly one group: one with both follow_io and secret
// set counts under Secret alone.
bool in_group(const PARAM_DESC& row, tcCrcGroup group) {
    switch (group) {
        case tcCrcGroup::FollowIo:
            return row.follow_io && !row.secret;
        case tcCrcGroup::Secret:
            return row.secret != 0;
        case tcCrcGroup::Other:
            return !row.follow_io && !row.secret;
    }
    return false;
}

// The lock is taken per value read, not for the walk: a long walk must not hold up the link thread.
void crc_group(const tcSettings& settings, tcCrcGroup group, uint32_t& crc, uint32_t& count) {
    uint32_t c = crc32_start();
    uint32_t n = 0;
    // The checksum depends on the order of the walk as well as on the values, so two sets compare
    // only if both are walked in the same dictionary order.
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        const PARAM_DESC* row = param_row(id);
        if (!row || !in_group(*row, group)) continue;
        c = crc32_update_int(c, settings.get_raw(id));
        ++n;
    }
    crc = crc32_final(c);
    count = n;
}

}  // namespace

// ---- tcSettings ----

tcSettings::tcSettings(SETTINGS_CHANGE_CALLBACK callback, void* user, uint16_t slot)
    : tcTypedValues(g_settings_lock, param_id_type, true), m_callback(callback), m_user(user), m_slot(slot) {}

tcSettings::~tcSettings() = default;

// The slot goes along with the id so that one callback can tell several settings objects apart. A
// null callback means nobody is told.
void tcSettings::notify(uint16_t id, int kind) const {
    if (m_callback) m_callback(m_user, id, m_slot, kind);
}

void tcSettings::crc_follow_io(uint32_t& crc, uint32_t& count) const {
    crc_group(*this, tcCrcGroup::FollowIo, crc, count);
}

void tcSettings::crc_secret(uint32_t& crc, uint32_t& count) const {
    crc_group(*this, tcCrcGroup::Secret, crc, count);
}

void tcSettings::crc_other(uint32_t& crc, uint32_t& count) const {
    crc_group(*this, tcCrcGroup::Other, crc, count);
}

// The two locals can be reused because crc_group overwrites both outputs, giving zero as the count
// for an empty group. Only the checksum and count fields of the record change.
void tcSettings::store_checksums(PSET_SUM& sum) const {
    uint32_t crc = 0;
    uint32_t count = 0;
    crc_other(crc, count);
    sum.crc_other = crc;
    sum.count_other = static_cast<uint16_t>(count);
    crc_follow_io(crc, count);
    sum.crc_follow_io = crc;
    sum.count_follow_io = static_cast<uint16_t>(count);
    crc_secret(crc, count);
    sum.crc_secret = crc;
    sum.count_secret = static_cast<uint16_t>(count);
}

// Does nothing at this level; the working reset is in SETTINGS, which owns the values.
void tcSettings::reset_all(uint32_t) {}

void tcSettings::reset_tweakers(int) {}

void tcSettings::assign(const tcSettings& other) {
    if (&other == this) return;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        // Writes to this object's own value objects, not through the setters that take a notice
        // kind, as settings_copy does. An id with no value object here is skipped, whatever the
        // other side holds.
        if (MAP_FLOAT* f = find_float(id)) {
            f->set_value(other.get_float(id));
        } else if (MAP_INT* i = find_int(id)) {
            i->set_int(other.get_int(id));
        } else if (MAP_BOOL* b = find_bool(id)) {
            b->set_bool(other.get_bool(id));
        }
    }
}

int settings_copy(tcSettings* dest, const tcSettings* source, uint32_t flags) {
    // Bit 0 of the flags refuses the whole copy, as a null pointer does, before anything is
    // written.
    if (!source || !dest || (flags & 1u)) return -1;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        // reset_all asks the same filter, so equal flags select the same ids for a copy and for a
        // reset.
        if (!param_copy_filter(id, flags)) continue;
        switch (param_id_type(id)) {
            case PARAM_TYPE_FLOAT:
                dest->set_float(id, source->get_float(id), NOTIFY_BOTH);
                break;
            case PARAM_TYPE_INT:
                dest->set_int(id, source->get_int(id), NOTIFY_BOTH);
                break;
            case PARAM_TYPE_BOOL:
                dest->set_bool(id, source->get_bool(id), NOTIFY_BOTH);
                break;
            // An id of another type is passed over and the copy still returns 0.
            default:
                break;
        }
    }
    return 0;
}

// ---- SETTINGS ----

SETTINGS::SETTINGS(SETTINGS_CHANGE_CALLBACK callback, void* user, uint16_t slot)
    : tcSettings(callback, user, slot), m_values(new MAP_TYPE*[PARAM_DICT_COUNT]()) {}

SETTINGS::~SETTINGS() {
    // The value objects must go first, since the table is the only way to reach them.
    free_values();
    delete[] m_values;
}

void SETTINGS::free_values() {
    for (int i = 0; i < PARAM_DICT_COUNT; ++i) {
        delete m_values[i];
        // Nulling the slot lets init run again and refill the table without a second delete of the
        // same object.
        m_values[i] = nullptr;
    }
}

void SETTINGS::init() {
    // Held from the freeing to the last new value, so that no other holder of the lock meets a
    // half-filled table. Pointers got from the find methods before this call are dangling after
    // it.
    tcMutexLocker hold(g_settings_lock);
    free_values();
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        const PARAM_DESC* row = param_row(id);
        const int index = param_index(id);
        // An id skipped here leaves its slot null, and the find methods then report it as having
        // no value.
        if (!row || index < 0 || index >= PARAM_DICT_COUNT) continue;
        m_values[index] = param_make_value(*row);
    }
}

MAP_TYPE* SETTINGS::value_at(uint16_t id) const {
    const int index = param_index(id);
    if (index < 0 || index >= PARAM_DICT_COUNT) return nullptr;
    return m_values[index];
}

MAP_FLOAT* SETTINGS::find_float(uint16_t id) const {
    // The dictionary type is checked before the object's own type. The cast passes a null slot on
    // as null, so one null test covers a wrong type, an unknown index and an unfilled table.
    if (param_id_type(id) != PARAM_TYPE_FLOAT) return nullptr;
    return dynamic_cast<MAP_FLOAT*>(value_at(id));
}

MAP_INT* SETTINGS::find_int(uint16_t id) const {
    if (param_id_type(id) != PARAM_TYPE_INT) return nullptr;
    return dynamic_cast<MAP_INT*>(value_at(id));
}

MAP_BOOL* SETTINGS::find_bool(uint16_t id) const {
    if (param_id_type(id) != PARAM_TYPE_BOOL) return nullptr;
    return dynamic_cast<MAP_BOOL*>(value_at(id));
}

tcString SETTINGS::value_text(uint16_t id, uint32_t raw) const {
    // current_text calls in here with the lock already held, so the lock must stay recursive.
    tcMutexLocker hold(g_settings_lock);
    const MAP_TYPE* value = find_map(id);
    if (!value) return tcString(MODEL_UNKNOWN_VALUE_TEXT);
    // The special cases run before the value's own formatting, which would otherwise show the
    // lowest step as a number. The text is padded to eight characters.
    if (shows_off_at_minimum(id) && value->type() == PARAM_TYPE_FLOAT && raw == value->get_min())
        return tcString("OFF     ");
    // The raw value is shown as a signed number in brackets: 3 gives "[3]".
    if (is_tweeker(id)) return tcString().format("[%d]", static_cast<int>(raw));
    if (id == HD_PHASE_ID) return tcString(raw != 0 ? "-" : "+");
    return value->value_text(raw);
}

tcString SETTINGS::current_text(uint16_t id) const {
    // One hold covers both the read and the formatting, so the value cannot be replaced or freed
    // between them.
    tcMutexLocker hold(g_settings_lock);
    const MAP_TYPE* value = find_map(id);
    if (!value) return tcString(MODEL_UNKNOWN_VALUE_TEXT);
    return value_text(id, value->get());
}

void SETTINGS::reset_all(uint32_t flags) {
    tcMutexLocker hold(g_settings_lock);
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        if (!param_copy_filter(id, flags)) continue;
        // No notice is sent from here, unlike in reset_tweakers; a caller that needs one must send
        // it.
        if (MAP_TYPE* value = find_map(id)) value->reset();
    }
}

// The notice goes out even for a Tweeker that already held its default: the processor's copy may
// not. The lock is held so that the notices, like every other, run inside it.
void SETTINGS::reset_tweakers(int kind) {
    tcMutexLocker hold(g_settings_lock);
    // Both ends are included, which makes ten ids, 0x1200 to 0x1209. The notice stands outside the
    // test, so it is sent even for an id with no integer value here.
    for (uint16_t id = TWEEKER_FIRST_ID; id <= TWEEKER_LAST_ID; ++id) {
        if (MAP_INT* i = find_int(id)) i->reset();
        notify(id, kind);
    }
}
