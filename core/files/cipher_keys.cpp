/*
 * Holds two keys behind one mutex, starts them at the built-in values and lets a configuration
 * replace either one. The getters return copies made under the lock, so a key already handed out
 * stays as it was when a setter runs later. Text from a configuration goes through parse_hex_key
 * and then the setter, and a failure at either step keeps the current key.
 */
#include "core/files/cipher_keys.h"

#include "core/base/tc_ini_file.h"
#include "core/files/cipher_key_defaults.h"

namespace {
QByteArray bytes_of(const uint8_t* key, size_t length) {
    return QByteArray(reinterpret_cast<const char*>(key), static_cast<qsizetype>(length));
}

bool usable(const QByteArray& key) {
    return !key.isEmpty() && static_cast<size_t>(key.size()) <= CIPHER_KEY_MAX_LENGTH;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

tcCipherKeys::tcCipherKeys() { restore_defaults(); }

QByteArray tcCipherKeys::preset_file() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_preset_file;
}

QByteArray tcCipherKeys::sg_map() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sg_map;
}

bool tcCipherKeys::set_preset_file(const QByteArray& key) {
    if (!usable(key)) return false;
    std::lock_guard<std::mutex> hold(m_lock);
    m_preset_file = key;
    return true;
}

bool tcCipherKeys::set_sg_map(const QByteArray& key) {
    if (!usable(key)) return false;
    std::lock_guard<std::mutex> hold(m_lock);
    m_sg_map = key;
    return true;
}

void tcCipherKeys::restore_defaults() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_preset_file = bytes_of(CIPHER_DEFAULT_PRESET_FILE_KEY, sizeof(CIPHER_DEFAULT_PRESET_FILE_KEY));
    m_sg_map = bytes_of(CIPHER_DEFAULT_SG_MAP_KEY, sizeof(CIPHER_DEFAULT_SG_MAP_KEY));
}

bool tcCipherKeys::parse_hex_key(const QByteArray& text, QByteArray* key) {
    const QByteArray digits = text.trimmed();
    if (digits.isEmpty() || digits.size() % 2 != 0 ||
        static_cast<size_t>(digits.size()) > 2 * CIPHER_KEY_MAX_LENGTH)
        return false;
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int high = hex_digit(digits[i]);
        const int low = hex_digit(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        // The first digit of a pair is the high half: "1F" gives 1 * 16 + 15 = 31.
        bytes.append(static_cast<char>(high * 16 + low));
    }
    // Written only after every digit has parsed, so a refused text leaves the caller's value
    // untouched.
    if (key) *key = bytes;
    return true;
}

int tcCipherKeys::load(const tcIniFile& ini) {
    int taken = 0;
    QByteArray key;
    if (parse_hex_key(ini.read_qstring(SECTION, PRESET_FILE_ENTRY, QString()).toLatin1(), &key) &&
        set_preset_file(key))
        ++taken;
    // key may still hold the preset file's bytes here; the && keeps them from being stored as this
    // key when the second text is refused.
    if (parse_hex_key(ini.read_qstring(SECTION, SG_MAP_ENTRY, QString()).toLatin1(), &key) && set_sg_map(key))
        ++taken;
    return taken;
}

tcCipherKeys& cipher_keys() {
    // Built at the first call, which C++ guarantees happens once even when several threads arrive
    // together.
    static tcCipherKeys keys;
    return keys;
}
