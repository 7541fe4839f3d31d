/*
 * Checks that the factory switches are read from the FACTORY section of a settings file and
 * survive a write to disk. The first test writes one key per case and reads all three switches, so
 * a key that affected the wrong switch would fail. The second creates a file, destroys its object
 * and reads the switch back through a new one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/base/tc_ini_file.h"
#include "core/model/globals.h"

TEST(FactorySwitches, ReadFromTheFactorySection) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        bool mavo;
        bool tech;
        bool virgin;
    };
    // The non-zero integers here turn a switch on, 2 and -1 included, while text that is no number
    // reads as off.
    const Case cases[] = {
        {"OPTIONS", "ONLINE", "1", false, false, false},  // no FACTORY section at all
        {"FACTORY", "MAVO", "1", true, false, false},
        {"FACTORY", "MAVO", "0", false, false, false},
        {"FACTORY", "MAVO", "abc", false, false, false},
        {"FACTORY", "TECH", "2", false, true, false},
        {"FACTORY", "TECH", "-1", false, true, false},
        {"FACTORY", "STAY_VIRGIN", "1", false, false, true},
        {"FACTORY", "STAY_VIRGIN", "0", false, false, false},
        {"factory", "MAVO", "1", false, false, false},  // sections are case-sensitive
    };
    for (const Case& c : cases) {
        tcIniFile ini(dir.filePath("main.ini"), tcIniFile::KIND_XML);
        ini.write_string(c.section, c.key, c.value);
        EXPECT_EQ(factory_mavo_mode(&ini), c.mavo) << c.section << " " << c.key << " " << c.value;
        EXPECT_EQ(factory_tech_mode(&ini), c.tech) << c.section << " " << c.key << " " << c.value;
        EXPECT_EQ(factory_stay_virgin(&ini), c.virgin) << c.section << " " << c.key << " " << c.value;
        // All cases share one path, so the file is flushed and then removed before the next case;
        // a key left behind would switch on something that case expects off.
        EXPECT_TRUE(ini.flush());
        QFile::remove(dir.filePath("main.ini"));
    }
    EXPECT_FALSE(factory_mavo_mode(nullptr));
    EXPECT_FALSE(factory_tech_mode(nullptr));
    EXPECT_FALSE(factory_stay_virgin(nullptr));
}

TEST(FactorySwitches, CreateAndDestroyAConfigurationFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("kr770xmavo.ini");
    tcIniFile* ini = ini_file_create(path, tcIniFile::KIND_XML);
    ASSERT_NE(ini, nullptr);
    ini->write_int("FACTORY", "MAVO", 1);
    ini_file_destroy(ini);  // a changed store is written back
    // The destroy call also nulls the caller's pointer, which is what makes the repeated call
    // below possible.
    EXPECT_EQ(ini, nullptr);
    ini_file_destroy(ini);  // a second destroy is harmless

    tcIniFile* again = ini_file_create(path, tcIniFile::KIND_XML);
    EXPECT_TRUE(factory_mavo_mode(again));
    ini_file_destroy(again);
}
