// Firmware images: the header check over whatever a "*.tbn" file holds, and the question text the user is
// asked with the header's fields in it, both held to a few quoted lines.
#include <QString>

#include "app/firmware_image.h"
#include "core/base/quoted_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz_bytes(data, size);
    tsFirmwareHeader header;
    QString error;
    const tcFirmwareCheck check = check_firmware_header(bytes, header, error);
    FUZZ_CHECK((check == tcFirmwareCheck::OK) == error.isEmpty());
    // What the boxes show quotes each text of the file short, however long its line.
    // (The longest fixed text around a quote, the signature message's, is 106 characters.)
    const int quote = QUOTED_TEXT_MOST + 3;
    FUZZ_CHECK(error.size() <= 120 + quote);
    FUZZ_CHECK(firmware_verify_text(header).size() <= 120 + 5 * quote);
    return 0;
}
