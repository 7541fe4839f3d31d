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
    const QString file = fuzz_input_file("maps", "Studio.cfg", data, size);
    const QString maps = QFileInfo(file).path();

    tcString address;
    bool written = false;
    {
        tcDeviceList list(maps);
        FUZZ_CHECK(list.count() == 1 && list.select("Studio") == 0);
        tcDeviceEntry* entry = list.current();
        address = entry->address();
        entry->name_text();
        const QByteArray before = fuzz_file_bytes(file);
        written = entry->set_access(0x89ABCDEFu, 0x12u, true) && entry->set_login_crc(0xFEDCBA98u);
        if (!written) {
            // Only a file that would grow past its bound is not written, and then it stays as it was.
            FUZZ_CHECK(entry->file()->written_bytes() > DEVICE_FILE_MAX_BYTES - 64);
            FUZZ_CHECK(entry->file()->damaged() || fuzz_file_bytes(file) == before);
        }
        FUZZ_CHECK(QFileInfo(file).size() <= DEVICE_FILE_MAX_BYTES);
    }
    FUZZ_CHECK(QFileInfo(file).size() <= DEVICE_FILE_MAX_BYTES);
    // Password checksums stay with the owner only, whatever the file was before.
    if (written)
        FUZZ_CHECK((QFile::permissions(file) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser)) == 0);
    if (!written) return 0;

    tcDeviceList again(maps);
    FUZZ_CHECK(again.count() == 1);
    const tcDeviceEntry* entry = again.at(0);
    FUZZ_CHECK(entry->ucrc() == 0x89ABCDEFu && entry->uflg() == 0x12u && entry->ulck());
    FUZZ_CHECK(entry->rcrc() == 0xFEDCBA98u);
    FUZZ_CHECK(entry->address() == address);
    return 0;
}
