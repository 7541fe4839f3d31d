// Hex helpers and the sample preset summary with its wire bytes, shared by the wire-code and protocol tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/pset_sum.h"

namespace wire_samples {

using Bytes = std::vector<uint8_t>;

inline Bytes from_hex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string to_hex(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// At most n bytes of b.
inline std::string to_hex(const Bytes& b, size_t n = std::string::npos) {
    return to_hex(b.data(), n < b.size() ? n : b.size());
}

inline PSET_SUM sample_record() {
    PSET_SUM sum;
    sum.init();
    pset_set_name(sum.name, "ABC");
    sum.used = 1;
    sum.lock = 2;
    sum.crc_other = 0x11223344;
    sum.crc_follow_io = 0x55667788;
    sum.crc_secret = 0x99AABBCC;
    sum.opaque_a = 0xDDEEFF00;
    sum.count_other = 406;
    sum.count_follow_io = 23;
    sum.count_secret = 28;
    sum.opaque_b = 0xBEEF;
    sum.opaque_c = 0x01020304;
    sum.opaque_d = 0xA0B0C0D0;
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) {
        sum.block_a[i] = static_cast<uint8_t>(i);
        sum.block_b[i] = (i % 2 == 0) ? 0xFF : 0x00;
    }
    sum.map_version = 0x0123;
    return sum;
}

// sample_record() on the wire as preset 7. Made with python3 struct.pack: preset 7, "ABC" zero-padded to 40,
// used 1, lock 2, a zero byte, '<IIIIHHHHII' of the checksums, counts and opaque fields, both blocks with
// every byte inverted, '<HH' map version and 0.
constexpr const char* kSampleWire =
    "07414243000000000000000000000000000000000000000000000000000000000000000000000000000102004433221188776655"
    "ccbbaa9900ffeedd960117001c00efbe04030201d0c0b0a0fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0efeeedecebeae9e8e7e6e5e4"
    "e3e2e1e0dfdedddcdbdad9d800ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff"
    "23010000";
// The same record after its preset byte.
constexpr const char* kSampleWireTail = kSampleWire + 2;

}  // namespace wire_samples
