// The kill test's writer: writes the configuration file, a device file, a preset file and a preset package
// through the program's writers, round after round, alternating their two versions, until it has written
// the rounds it was asked for or is killed.
//
//   kill_writer DATA_FOLDER SOURCES_FOLDER FIRST_VERSION ROUNDS     (ROUNDS 0: until killed)
//
// Prints "ready" once every file is open, just before the first round.
#include <QCoreApplication>
#include <QDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "tests/reliability/kill_contents.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "kill_writer: %s\n", what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER SOURCES_FOLDER FIRST_VERSION ROUNDS\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    const QString data = QFile::decodeName(argv[1]);
    const QString sources = QFile::decodeName(argv[2]);
    const int first = std::atoi(argv[3]) % 2;
    const long rounds = std::atol(argv[4]);
    using namespace kill_test;

    if (!QDir().mkpath(in_folder(data, "presets"))) fail("no presets folder");
    tcIniFile ini(in_folder(data, CONFIG_FILE), tcIniFile::KIND_XML);
    tcDeviceList devices(in_folder(data, MAPS_FOLDER));
    tcDeviceEntry* device = devices.select(DEVICE_NAME) >= 0 ? devices.current() : nullptr;
    if (!device) {
        auto entry = devices.make_entry(DEVICE_NAME);
        entry->set_address("192.168.1.20");
        device = devices.add(std::move(entry));
        if (!device) fail("cannot add the device");
    }
    std::printf("ready\n");
    std::fflush(stdout);

    for (long round = 0; rounds == 0 || round < rounds; ++round) {
        const int version = static_cast<int>((first + round) % 2);
        fill_config(ini, version);
        if (!ini.flush()) fail("configuration not written");
        if (!write_device(*device, version)) fail("device file not written");
        PSET_SUM record;
        SETTINGS settings;
        preset_of(version, record, settings);
        if (pset_file_write(record, settings, in_folder(data, PRESET_FILE)) != 0)
            fail("preset file not written");
        if (build_preset_package(in_folder(data, PACKAGE_FILE), package_source(sources, version)) != 0)
            fail("package not written");
    }
    return 0;
}
