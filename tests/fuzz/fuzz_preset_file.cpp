// Preset files of every form (the enciphered binary one we write, the older binary one, the text one):
// every reader over the same bytes. A reader that fails leaves record and settings as they were; a file
// that loads is written back by our writer and must load again to the same preset.
#include <QFileInfo>
#include <QString>
#include <cstring>

#include "core/files/preset_file.h"
#include "core/model/param_dict.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool same_record(const PSET_SUM& a, const PSET_SUM& b) {
    return std::memcmp(a.name, b.name, PSET_NAME_SIZE) == 0 && a.used == b.used && a.lock == b.lock &&
           a.crc_other == b.crc_other && a.crc_follow_io == b.crc_follow_io && a.crc_secret == b.crc_secret &&
           a.opaque_a == b.opaque_a && a.count_other == b.count_other &&
           a.count_follow_io == b.count_follow_io && a.count_secret == b.count_secret &&
           a.opaque_b == b.opaque_b && a.opaque_c == b.opaque_c && a.opaque_d == b.opaque_d &&
           std::memcmp(a.block_a, b.block_a, PSET_BLOCK_SIZE) == 0 &&
           std::memcmp(a.block_b, b.block_b, PSET_BLOCK_SIZE) == 0 && a.map_version == b.map_version;
}

bool same_values(const tcSettings& a, const tcSettings& b) {
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        if (a.get_raw(id) != b.get_raw(id)) return false;
    return true;
}

// A record no reader would produce, so a reader that touched it shows.
PSET_SUM marked_record() {
    PSET_SUM record;
    record.init();
    pset_set_name(record.name, "untouched");
    record.opaque_c = 0x5A5A5A5A;
    record.block_a[7] = 0x77;
    record.map_version = 0x0ABC;
    return record;
}

// Made once: building a preset's values costs far more than reading a small file.
SETTINGS* g_defaults = nullptr;
SETTINGS* g_work = nullptr;
SETTINGS* g_again = nullptr;
bool g_work_changed = false;

// Runs one reader on a marked record and settings at their defaults; a failure must leave both as they
// were.
template <typename Reader>
int run_reader(Reader reader, const QString& path, bool reads_values) {
    const PSET_SUM before = marked_record();
    PSET_SUM record = before;
    // A reader that failed was checked to leave the values alone: only a successful one needs undoing.
    if (reads_values && g_work_changed) {
        g_work->assign(*g_defaults);
        g_work_changed = false;
    }
    const int result = reader(record, *g_work, path);
    FUZZ_CHECK(result >= PSET_FILE_OK && result <= PSET_FILE_TRUNCATED);
    if (result != PSET_FILE_OK) {
        FUZZ_CHECK(same_record(record, before));
        if (reads_values) FUZZ_CHECK(same_values(*g_work, *g_defaults));
    }
    if (reads_values && result == PSET_FILE_OK) g_work_changed = true;
    pset_result_text(result);
    pset_file_error_text(QStringLiteral("Error loading %s: %s"), result);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    g_defaults = new SETTINGS;
    g_defaults->init();
    g_work = new SETTINGS;
    g_work->init();
    g_again = new SETTINGS;
    g_again->init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz_input_file("presets", "input.kr770x", data, size);

    run_reader([](PSET_SUM& r, tcSettings&, const QString& p) { return pset_file_read_header(r, p); }, path,
               false);
    run_reader([](PSET_SUM& r, tcSettings&, const QString& p) { return pset_text_read_header(r, p); }, path,
               false);
    run_reader([](PSET_SUM& r, tcSettings&, const QString& p) { return pset_file_read_sum(r, p); }, path,
               false);
    run_reader([](PSET_SUM& r, tcSettings& s, const QString& p) { return pset_file_read_body(r, s, p); },
               path, true);
    run_reader([](PSET_SUM& r, tcSettings& s, const QString& p) { return pset_text_read_body(r, s, p); },
               path, true);
    PSET_SUM record = marked_record();
    const int loaded = run_reader(
        [&](PSET_SUM& r, tcSettings& s, const QString& p) {
            const int result = pset_file_load(r, s, p);
            record = r;
            return result;
        },
        path, true);
    if (loaded != PSET_FILE_OK) return 0;

    // What we write of a preset we read must read back as that preset.
    const QString copy = QFileInfo(path).path() + QStringLiteral("/copy.kr770x");
    FUZZ_CHECK(pset_file_write(record, *g_work, copy) == 0);
    PSET_SUM again = marked_record();
    g_again->assign(*g_defaults);
    FUZZ_CHECK(pset_file_load(again, *g_again, copy) == PSET_FILE_OK);
    FUZZ_CHECK(same_values(*g_work, *g_again));
    FUZZ_CHECK(pset_name_differs(record.name, again.name) == 0);
    FUZZ_CHECK(std::memcmp(record.block_a, again.block_a, PSET_BLOCK_SIZE) == 0 &&
               std::memcmp(record.block_b, again.block_b, PSET_BLOCK_SIZE) == 0);
    FUZZ_CHECK(record.map_version == again.map_version);

    tcString reason;
    pset_name_check(record.name_text(), &reason);
    FUZZ_CHECK(pset_file_resave(copy, record.name_text()) == 0);
    return 0;
}
