/*
 * Fills, copies, compares and names preset summary records, and turns a map version into display
 * text. Names live in fixed 40-byte fields, so the name helpers work by length and not by
 * terminator, and the record's methods go through them. A new record goes through init before its
 * fields are set one by one.
 */
#include "core/model/pset_sum.h"

#include <QByteArray>
#include <QString>
#include <cstring>

void PSET_SUM::init() {
    // Clearing raw bytes is valid only while the record holds plain data; a member with a
    // constructor or a virtual method would break it.
    std::memset(this, 0, sizeof(*this));
    used = 1;
    lock = PSET_UNLOCKED;
    map_version = PSET_MAPVER_FACTORY;
}

void PSET_SUM::copy_from(const PSET_SUM& other) {
    if (&other == this) return;
    // A field added here must also be added to equals.
    pset_name_copy(name, other.name);
    used = other.used;
    lock = other.lock;
    crc_other = other.crc_other;
    crc_follow_io = other.crc_follow_io;
    crc_secret = other.crc_secret;
    opaque_a = other.opaque_a;
    count_other = other.count_other;
    count_follow_io = other.count_follow_io;
    count_secret = other.count_secret;
    opaque_b = other.opaque_b;
    map_version = other.map_version;
}

bool PSET_SUM::equals(const PSET_SUM& other) const {
    return pset_name_differs(name, other.name) == 0 && used == other.used && lock == other.lock &&
           crc_other == other.crc_other && crc_follow_io == other.crc_follow_io &&
           crc_secret == other.crc_secret && opaque_a == other.opaque_a && count_other == other.count_other &&
           count_follow_io == other.count_follow_io && count_secret == other.count_secret &&
           opaque_b == other.opaque_b && map_version == other.map_version;
}

tcString PSET_SUM::name_text() const { return pset_name_text(name); }

tcString pset_name_text(const char* field) {
    tcString s;
    // The size is passed because a 40-character name has no zero to stop at.
    if (field) s.assign_n(field, PSET_NAME_SIZE);
    return s;
}

void pset_set_name(char* field, const char* text) {
    std::memset(field, 0, PSET_NAME_SIZE);
    if (!text) return;
    // Three characters leave 37 zeros behind them; 45 characters are cut to 40, with no
    // terminator.
    for (int i = 0; i < PSET_NAME_SIZE && text[i] != '\0'; ++i) field[i] = text[i];
}

void pset_set_name_str(char* field, const tcString& text) { pset_set_name(field, text.text()); }

void pset_set_name_q(char* field, const QString& text) {
    // The named array keeps the bytes alive until the copy is done.
    const QByteArray bytes = text.toLatin1();
    pset_set_name(field, bytes.constData());
}

void pset_name_copy(char* dest, const char* source) {
    if (dest != source) std::memmove(dest, source, PSET_NAME_SIZE);
}

int pset_name_differs(const char* a, const char* b) {
    for (int i = 0; i < PSET_NAME_SIZE; ++i) {
        // Testing for a difference first makes "AB" and "ABC" differ at index 2, where only one
        // has its zero.
        if (a[i] != b[i]) return -1;
        if (a[i] == '\0') return 0;
    }
    return 0;
}

tcString pset_mapver_text(uint16_t map_version) {
    if (map_version == PSET_MAPVER_LEGACY) return tcString("Legacy Preset");
    // Zero has already returned, so this takes 1 to 4095; 4096 to 0xFFFD fall through to the
    // unknown text.
    if (map_version <= PSET_MAPVER_LAST_MAP) return tcString().format("RED Evoz mapver=%d", map_version);
    if (map_version == PSET_MAPVER_GUI_PRO) return tcString("GUI Pro Tweeked");
    if (map_version == PSET_MAPVER_FACTORY) return tcString("Factory Preset");
    return tcString("Unknown flag type");
}
