/*
 * Checks the keys that cipher_keys() shares across the process: their defaults, the hex text they
 * are parsed from, loading from an ini file, and their use by the preset writer and the map
 * reader. Setting a key changes that shared state, so the fixture restores the defaults after each
 * test. The last test runs RC4 itself with the same key to show that the configured key reaches
 * both file formats.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "core/base/rc4.h"
#include "core/base/tc_ini_file.h"
#include "core/files/cipher_keys.h"
#include "core/files/preset_file.h"
#include "core/files/sg_maps.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"

namespace {

// Every test leaves the process-wide keys as it found them.
class CipherKeys : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { cipher_keys().restore_defaults(); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(CipherKeys, DefaultsAreTheKeysFilesWereMadeWith) {
    EXPECT_EQ(cipher_keys().preset_file().toHex(), QByteArray("5e0a77c3129f48"));
    EXPECT_EQ(cipher_keys().sg_map().toHex(), QByteArray("1f60d327e805c4"));
}

TEST_F(CipherKeys, HexTextRules) {
    // Outer blanks are dropped and either letter case is taken; empty text, an odd digit count or
    // a blank between digits is refused.
    struct Case {
        const char* text;
        bool ok;
        const char* hex;
    } cases[] = {{"5e0a77", true, "5e0a77"}, {" AbCd ", true, "abcd"}, {"", false, ""},
                 {"abc", false, ""},         {"zz", false, ""},        {"12 34", false, ""}};
    for (const Case& c : cases) {
        QByteArray key;
        EXPECT_EQ(tcCipherKeys::parse_hex_key(c.text, &key), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(key.toHex(), QByteArray(c.hex)) << c.text;
        }
    }
    // Two digits make one byte and a key holds at most 256: 512 digits pass, 514 would make 257
    // bytes. With a null output the text is only checked.
    EXPECT_TRUE(tcCipherKeys::parse_hex_key(QByteArray(512, 'a'), nullptr));
    EXPECT_FALSE(tcCipherKeys::parse_hex_key(QByteArray(514, 'a'), nullptr));
    EXPECT_FALSE(cipher_keys().set_sg_map(QByteArray()));
    EXPECT_FALSE(cipher_keys().set_sg_map(QByteArray(257, 'k')));
    EXPECT_EQ(cipher_keys().sg_map().toHex(), QByteArray("1f60d327e805c4"));
}

TEST_F(CipherKeys, ConfigurationOverridesWhatItNames) {
    tcIniFile ini(dir.filePath(QStringLiteral("main.ini")), tcIniFile::KIND_XML);
    ini.write_string("CIPHER", "PRESETKEY", "00112233");
    // Not hex, so load returns 1 for the preset key alone and the map key keeps its default.
    ini.write_string("CIPHER", "SGMAPKEY", "not hex");
    EXPECT_EQ(cipher_keys().load(ini), 1);
    EXPECT_EQ(cipher_keys().preset_file().toHex(), QByteArray("00112233"));
    EXPECT_EQ(cipher_keys().sg_map().toHex(), QByteArray("1f60d327e805c4"));
}

TEST_F(CipherKeys, ReadersAndWritersUseTheConfiguredKeys) {
    const QByteArray key = QByteArray::fromHex("a1b2c3d4e5");
    ASSERT_TRUE(cipher_keys().set_preset_file(key));
    SETTINGS settings;
    settings.init();
    PSET_SUM record;
    record.init();
    pset_set_name(record.name, "Keyed");
    const QString file = dir.filePath(QStringLiteral("keyed.kr770x"));
    ASSERT_EQ(pset_file_write(record, settings, file), 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The plain text line is cut off exactly, because the keystream starts with the byte after it.
    QByteArray body =
        f.readAll().mid(static_cast<qsizetype>(std::strlen("TALMEX TS8800 SG PRESET:Keyed: \n")));
    tsRc4State rc4;
    ASSERT_EQ(rc4_init(&rc4, key.constData(), static_cast<size_t>(key.size())), 0);
    rc4_crypt(&rc4, body.data(), static_cast<size_t>(body.size()));
    // Stored low byte first: bytes 34 12 would give 0x1234.
    const auto first_id =
        static_cast<uint16_t>(static_cast<uint8_t>(body[94]) | (static_cast<uint8_t>(body[95]) << 8));
    EXPECT_EQ(first_id, param_first_id());

    QByteArray xml("<sgmap product=\"Brevoxa\" mapver=\"3\"/>");
    // The RC4 state advanced while decrypting the body, so the map text needs a fresh start from
    // the key.
    ASSERT_EQ(rc4_init(&rc4, key.constData(), static_cast<size_t>(key.size())), 0);
    rc4_crypt(&rc4, xml.data(), static_cast<size_t>(xml.size()));
    const QString map_file = dir.filePath(QStringLiteral("map.bin"));
    QFile m(map_file);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(xml);
    m.close();
    {
        // Only the preset key has been changed so far; the map reader still uses its own default
        // and fails.
        tcSgMaps under_default(map_file);
        EXPECT_EQ(under_default.read(), -1);
    }
    ASSERT_TRUE(cipher_keys().set_sg_map(key));
    tcSgMaps maps(map_file);
    EXPECT_EQ(maps.read(), 0);
    EXPECT_EQ(maps.mapver(), 3);
}
