// The meter receiver's checks on one datagram as the UDP thread receives it: only a whole record of the
// current request, from the processor, may become the newest record, and what is taken out is exactly
// what came in.
#include <cstring>

#include "core/link/meter_receiver.h"
#include "platform/sockets.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

METERIFACE* g_meters = nullptr;
const uint32_t kProcessor = sock_ipv4(127, 0, 0, 1);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    // Port 0: whatever port is free. Datagrams are handed in as the thread would; none arrive.
    g_meters = new METERIFACE(nullptr, nullptr, 0, 50);
    g_meters->set_expected_sender(kProcessor);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const long count = static_cast<long>(size);
    // Another sender never reaches the record.
    FUZZ_CHECK(!g_meters->receive_datagram(data, count, sock_ipv4(10, 0, 0, 9)));
    uint8_t newest[METER_DATAGRAM_SIZE];
    FUZZ_CHECK(g_meters->take_latest(newest) == -1);

    const bool kept = g_meters->receive_datagram(data, count, kProcessor);
    const bool whole = size == METER_DATAGRAM_SIZE && std::memcmp(data, METER_TAG, METER_TAG_SIZE) == 0 &&
                       data[16] == METER_VERSION && data[17] == g_meters->sequence();
    FUZZ_CHECK(kept == whole);
    FUZZ_CHECK(g_meters->take_latest(newest) == (kept ? 0 : -1));
    if (kept) {
        FUZZ_CHECK(std::memcmp(newest, data, METER_DATAGRAM_SIZE) == 0);
        METER_DATAGRAM record;
        std::memcpy(&record, newest, sizeof record);
        meter_tz_offset(record);
    }
    return 0;
}
