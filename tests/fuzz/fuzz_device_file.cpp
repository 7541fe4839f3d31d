// Device files: the device list reads whatever a device file in the maps folder holds, and a change of
// the access values written into that file reads back, with the address the file gave.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <memory>

#include "core/files/device_list.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString maps = QFileInfo(fuzz_input_file("maps", "Studio.cfg", data, size)).path();

    tcString address;
    {
        tcDeviceList list(maps);
        FUZZ_CHECK(list.count() == 1 && list.select("Studio") == 0);
        tcDeviceEntry* entry = list.current();
        address = entry->address();
        entry->name_text();
        FUZZ_CHECK(entry->set_access(0x89ABCDEFu, 0x12u, true));
        FUZZ_CHECK(entry->set_login_crc(0xFEDCBA98u));
    }
    // Password checksums stay with the owner only, whatever the file was before.
    FUZZ_CHECK((QFile::permissions(maps + QStringLiteral("/Studio.cfg")) &
                ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser)) == 0);

    tcDeviceList again(maps);
    FUZZ_CHECK(again.count() == 1);
    const tcDeviceEntry* entry = again.at(0);
    FUZZ_CHECK(entry->ucrc() == 0x89ABCDEFu && entry->uflg() == 0x12u && entry->ulck());
    FUZZ_CHECK(entry->rcrc() == 0xFEDCBA98u);
    FUZZ_CHECK(entry->address() == address);
    return 0;
}
