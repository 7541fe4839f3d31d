// kr770seed <data folder> <device name> <address>: adds, only where absent, the device file of the named
// device with the address, and [DEVICE] name and [OPTIONS] ONLINE=1 in the main configuration. Whatever
// the user set there before stays as it is.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"

namespace {

// The store copies a file it cannot read whole aside and writes it anew, so the program started after this
// finds it whole and says nothing: it is said here.
void tell_if_damaged(const tcIniFile* store) {
    if (!store || !store->damaged()) return;
    std::fprintf(stderr, "kr770seed: %s could not be read whole (%s); %s\n", qPrintable(store->path()),
                 qPrintable(store->damage_text()),
                 qPrintable(store->damaged_copy().isEmpty()
                                ? QStringLiteral("no copy could be kept: ") + store->damaged_copy_error()
                                : QStringLiteral("a copy is kept as ") + store->damaged_copy()));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: kr770seed <data folder> <device name> <address>\n");
        return 2;
    }
    const QString data = args.at(1);
    const QByteArray name = args.at(2).toLatin1();
    const QByteArray address = args.at(3).toLatin1();
    if (!device_name_valid(name)) {
        std::fprintf(stderr, "kr770seed: \"%s\" cannot be a device name\n", name.constData());
        return 2;
    }
    if (!QDir().mkpath(data)) {
        std::fprintf(stderr, "kr770seed: cannot make the folder %s\n", qPrintable(data));
        return 1;
    }

    tcDeviceList devices(QDir(data).filePath(QStringLiteral("maps")));
    for (int i = 0; i < devices.count(); ++i) tell_if_damaged(devices.at(i)->file());
    if (devices.select(name.constData()) < 0) {
        std::unique_ptr<tcDeviceEntry> entry = devices.make_entry(name.constData());
        if (entry) entry->set_address(tcString(address.constData()));
        if (!entry || !devices.add(std::move(entry))) {
            std::fprintf(stderr, "kr770seed: cannot write the device file of \"%s\"\n", name.constData());
            return 1;
        }
        std::printf("Seeded the device \"%s\" at %s\n", name.constData(), address.constData());
    }

    tcIniFile ini(QDir(data).filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML);
    tell_if_damaged(&ini);
    if (!ini.contains("DEVICE", "name")) ini.write_string("DEVICE", "name", name.constData());
    if (!ini.contains("OPTIONS", "ONLINE")) ini.write_int("OPTIONS", "ONLINE", 1);
    if (ini.is_dirty()) {
        if (!ini.flush()) {
            std::fprintf(stderr, "kr770seed: %s\n", qPrintable(ini.error_text()));
            return 1;
        }
        std::printf("Seeded the selected device and the on-line mode\n");
    }
    return 0;
}
