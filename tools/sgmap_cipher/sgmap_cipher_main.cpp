// Build-time tool: enciphers the settings-map XML into the file the program reads (and, RC4 being
// its own inverse, deciphers such a file for reading).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/rc4.h"
#include "core/files/cipher_key_defaults.h"
#include "core/files/sg_map_bound.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: sgmap_cipher [-k hexkey] input output\n");
    return 2;
}

// The value 0 to 15 of a hex digit in either case, or -1 for other characters, which parse_key
// turns into a refusal.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_key(const char* text, std::vector<uint8_t>* key) {
    const size_t n = std::strlen(text);
    // Two digits make one byte, so an odd count is refused; this also keeps text[i + 1] inside the
    // string. The limit is in bytes, hence n / 2.
    if (n == 0 || n % 2 != 0 || n / 2 > CIPHER_KEY_MAX_LENGTH) return false;
    key->clear();
    for (size_t i = 0; i < n; i += 2) {
        const int high = hex_digit(text[i]);
        const int low = hex_digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        // "1aF0" gives 1 * 16 + 10 = 26 and 15 * 16 + 0 = 240.
        key->push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<uint8_t> key(std::begin(CIPHER_DEFAULT_SG_MAP_KEY), std::end(CIPHER_DEFAULT_SG_MAP_KEY));
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "-k") == 0) {
        // The count is tested first, so a "-k" at the end never reads a missing argument. A given
        // key replaces the default whole.
        if (arg + 1 >= argc || !parse_key(argv[arg + 1], &key)) return usage();
        arg += 2;
    }
    // "-k 0a0b in out" has argc 5 and arg 3, leaving 2. An option placed after the files is
    // counted as a file and ends in the usage text.
    if (argc - arg != 2) return usage();
    const std::string input = argv[arg];
    const std::string output = argv[arg + 1];

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sgmap_cipher: cannot read %s\n", input.c_str());
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "sgmap_cipher: error reading %s\n", input.c_str());
        return 1;
    }

    // The program would not read a larger map.
    if (static_cast<int64_t>(bytes.size()) > SG_MAP_MAX_BYTES) {
        std::fprintf(stderr, "sgmap_cipher: %s is larger than %lld bytes, the most the program reads\n",
                     input.c_str(), static_cast<long long>(SG_MAP_MAX_BYTES));
        return 1;
    }

    tsRc4State rc4;
    if (rc4_init(&rc4, key.data(), key.size()) != 0) return usage();
    rc4_crypt(&rc4, bytes.data(), bytes.size());  // one keystream over the whole file

    // Written beside the target and renamed over it, so a failed build never leaves a cut map.
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // One test covers opening, writing and closing, because a failed stream stays failed. It
        // follows close(), which flushes the last buffered bytes.
        if (!out) {
            std::remove(temporary.c_str());
            std::fprintf(stderr, "sgmap_cipher: cannot write %s\n", output.c_str());
            return 1;
        }
    }
    // The temporary file shares the output's folder, since a rename generally cannot cross file
    // systems. On failure it is removed.
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "sgmap_cipher: cannot replace %s\n", output.c_str());
        return 1;
    }
    return 0;
}
