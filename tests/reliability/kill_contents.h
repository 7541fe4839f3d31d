// The two versions of every file the kill test's writer writes, through the program's own writers: the
// configuration file, a device file, a preset file and a preset package. Each round writes each file once,
// whole, so on disk every file must always be one version or the other.
#pragma once

#include <QDir>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "core/files/preset_file.h"
#include "core/model/settings.h"
#include "presets/preset_package.h"
#include "tests/support/preset_samples.h"

namespace kill_test {

// Below the data folder.
constexpr const char* CONFIG_FILE = "kr770xmavo.ini";
constexpr const char* MAPS_FOLDER = "maps";
constexpr const char* DEVICE_NAME = "Studio";
constexpr const char* DEVICE_FILE = "maps/Studio.cfg";
constexpr const char* PRESET_FILE = "presets/Morning Drive.kr770x";
constexpr const char* PACKAGE_FILE = "Morning Drive.pkg";
// The files, in the order a round writes them.
constexpr const char* const FILES[] = {CONFIG_FILE, DEVICE_FILE, PRESET_FILE, PACKAGE_FILE};
constexpr int FILE_COUNT = 4;

// Large enough that a kill often lands inside a write.
constexpr int CONFIG_SECTIONS = 16;
constexpr int CONFIG_KEYS = 16;

inline QString in_folder(const QString& folder, const char* name) {
    return QDir(folder).filePath(QString::fromLatin1(name));
}

inline void fill_config(tcIniFile& ini, int version) {
    for (int s = 0; s < CONFIG_SECTIONS; ++s) {
        const QByteArray section = "SECTION" + QByteArray::number(s);
        for (int k = 0; k < CONFIG_KEYS; ++k) {
            const QByteArray key = "Key" + QByteArray::number(k);
            const QByteArray value = "version " + QByteArray::number(version) + " of " + section + "/" + key +
                                     " <&> " + QByteArray(k % 7 * 9, char('a' + version));
            ini.write_string(section.constData(), key.constData(), value.constData());
        }
    }
}

inline bool write_device(tcDeviceEntry& entry, int version) {
    return entry.set_access(version ? 0xCAFEF00Du : 0x0BADBEEFu, version ? 7u : 1u, version != 0);
}

inline void preset_of(int version, PSET_SUM& record, SETTINGS& settings) {
    record.init();
    pset_set_name(record.name, version ? "Morning Drive B" : "Morning Drive A");
    record.map_version = static_cast<uint16_t>(10 + version);
    settings.init();
    preset_test::make_distinct(settings, static_cast<uint32_t>(version));
}

// The folders the two package versions are built from; made once by the test (their preset files carry
// the time they were written, so every package of one version must come from the same folder).
inline QString package_source(const QString& sources, int version) {
    return QDir(sources).filePath(version ? QStringLiteral("B") : QStringLiteral("A"));
}

inline bool make_package_sources(const QString& sources) {
    for (int version = 0; version < 2; ++version) {
        const QString folder = package_source(sources, version);
        if (!QDir().mkpath(folder + QStringLiteral("/Talk"))) return false;
        for (int i = 0; i < 6; ++i) {
            PSET_SUM record;
            SETTINGS settings;
            preset_of((version + i) % 2, record, settings);
            preset_test::make_distinct(settings, static_cast<uint32_t>(i));
            const QString name = (i < 4 ? folder : folder + QStringLiteral("/Talk")) +
                                 QStringLiteral("/Preset ") + QString::number(i) + QStringLiteral(".kr770x");
            if (pset_file_write(record, settings, name) != 0) return false;
        }
    }
    return true;
}

}  // namespace kill_test
