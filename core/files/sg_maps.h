// The settings map: the ten tweak tables of the Sound page and the map version, read from the
// enciphered XML file that ships beside the program.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/tc_string.h"
#include "core/base/tc_xml_data.h"
#include "core/files/sg_map_bound.h"

constexpr int SG_TABLE_COUNT = 10;  // knobs A to J
constexpr int SG_POSITIONS = 11;    // knob positions 0 to 10

enum : int32_t { SG_KIND_NONE = 0, SG_KIND_RELATIVE = 1, SG_KIND_ABSOLUTE = 2 };

// The product code every settings map must carry.
extern const char* const SG_MAP_PRODUCT;  // "Brevoxa"

// One parameter a tweak knob drives: its value, or the amount it moves, at each knob position.
struct SG_ADJUSTMENT {
    uint16_t id = 0;  // a parameter id
    int32_t kind = SG_KIND_NONE;
    float values[SG_POSITIONS] = {};
};

struct SG_TWEAK_TABLE {
    tcString name;
    int32_t offset = 0;  // added to the knob position on the display
    std::vector<SG_ADJUSTMENT> adjustments;
};

// A setting name the map defines before using it in its tables.
struct SG_SETTING_NAME {
    tcString name;
    uint32_t id = 0;
};

class tcSgMaps : public tcXmlDataCrypt {
  public:
    // The map file under the process-wide settings-map key. With a log path, this object's log
    // file (emptied here) receives every message of the log hooks from now on.
    explicit tcSgMaps(const QString& map_path, const QString& log_path = QString());
    // The same under a key of the caller's.
    tcSgMaps(const QString& map_path, const QString& log_path, const QByteArray& key);
    // Takes its log hooks away again, when they are still its own.
    ~tcSgMaps() override;

    // Reads the file and checks its product code. 0, or -1 with the reason in the log; after a
    // failure the version is 1 and the setting names are gone, while tables filled before the
    // failure stay.
    int read() override;
    // The map version back to 1 and the setting names forgotten; the tables stay.
    void clear_contents() override;
    const XML_STATE_ROW* rule_table() override;
    // Open and read as the enciphered reader does, within SG_MAP_MAX_BYTES for the whole read.
    std::unique_ptr<tcXmlInput> open_file(const tcString& path) override;
    int64_t read_bytes(char* buffer, int count, tcXmlInput& file) override;

    // Table i for 0 to 9, else none.
    SG_TWEAK_TABLE* table(int i);
    const SG_TWEAK_TABLE* table(int i) const;

    uint16_t mapver() const { return m_mapver; }
    const tcString& product() const { return m_product; }
    const tcString& sgmapver() const { return m_sgmapver; }
    const QString& log_path() const { return m_log_path; }
    const std::vector<SG_SETTING_NAME>& setting_names() const { return m_names; }
    // The id of the first setting name that equals the text exactly; 0 when there is none. By hash:
    // a map names every setting once and then looks each up, so a scan would cost their product.
    uint32_t lookup_setting(const char* name) const;

    // Hexadecimal digits as a 32-bit number (leading blanks, a sign and "0x" allowed; a number
    // too large for 32 bits gives 0xFFFFFFFF); 0 when there are none.
    static uint32_t parse_hex32(const char* text);
    // The map version of a mapver text: cut to 16 bits, 0 becomes 1, above 0xFFF becomes 0xFFF.
    static uint16_t mapver_from_text(const char* text);

    // Appends one message to the log file; lost when the file cannot be opened.
    void append_log(const std::string& text) const;

  private:
    friend struct tsSgMapsRules;

    void clear_tables();
    void clear_map_under_construction();

    void add_setting_name(const SG_SETTING_NAME& name);

    void report_too_large(const tcString& path) const;

    std::vector<SG_SETTING_NAME> m_names;
    qint64 m_bytes_read = 0;            // by the read under way, entity files too
    QHash<QByteArray, uint32_t> m_ids;  // the first id of each name in m_names
    SG_TWEAK_TABLE m_tables[SG_TABLE_COUNT];
    uint16_t m_mapver = 1;
    tcString m_product;
    tcString m_sgmapver;
    QString m_log_path;
    // The map element being read.
    SG_TWEAK_TABLE* m_map_table = nullptr;
    tcString m_map_name;
    int32_t m_map_offset = 0;
    // The sid or adj element being read.
    std::unique_ptr<SG_SETTING_NAME> m_pending_name;
    std::unique_ptr<SG_ADJUSTMENT> m_pending_adj;
};
