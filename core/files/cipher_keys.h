// The process-wide RC4 key settings of preset files and the settings map: the built-in keys by
// default, replaceable from a configuration file.
#pragma once

#include <QByteArray>
#include <mutex>

class tcIniFile;

class tcCipherKeys {
  public:
    // Section and keys of a configuration file that replace the keys, as hexadecimal digits.
    static constexpr const char* SECTION = "CIPHER";
    static constexpr const char* PRESET_FILE_ENTRY = "PRESETKEY";
    static constexpr const char* SG_MAP_ENTRY = "SGMAPKEY";

    tcCipherKeys();

    QByteArray preset_file() const;
    QByteArray sg_map() const;
    // false, keeping the current key, for a key outside 1 to 256 bytes.
    bool set_preset_file(const QByteArray& key);
    bool set_sg_map(const QByteArray& key);
    void restore_defaults();

    // Takes the keys the configuration names; an entry that is missing or not an even number of
    // hexadecimal digits (2 to 512) leaves that key as it is. Returns the number of keys taken.
    int load(const tcIniFile& ini);

    // The hexadecimal text of a key as load reads it; false for text that is no usable key.
    static bool parse_hex_key(const QByteArray& text, QByteArray* key);

  private:
    mutable std::mutex m_lock;  // keys are read by whichever thread opens a file
    QByteArray m_preset_file;
    QByteArray m_sg_map;
};

// The keys every reader and writer of enciphered files uses.
tcCipherKeys& cipher_keys();
