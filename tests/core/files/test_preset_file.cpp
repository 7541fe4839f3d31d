/*
 * Exercises writing, loading, summarising, resaving and naming preset files, plus the texts shown
 * when one fails. File tests share a fixture that supplies a temporary folder and routes log
 * output into a vector. Round trips go from settings and a summary record to a file and back into
 * fresh objects, then compare raw parameter values in table order. A writer and reader could share
 * one mistake, so two fixed byte arrays pin down the format independently. Bad input starts from a
 * known record and settings, and both must come back unchanged. The message box test needs a
 * running QApplication.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/log_hooks.h"
#include "core/base/rc4.h"
#include "core/files/cipher_key_defaults.h"
#include "core/files/preset_file.h"
#include "core/model/param_dict.h"
#include "core/model/pset_sum.h"
#include "core/model/settings.h"
#include "tests/support/fifo_watch.h"

namespace {

// Made by a one-off python3 script: an RC4 of its own, checked against the published vectors
// ("Key"/"Plaintext" -> bbf316e8d940af0ad3 and the RFC 6229 key 0102030405), enciphered under the
// key 5e0a77c3129f48. Header "TALMEX TS8800 SG PRESET:Fixture Rock: \n"; body: stamp 0x5F5E1000,
// words 0x11223344 and 0xA1B2C3D4, block_a bytes 0..39 and block_b bytes 0xF0 - i (both stored
// complemented), map version 0x0123, then the records 0x1402 = -1.5f, id 0 = 0xDEADBEEF,
// 0x1401 = 1, unknown id 0x0999 = 7, 0x1300 = 1, 0x1006 = NaN (0x7FC00000), 0x1001 = 6.0f,
// 0x1440 = 9 (above its maximum of 2), and three stray bytes of a cut record.
const unsigned char kSgFixture[] = {
    0x54, 0x41, 0x4c, 0x4d, 0x45, 0x58, 0x20, 0x54, 0x53, 0x38, 0x38, 0x30, 0x30, 0x20, 0x53, 0x47, 0x20,
    0x50, 0x52, 0x45, 0x53, 0x45, 0x54, 0x3a, 0x46, 0x69, 0x78, 0x74, 0x75, 0x72, 0x65, 0x20, 0x52, 0x6f,
    0x63, 0x6b, 0x3a, 0x20, 0x0a, 0x1e, 0x11, 0xe1, 0xc2, 0x77, 0x11, 0xf1, 0x94, 0x0d, 0xf3, 0xcd, 0xf8,
    0xdf, 0x4d, 0x66, 0x20, 0xf9, 0x31, 0xa1, 0xea, 0xd9, 0xdc, 0xec, 0x60, 0x6f, 0x2e, 0x7c, 0x53, 0xde,
    0x67, 0x24, 0x58, 0x3c, 0x65, 0xc3, 0x89, 0x31, 0x21, 0xc1, 0x65, 0x4c, 0x5c, 0x67, 0x07, 0x05, 0x98,
    0xd3, 0x42, 0xe6, 0xcb, 0xe3, 0xfd, 0x3f, 0xc1, 0x4f, 0xf4, 0xdb, 0x91, 0x29, 0xd3, 0xe6, 0x94, 0x48,
    0xdb, 0xfc, 0x21, 0x2d, 0x2e, 0xec, 0xaf, 0xaa, 0x8d, 0x64, 0xe1, 0xc2, 0x71, 0xdd, 0x6b, 0x32, 0x0a,
    0xe3, 0x82, 0xda, 0x4e, 0x40, 0xf3, 0xd2, 0x38, 0xa9, 0xfe, 0xf9, 0x03, 0x03, 0x41, 0x1a, 0x74, 0x3f,
    0xbb, 0x9b, 0xe9, 0xd7, 0xcc, 0xab, 0x0a, 0xd3, 0x62, 0x1c, 0x1a, 0x39, 0x8b, 0x93, 0x08, 0x4c, 0xd3,
    0x41, 0xe8, 0x12, 0x76, 0xce, 0xa6, 0x3d, 0xc1, 0xc4, 0xcc, 0xad, 0x55, 0x9d, 0x86, 0x57, 0x96, 0xa1,
    0xf1, 0x96, 0x92, 0xd9, 0x3b, 0x05, 0x94, 0x47, 0x8a, 0x43, 0x50, 0x08, 0x3c, 0x32,
};

// The same script: "TALMEX TS8800 PRESET:Old One: \n" and the older body without a map version,
// with the records 0x1401 = 1 and 0x1001 = -12.0f.
const unsigned char kOldFixture[] = {
    0x54, 0x41, 0x4c, 0x4d, 0x45, 0x58, 0x20, 0x54, 0x53, 0x38, 0x38, 0x30, 0x30, 0x20, 0x50, 0x52, 0x45,
    0x53, 0x45, 0x54, 0x3a, 0x4f, 0x6c, 0x64, 0x20, 0x4f, 0x6e, 0x65, 0x3a, 0x20, 0x0a, 0x1e, 0x11, 0xe1,
    0xc2, 0x77, 0x11, 0xf1, 0x94, 0x0d, 0xf3, 0xcd, 0xf8, 0xdf, 0x4d, 0x66, 0x20, 0xf9, 0x31, 0xa1, 0xea,
    0xd9, 0xdc, 0xec, 0x60, 0x6f, 0x2e, 0x7c, 0x53, 0xde, 0x67, 0x24, 0x58, 0x3c, 0x65, 0xc3, 0x89, 0x31,
    0x21, 0xc1, 0x65, 0x4c, 0x5c, 0x67, 0x07, 0x05, 0x98, 0xd3, 0x42, 0xe6, 0xcb, 0xe3, 0xfd, 0x3f, 0xc1,
    0x4f, 0xf4, 0xdb, 0x91, 0x29, 0xd3, 0xe6, 0x94, 0x48, 0xdb, 0xfc, 0x21, 0x2d, 0x2e, 0xec, 0xaf, 0xaa,
    0x8d, 0x64, 0xe1, 0xc2, 0x71, 0xdd, 0x6b, 0x32, 0x0a, 0xe3, 0x82, 0xda, 0x4e, 0x40, 0xf3, 0xd2, 0x38,
    0xa9, 0xfe, 0xf9, 0x03, 0x21, 0x54, 0x19, 0x60, 0x3f, 0xbb, 0x5a, 0x46, 0xd7, 0xcc, 0x04, 0x75,
};

// The size travels with the pointer because enciphered data has no terminator and could hold zero
// bytes.
QByteArray bytes_of(const unsigned char* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// True needs both a successful open and a full-length write, as write() returns the count taken or
// -1. Truncating matters where a test rewrites a name with shorter text: no tail of the old
// content may survive.
bool write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An unreadable file yields an empty array, just like an empty file, so a failed read shows up as
// a content mismatch.
QByteArray read_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Settings at their defaults.
struct tsFreshSettings : SETTINGS {
    // The callback reaches the base before init() runs, so init() has to stay silent: the fixture
    // test counts just the five notices that come from a load.
    tsFreshSettings(SETTINGS_CHANGE_CALLBACK cb = nullptr, void* user = nullptr) : SETTINGS(cb, user) {
        init();
    }
};

// Every parameter's raw value, in table order.
std::vector<uint32_t> raw_values(const tcSettings& s) {
    // Positions match between any two settings objects, so comparing two of these vectors covers
    // the whole table at once.
    std::vector<uint32_t> out;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        out.push_back(s.get_raw(id));
    return out;
}

// The step a float value quantises to, as the settings themselves decide.
uint32_t step_of(uint16_t id, float value) {
    // A throwaway object does the quantising, so expected values need no step size written into
    // the tests.
    tsFreshSettings s;
    s.set_float(id, value, NOTIFY_NONE);
    return s.get_raw(id);
}

struct tsNotice {
    uint16_t id;
    int kind;
};

// The user pointer has to be a live vector of tsNotice. The unnamed argument is dropped because no
// test looks at it.
void record_notice(void* user, uint16_t id, uint16_t, int kind) {
    static_cast<std::vector<tsNotice>*>(user)->push_back({id, kind});
}

// The log hooks carry no user pointer, so captured lines reach the running test through this
// global. It is null outside a test.
std::vector<std::string>* g_log_lines = nullptr;

// The text is formatted at once because the va_list is valid only during the call. With no test
// running the line is dropped.
void capture_log(int, int, const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
    if (g_log_lines) g_log_lines->push_back(text);
}

// Errors land in the same vector as ordinary lines, so a check on the log's size counts both.
void capture_error(const char* format, va_list args) { capture_log(LOG_LEVEL_ERROR, 0, format, args); }

// GoogleTest builds a new object for each test, so the folder and the log start out empty and no
// file leaks from one test into the next.
class PresetFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        g_log_lines = &log;
        // The target vector is set before the hooks go in, so a line logged straight away is not
        // lost. The fixture's own address identifies the owner and has to match the one given on
        // release.
        install_log_hooks(capture_log, capture_error, this);
    }
    void TearDown() override {
        // Hooks go first, then the pointer, so no hook is still installed when the log vector is
        // destroyed with the fixture.
        release_log_hooks(this);
        g_log_lines = nullptr;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    std::vector<std::string> log;
};

// A record with every byte set, so any field a reader touches shows.
PSET_SUM patterned_record() {
    PSET_SUM r;
    // A 32-bit field becomes 0x5A5A5A5A, which differs from the 0 and 1 a reader stores, so both a
    // missed reset and a stray write are visible.
    std::memset(&r, 0x5A, sizeof r);
    return r;
}

}  // namespace

// Checks that writer and reader agree on the full table, the name, both blocks and the map
// version. The target record starts out patterned, so a field the loader forgot would not match by
// luck.
TEST_F(PresetFile, WrittenFileLoadsBackWhole) {
    tsFreshSettings source;
    // Every parameter away from its default, spread over its whole range.
    uint32_t seed = 12345;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        // A linear congruential generator with a fixed start gives the same values on each run, so
        // a failure can be repeated. The unsigned product wraps at 32 bits by design.
        seed = seed * 1103515245u + 12345u;
        const uint32_t lo = source.get_raw_min(id);
        const uint32_t hi = source.get_raw_max(id);
        // The low bits of such a generator repeat quickly, hence the shift by 8. The remainder
        // then maps into lo..hi inclusive: for a range of 0 to 2 it is taken modulo 3 and gives 0,
        // 1 or 2.
        source.set_raw(id, lo + (seed >> 8) % (hi - lo + 1), NOTIFY_NONE);
    }
    PSET_SUM record;
    record.init();
    pset_set_name(record.name, "Drive 2 [FM]");
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) {
        record.block_a[i] = static_cast<uint8_t>(i * 7);
        record.block_b[i] = static_cast<uint8_t>(255 - i);
    }
    record.map_version = 0x0ABC;
    record.opaque_c = 77;
    record.opaque_d = 88;
    const QString file = path("Drive.kr770x");
    ASSERT_EQ(pset_file_write(record, source, file), 0);

    const QByteArray header("TALMEX TS8800 SG PRESET:Drive 2 [FM]: \n");
    const QByteArray bytes = read_bytes(file);
    EXPECT_TRUE(bytes.startsWith(header));
    // The 94 bytes are a stamp and two words of 4 each, two blocks of 40 and a 2-byte map version.
    // With 457 * 6 = 2742 bytes of records that makes 2836.
    EXPECT_EQ(bytes.size(), header.size() + 2836);  // 94 bytes of fields and 457 records of 6

    PSET_SUM loaded = patterned_record();
    tsFreshSettings target;
    ASSERT_EQ(pset_file_load(loaded, target, file), PSET_FILE_OK);
    EXPECT_EQ(raw_values(target), raw_values(source));
    EXPECT_STREQ(loaded.name_text().text(), "Drive 2 [FM]");
    EXPECT_EQ(0, std::memcmp(loaded.block_a, record.block_a, PSET_BLOCK_SIZE));
    EXPECT_EQ(0, std::memcmp(loaded.block_b, record.block_b, PSET_BLOCK_SIZE));
    EXPECT_EQ(loaded.map_version, 0x0ABC);
    // The source record held 77 here, yet zero comes back. The fixture test shows that the loader
    // does read these words, so it is the writer that stores zeros.
    EXPECT_EQ(loaded.opaque_c, 0u);
    EXPECT_EQ(loaded.opaque_d, 0u);
    EXPECT_EQ(loaded.used, 1);
    EXPECT_EQ(loaded.lock, 0);
    PSET_SUM sums;
    // Loading recomputes the checksums from the loaded parameters, so they have to equal those of
    // the source settings. Only the fields that store_checksums() fills are compared.
    source.store_checksums(sums);
    EXPECT_EQ(loaded.crc_other, sums.crc_other);
    EXPECT_EQ(loaded.crc_follow_io, sums.crc_follow_io);
    EXPECT_EQ(loaded.crc_secret, sums.crc_secret);
    // The three groups split the table without overlap or remainder, so their counts add up to its
    // size.
    EXPECT_EQ(loaded.count_other + loaded.count_follow_io + loaded.count_secret, PARAM_DICT_COUNT);
}

// Deciphers a written file by hand and checks fixed offsets, so a layout change made in both
// writer and reader still fails here.
TEST_F(PresetFile, BodyIsOneKeystreamOfRecordsInTableOrder) {
    tsFreshSettings settings;
    settings.set_float(0x1001, 6.0f, NOTIFY_NONE);
    settings.set_bool(0x1401, 1, NOTIFY_NONE);
    PSET_SUM record;
    record.init();
    pset_set_name(record.name, "Layout");
    record.block_a[0] = 0x0F;
    record.map_version = 0x0123;
    const QString file = path("layout.kr770x");
    ASSERT_EQ(pset_file_write(record, settings, file), 0);

    // The header line is in clear text and its length includes the line end; the cipher starts
    // with the byte after it.
    QByteArray body =
        read_bytes(file).mid(static_cast<qsizetype>(std::strlen("TALMEX TS8800 SG PRESET:Layout: \n")));
    tsRc4State rc4;
    ASSERT_EQ(rc4_init(&rc4, CIPHER_DEFAULT_PRESET_FILE_KEY, sizeof CIPHER_DEFAULT_PRESET_FILE_KEY), 0);
    // One state runs over the whole body. If the writer restarted the key for the records, they
    // would come out as noise here.
    rc4_crypt(&rc4, body.data(), static_cast<size_t>(body.size()));
    // Casting to unsigned first matters where char is signed: a byte such as 0xF0 would otherwise
    // extend to a negative int and spoil the ORs below.
    auto u8 = [&](int at) { return static_cast<uint8_t>(body[at]); };
    // Low byte first: the bytes 23 01 read as 0x0123.
    auto u16 = [&](int at) { return static_cast<uint16_t>(u8(at) | (u8(at + 1) << 8)); };
    auto u32 = [&](int at) {
        return static_cast<uint32_t>(u16(at) | (static_cast<uint32_t>(u16(at + 2)) << 16));
    };
    EXPECT_EQ(u32(4), 0u);
    EXPECT_EQ(u32(8), 0u);
    // block_a starts at 12, after three 4-byte fields. Its first byte 0x0F is stored as 0xFF -
    // 0x0F = 0xF0, and the zero after it as 0xFF.
    EXPECT_EQ(u8(12), 0xF0);  // complemented
    EXPECT_EQ(u8(13), 0xFF);
    // block_b follows at 12 + 40 = 52, and the map version at 52 + 40 = 92.
    EXPECT_EQ(u8(52), 0xFF);
    EXPECT_EQ(u16(92), 0x0123);
    int at = 94;
    // A record is a 2-byte id and a 4-byte value, hence the step of 6. The assert stops at the
    // first wrong id, as later offsets would mean nothing.
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id), at += 6) {
        ASSERT_EQ(u16(at), id);
        if (id == 0x1001) {
            // 6.0f is 1.5 * 2^2, which gives the IEEE bits 0x40C00000. The file holds floats
            // rather than raw steps, so a reader has to quantise them again.
            EXPECT_EQ(u32(at + 2), 0x40C00000u);  // 6.0f as written, not its step
        }
        if (id == 0x1401) {
            EXPECT_EQ(u32(at + 2), 1u);
        }
    }
    // Ending exactly at the body's size proves that nothing trails the last record.
    EXPECT_EQ(at, body.size());
}

// Reads a file this program did not write. Its records are out of table order and mixed with ids
// and values to be skipped, so the loader has to go by id and carry on after a bad record. The
// three stray bytes at the end still give PSET_FILE_OK.
TEST_F(PresetFile, IndependentFixtureReads) {
    const QString file = path("fixture.kr770x");
    ASSERT_TRUE(write_bytes(file, bytes_of(kSgFixture, sizeof kSgFixture)));
    std::vector<tsNotice> notices;
    // The vector is declared before the settings that were given its address, so it outlives them.
    tsFreshSettings settings(record_notice, &notices);
    PSET_SUM record = patterned_record();
    ASSERT_EQ(pset_file_load(record, settings, file), PSET_FILE_OK);

    EXPECT_STREQ(record.name_text().text(), "Fixture Rock");
    EXPECT_EQ(record.opaque_c, 0x11223344u);
    EXPECT_EQ(record.opaque_d, 0xA1B2C3D4u);
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) {
        EXPECT_EQ(record.block_a[i], i);
        // The values come back plain, so the loader has undone the complement: the first byte of
        // block_b is stored as 0x0F and read as 0xF0.
        EXPECT_EQ(record.block_b[i], 0xF0 - i);
    }
    EXPECT_EQ(record.map_version, 0x0123);
    EXPECT_EQ(record.used, 1);
    EXPECT_EQ(record.lock, 0);  // the record was rebuilt from zero
    EXPECT_EQ(record.opaque_a, 0u);

    tsFreshSettings expected;
    // Floats go through step_of() because the settings keep the quantised step, not the float bits
    // in the file.
    expected.set_raw(0x1402, step_of(0x1402, -1.5f), NOTIFY_NONE);
    expected.set_bool(0x1401, 1, NOTIFY_NONE);
    expected.set_int(0x1300, 1, NOTIFY_NONE);
    expected.set_raw(0x1001, step_of(0x1001, 6.0f), NOTIFY_NONE);
    expected.set_int(0x1440, 2, NOTIFY_NONE);               // 9 clamped
    EXPECT_EQ(raw_values(settings), raw_values(expected));  // id 0, the unknown id and the NaN change nothing
    EXPECT_FLOAT_EQ(settings.get_float(0x1006), -20.0f);

    // Eight whole records give five notices: 0x1402, 0x1401, 0x1300, 0x1001 and the clamped
    // 0x1440. Id 0, the unknown id and the NaN give none.
    ASSERT_EQ(notices.size(), 5u);
    for (const tsNotice& n : notices) EXPECT_EQ(n.kind, NOTIFY_BOTH) << n.id;
    PSET_SUM sums;
    expected.store_checksums(sums);
    EXPECT_EQ(record.crc_other, sums.crc_other);
    EXPECT_EQ(record.count_other, sums.count_other);
}

// Without a map version the records start at offset 92 instead of 94. A reader that missed the
// older magic would take the first id, 0x1401, for the version and read the remaining records two
// bytes off.
TEST_F(PresetFile, OlderMagicHasNoMapVersion) {
    const QString file = path("old.kr770x");
    ASSERT_TRUE(write_bytes(file, bytes_of(kOldFixture, sizeof kOldFixture)));
    tsFreshSettings settings;
    PSET_SUM record;
    record.init();
    ASSERT_EQ(pset_file_load(record, settings, file), PSET_FILE_OK);
    EXPECT_STREQ(record.name_text().text(), "Old One");
    EXPECT_EQ(record.map_version, 0);
    EXPECT_EQ(record.opaque_c, 0x11223344u);
    EXPECT_EQ(settings.get_bool(0x1401), 1);
    EXPECT_EQ(settings.get_raw(0x1001), step_of(0x1001, -12.0f));
}

TEST_F(PresetFile, TextFormReadsWithEitherLineEnd) {
    // Ids are decimal in this form: 5121 is 0x1401, 5122 is 0x1402, 4097 is 0x1001 and 4102 is
    // 0x1006. The empty line and id 0 have to be skipped without ending the read.
    for (const char* eol : {"\r\n", "\n"}) {
        const QByteArray text = QByteArray("TS8800 PRESET FILE:Rock:") + eol + "5121:1" + eol + "5122:7" +
                                eol + eol + "4097:-6.5:anything after the second colon" + eol + "4102:nan" +
                                eol + "0:5" + eol;
        const QString file = path("rock.kr770x");
        ASSERT_TRUE(write_bytes(file, text));
        tsFreshSettings settings;
        PSET_SUM record;
        record.init();
        ASSERT_EQ(pset_file_load(record, settings, file), PSET_FILE_OK) << eol;
        EXPECT_STREQ(record.name_text().text(), "Rock");
        EXPECT_EQ(record.map_version, 0);  // the text form has none
        EXPECT_EQ(record.used, 1);
        EXPECT_EQ(settings.get_bool(0x1401), 1);
        EXPECT_FLOAT_EQ(settings.get_float(0x1402), 0.0f);  // 7 clamped to the maximum
        EXPECT_EQ(settings.get_raw(0x1001), step_of(0x1001, -6.5f));
        EXPECT_FLOAT_EQ(settings.get_float(0x1006), -20.0f);  // NaN skipped

        PSET_SUM header;
        std::memset(&header, 0, sizeof header);
        // The binary header reader refuses the text form and the text reader accepts it, while
        // pset_file_load() above handles both.
        EXPECT_EQ(pset_file_read_header(header, file), PSET_FILE_BAD_TYPE);
        EXPECT_EQ(pset_text_read_header(header, file), PSET_FILE_OK);
        EXPECT_STREQ(header.name_text().text(), "Rock");
    }
}

// A summary takes the name and map version but no parameters, so the record is reset: used and the
// checksum are 0 despite the pattern it started with.
TEST_F(PresetFile, SummaryReadsTheHeaderOnly) {
    const QString file = path("fixture.kr770x");
    ASSERT_TRUE(write_bytes(file, bytes_of(kSgFixture, sizeof kSgFixture)));
    PSET_SUM record = patterned_record();
    ASSERT_EQ(pset_file_read_sum(record, file), PSET_FILE_OK);
    EXPECT_STREQ(record.name_text().text(), "Fixture Rock");
    // The version sits at body offset 92, past the header line, so the keystream has to be run
    // through the fields before it to decipher it.
    EXPECT_EQ(record.map_version, 0x0123);
    EXPECT_EQ(record.used, 0);
    EXPECT_EQ(record.crc_other, 0u);
}

// Nothing a failed read touches: not the record, not the settings, not even the checksums. A FIFO of the
// name (which would hold the reader until some writer came) is never opened, and a file larger than any
// preset file is refused before a byte of it is read.
TEST_F(PresetFile, BadFilesChangeNothing) {
    const QByteArray sg_header("TALMEX TS8800 SG PRESET:Cut: \n");
    const QByteArray old_header("TALMEX TS8800 PRESET:Cut: \n");
    QDir(dir.path()).mkdir(QStringLiteral("folder.kr770x"));
    tcFifoWatch fifo(path("fifo.kr770x"));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(write_bytes(path("sparse.kr770x"), sg_header));
    // The header is valid, so size alone has to cause the refusal. The LL suffix keeps the product
    // out of int, whose 32-bit maximum is one less than 2147483648.
    ASSERT_TRUE(QFile::resize(path("sparse.kr770x"), 2LL * 1024 * 1024 * 1024));  // a few bytes on disk
    // The short bodies sit one byte under the limit: 93 of the 94 bytes of fixed fields, and 91 of
    // 92 for the older form. That makes them truncated, whereas a wrong magic or a missing line
    // end is a bad type.
    struct Case {
        const char* name;
        QByteArray bytes;
        // False where the entry was prepared above, or where it has to stay absent.
        bool create;
        int want;
    } cases[] = {
        {"missing.kr770x", QByteArray(), false, PSET_FILE_UNREADABLE},
        {"folder.kr770x", QByteArray(), false, PSET_FILE_UNREADABLE},
        {"fifo.kr770x", QByteArray(), false, PSET_FILE_UNREADABLE},
        {"sparse.kr770x", QByteArray(), false, PSET_FILE_BAD_TYPE},
        {"empty.kr770x", QByteArray(), true, PSET_FILE_BAD_TYPE},
        {"other.kr770x", QByteArray("hello\nworld\n"), true, PSET_FILE_BAD_TYPE},
        {"no_line_end.kr770x", QByteArray(1500, 'A'), true, PSET_FILE_BAD_TYPE},
        {"sg_short.kr770x", sg_header + QByteArray(93, 'x'), true, PSET_FILE_TRUNCATED},
        {"old_short.kr770x", old_header + QByteArray(91, 'x'), true, PSET_FILE_TRUNCATED},
        {"sg_header_only.kr770x", sg_header, true, PSET_FILE_TRUNCATED},
        {"huge.kr770x", sg_header + QByteArray(PSET_FILE_MAX_SIZE, 'x'), true, PSET_FILE_BAD_TYPE},
    };
    for (const Case& c : cases) {
        const QString file = path(c.name);
        if (c.create) {
            ASSERT_TRUE(write_bytes(file, c.bytes));
        }
        tsFreshSettings settings;
        // A value away from the default makes a reader that resets the settings before failing
        // show up too.
        settings.set_float(0x1001, 3.0f, NOTIFY_NONE);
        const std::vector<uint32_t> before = raw_values(settings);
        const PSET_SUM pattern = patterned_record();
        PSET_SUM record = pattern;
        EXPECT_EQ(pset_file_load(record, settings, file), c.want) << c.name;
        EXPECT_EQ(pset_file_read_sum(record, file), c.want) << c.name;
        EXPECT_EQ(pset_file_read_header(record, file), c.want) << c.name;
        EXPECT_EQ(pset_file_read_body(record, settings, file), c.want) << c.name;
        // One comparison after four calls is enough: a change made by any of them would still be
        // in the record.
        EXPECT_EQ(0, std::memcmp(&record, &pattern, sizeof record)) << c.name;
        EXPECT_EQ(raw_values(settings), before) << c.name;
    }
    // Checked after the loop, so it covers all four read functions on the FIFO.
    EXPECT_FALSE(fifo.opened());
}

TEST_F(PresetFile, FailedWriteIsReported) {
    tsFreshSettings settings;
    PSET_SUM record;
    record.init();
    QString error;
    // The missing parent folder makes the write fail. The caller gets -1 and a text, and the log
    // gets exactly one line.
    EXPECT_EQ(pset_file_write(record, settings, path("no/such/folder/x.kr770x"), &error), -1);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Error writing preset file"), std::string::npos);

    // A folder in the way is not replaced.
    QDir(dir.path()).mkdir(QStringLiteral("taken.kr770x"));
    // The error argument may be left out; the result code still tells of the failure.
    EXPECT_EQ(pset_file_write(record, settings, path("taken.kr770x")), -1);
    EXPECT_TRUE(QFileInfo(path("taken.kr770x")).isDir());
}

// The reader takes the body to start after the first line end. A line end inside the name would
// move that point into the header and garble the deciphering.
TEST_F(PresetFile, LineEndInNameCannotShiftTheBody) {
    tsFreshSettings settings;
    settings.set_bool(0x1401, 1, NOTIFY_NONE);
    PSET_SUM record;
    record.init();
    pset_set_name(record.name, "Two\nLines\r");
    const QString file = path("lines.kr770x");
    ASSERT_EQ(pset_file_write(record, settings, file), 0);
    // Both the line feed and the carriage return become spaces, one for one, which leaves a space
    // before the closing colon.
    EXPECT_TRUE(read_bytes(file).startsWith("TALMEX TS8800 SG PRESET:Two Lines : \n"));
    tsFreshSettings loaded;
    PSET_SUM back;
    ASSERT_EQ(pset_file_load(back, loaded, file), PSET_FILE_OK);
    EXPECT_EQ(raw_values(loaded), raw_values(settings));
}

// Resaving changes the name in the header and has to carry the map version and the parameters over
// unchanged.
TEST_F(PresetFile, ResaveRenamesThePresetInside) {
    tsFreshSettings settings;
    settings.set_int(0x1300, 1, NOTIFY_NONE);
    PSET_SUM record;
    record.init();
    pset_set_name(record.name, "Before");
    record.map_version = 7;
    const QString file = path("preset.kr770x");
    ASSERT_EQ(pset_file_write(record, settings, file), 0);
    ASSERT_EQ(pset_file_resave(file, "After"), PSET_FILE_OK);
    tsFreshSettings loaded;
    PSET_SUM back;
    ASSERT_EQ(pset_file_load(back, loaded, file), PSET_FILE_OK);
    EXPECT_STREQ(back.name_text().text(), "After");
    EXPECT_EQ(back.map_version, 7);
    EXPECT_EQ(raw_values(loaded), raw_values(settings));

    const QString other = path("notes.kr770x");
    ASSERT_TRUE(write_bytes(other, "not a preset\n"));
    // A file that is not a preset is refused before anything is written, so its bytes stay as they
    // were.
    EXPECT_EQ(pset_file_resave(other, "After"), PSET_FILE_BAD_TYPE);
    EXPECT_EQ(read_bytes(other), QByteArray("not a preset\n"));
}

// Names of 1 to 40 characters pass. The cases fix both sides of that limit, the ban on outer
// spaces and the set of valid characters. A colon is refused; it is also what closes the name in
// both header forms.
TEST(PresetName, Rules) {
    const std::string valid_chars =
        "There are invalid characters in the name\nValid characters: A-Z a-z space ~!@#$%^&()_-+={}[];,";
    struct Case {
        std::string name;
        bool valid;
        std::string reason;
    } cases[] = {
        {"A", true, "Okay"},
        {std::string(40, 'x'), true, "Okay"},
        {"Drive 2 [FM]", true, "Okay"},
        {"~!@#$%^&()_-+={}[];,09", true, "Okay"},
        {"", false, "Invalid length"},
        {std::string(41, 'x'), false, "Invalid length"},
        {" Rock", false, "Can not start or end with a space"},
        {"Rock ", false, "Can not start or end with a space"},
        {"Rock/Pop", false, valid_chars},
        {"Rock:Pop", false, valid_chars},
        {"Caf\xE9", false, valid_chars},
    };
    for (const Case& c : cases) {
        tcString reason;
        EXPECT_EQ(pset_name_check(tcString(c.name.c_str()), &reason), c.valid) << c.name;
        EXPECT_EQ(std::string(reason.text()), c.reason) << c.name;
        // The Qt overload has to agree with the tcString one, and it accepts a null reason.
        EXPECT_EQ(pset_name_check(QString::fromLatin1(c.name.c_str()), nullptr), c.valid) << c.name;
    }
    // A NUL inside a Qt string is a bad character, not the end of the name.
    tcString reason;
    // The explicit length 7 keeps the NUL and the two characters after it. Without it the string
    // would stop at "Rock", which is a valid name.
    EXPECT_FALSE(pset_name_check(QString::fromLatin1("Rock\0/x", 7), &reason));
    EXPECT_EQ(std::string(reason.text()), valid_chars);
}

TEST(PresetErrorText, ResultGoesIntoTheLastPlaceholder) {
    struct Case {
        // Plain numbers tie the texts to the code values, so renumbering the results fails here.
        // Codes outside 0 to 3 share one text.
        int code;
        const char* text;
    } cases[] = {{0, "Success"},           {1, "Invalid File Type"}, {2, "Unable to open file"},
                 {3, "File is truncated"}, {99, "Unknown Error"},    {-1, "Unknown Error"}};
    for (const Case& c : cases) EXPECT_STREQ(pset_result_text(c.code).text(), c.text);
    // The file name may itself hold a %s or a %n: it is shown, never interpreted.
    EXPECT_EQ(pset_file_error_text(QStringLiteral("Error reading preset:\n100%s %n.kr770x\n%s"), 1),
              QStringLiteral("Error reading preset:\n100%s %n.kr770x\nInvalid File Type"));
}

TEST(PresetErrorBox, WarnsWithPlainText) {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // The box blocks its caller until closed, so the check is queued beforehand and runs inside
    // the box's own event loop. The captured locals stay alive because the call below has not
    // returned yet.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed assert leaves just the lambda. The title and text then stay empty, and the
        // checks after the call fail as well.
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        // Closes the box; without this the test would wait for a user.
        box->accept();
    });
    pset_file_error_box(nullptr, QStringLiteral("Error taking preset:\n<b>x</b>\n%s"), 3);
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_EQ(text, QStringLiteral("Error taking preset:\n<b>x</b>\nFile is truncated"));
    // Starts as AutoText, so PlainText has to come from the box. With AutoText, Qt could render
    // the <b> in a file name as markup.
    EXPECT_EQ(format, Qt::PlainText);
}
