#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <string>

#include "core/base/log_hooks.h"
#include "core/files/sg_maps.h"
#include "core/model/param_dict.h"
#include "tests/support/sg_map_file.h"

#ifndef KR_SGMAP_BIN
#error "KR_SGMAP_BIN names the settings-map file the build ships"
#endif

namespace {

QByteArray read_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SgMaps : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Reads a map document; the log goes to "map.log".
    std::unique_ptr<tcSgMaps> read(const QByteArray& xml, int want = 0) {
        write_sg_map(path("map.bin"), xml);
        auto maps = std::make_unique<tcSgMaps>(path("map.bin"), path("map.log"));
        EXPECT_EQ(maps->read(), want) << read_bytes(path("map.log")).constData();
        return maps;
    }
    std::unique_ptr<tcSgMaps> read_body(const char* body, int want = 0) {
        return read(
            QByteArray("<sgmap mapver=\"5\" product=\"Brevoxa\" sgmapver=\"2.1\">") + body + "</sgmap>",
            want);
    }
    QByteArray log_text() const { return read_bytes(path("map.log")); }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(SgMaps, MapVersionIsCutToTwelveBits) {
    struct Case {
        const char* text;
        uint16_t want;
    } cases[] = {{"0", 1},         {"1000", 0xFFF},     {"10000", 1},
                 {"abc", 0xABC},   {"FFF", 0xFFF},      {"12", 0x12},
                 {"", 1},          {"zz", 1},           {"0x2A", 0x2A},
                 {"1FFFF", 0xFFF}, {"123456789", 0xFFF} /* more than 32 bits: all ones, cut to 0xFFFF */};
    for (const Case& c : cases) {
        EXPECT_EQ(tcSgMaps::mapver_from_text(c.text), c.want) << c.text;
        auto maps = read(QByteArray("<sgmap product=\"Brevoxa\" mapver=\"") + c.text + "\"/>");
        EXPECT_EQ(maps->mapver(), c.want) << c.text;
    }
    EXPECT_EQ(read("<sgmap product=\"Brevoxa\"/>")->mapver(), 1);
}

TEST_F(SgMaps, ProductMustBeBrevoxa) {
    struct Case {
        const char* attribute;
        int want;
        const char* log;
    } cases[] = {
        {" product=\"Brevoxa\"", 0, nullptr},
        {" product=\"brevoxa\"", -1, "ERROR: Invalid product code: brevoxa\n"},
        {" product=\"Brevoxa2\"", -1, "ERROR: Invalid product code: Brevoxa2\n"},
        {" product=\"\"", -1, "ERROR: Missing product code\n"},
        {"", -1, "ERROR: Missing product code\n"},
    };
    for (const Case& c : cases) {
        auto maps = read(QByteArray("<sgmap mapver=\"7\"") + c.attribute +
                             "><sid name=\"A\" id=\"1505\"/><map table=\"1\" name=\"Bass\">"
                             "<adj sid=\"A\" type=\"relative\" val=\"1\"/></map></sgmap>",
                         c.want);
        if (c.log) {
            EXPECT_TRUE(log_text().contains(c.log)) << log_text().constData();
            // A refused map drives nothing: its setting names, through which the rows find their
            // parameters, are gone with the version.
            EXPECT_EQ(maps->mapver(), 1);
            EXPECT_TRUE(maps->setting_names().empty());
            EXPECT_EQ(maps->lookup_setting("A"), 0u);
        } else {
            EXPECT_EQ(maps->mapver(), 7);
            EXPECT_EQ(maps->table(0)->adjustments.size(), 1u);
        }
    }
}

// The map's log quotes at most 256 characters of any text the map holds: a product code, an entity's name
// or the file an entity names.
TEST_F(SgMaps, TheLogQuotesTheMapsTextsShort) {
    const struct {
        const char* what;
        QByteArray xml;
        int result;
        QByteArray logged;
        char letter;  // the text is made of it: no more than 256 of it in a row are logged
    } cases[] = {
        {"product", "<sgmap product=\"" + QByteArray(100000, 'B') + "\"/>", -1,
         "ERROR: Invalid product code: " + QByteArray(256, 'B') + "...\n", 'B'},
        {"entity name",
         "<!DOCTYPE sgmap [<!ENTITY " + QByteArray(10000, 'n') + " \"" + QByteArray(5000, 'x') +
             "\">]><sgmap product=\"Brevoxa\"/>",
         -1, "Entity " + QByteArray(256, 'n') + "... expands to more than", 'n'},
        // Refused as a missing entity is; the map reads on.
        {"entity file",
         "<!DOCTYPE sgmap [<!ENTITY e SYSTEM \"" + QByteArray(10000, 'f') +
             "\">]><sgmap product=\"Brevoxa\">&e;</sgmap>",
         0, "reading: " + QFile::encodeName(dir.path()) + "/fff", 'f'},
    };
    for (const auto& c : cases) {
        read(c.xml, c.result);
        const QByteArray log = log_text();
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
        EXPECT_FALSE(log.contains(QByteArray(257, c.letter))) << c.what << ": " << log.size() << " bytes";
    }
}

TEST_F(SgMaps, SettingNamesAreLookedUpWhenUsed) {
    auto maps = read_body(
        "<sid name=\"DRIVE\" id=\"1505\"/>"
        "<map table=\"3\" name=\"Bass\" offset=\"-5\">"
        "  <adj sid=\"DRIVE\" type=\"relative\" val=\"-1,0,1\"/>"
        "  <adj sid=\"LATER\" type=\"absolute\" val=\"2\"/>"
        "  <adj sid=\"DRIVE\" type=\"sideways\"/>"
        "</map>"
        "<sid name=\"LATER\" id=\"0x1703zz\"/>"
        "<sid name=\"NONE\" id=\"zz\"/>");
    EXPECT_STREQ(maps->product().text(), "Brevoxa");
    EXPECT_STREQ(maps->sgmapver().text(), "2.1");
    EXPECT_EQ(maps->mapver(), 5);
    const SG_TWEAK_TABLE* t = maps->table(2);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name.text(), "Bass");
    EXPECT_EQ(t->offset, -5);
    ASSERT_EQ(t->adjustments.size(), 3u);
    EXPECT_EQ(t->adjustments[0].id, 0x1505);
    EXPECT_EQ(t->adjustments[0].kind, SG_KIND_RELATIVE);
    EXPECT_EQ(t->adjustments[1].id, 0);  // defined only after the map
    EXPECT_EQ(t->adjustments[1].kind, SG_KIND_ABSOLUTE);
    EXPECT_EQ(t->adjustments[2].kind, SG_KIND_NONE);
    EXPECT_EQ(maps->lookup_setting("LATER"), 0x1703u);
    EXPECT_EQ(maps->lookup_setting("NONE"), 0u);
    EXPECT_EQ(maps->lookup_setting("drive"), 0u);
    EXPECT_EQ(maps->table(-1), nullptr);
    EXPECT_EQ(maps->table(10), nullptr);
}

// A name defined twice keeps its first id, however many names the map defines.
TEST_F(SgMaps, TheFirstDefinitionOfANameCounts) {
    auto maps = read_body(
        "<sid name=\"A\" id=\"1505\"/><sid name=\"B\" id=\"1506\"/><sid name=\"A\" id=\"1703\"/>"
        "<map table=\"1\" name=\"Bass\"><adj sid=\"A\"/><adj sid=\"B\"/></map>");
    EXPECT_EQ(maps->setting_names().size(), 3u);
    EXPECT_EQ(maps->lookup_setting("A"), 0x1505u);
    EXPECT_EQ(maps->lookup_setting("B"), 0x1506u);
    ASSERT_EQ(maps->table(0)->adjustments.size(), 2u);
    EXPECT_EQ(maps->table(0)->adjustments[0].id, 0x1505);
    EXPECT_EQ(maps->table(0)->adjustments[1].id, 0x1506);
}

TEST_F(SgMaps, ValueListsFillElevenPositions) {
    struct Case {
        const char* val;
        float want[SG_POSITIONS];
    } cases[] = {
        {"1,,3", {1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0,1,2,3,4,5,6,7,8,9,10,11", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"-2.5, 0.25,1e1", {-2.5f, 0.25f, 10, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto maps =
            read_body((std::string("<sid name=\"X\" id=\"1505\"/><map table=\"1\"><adj sid=\"X\" val=\"") +
                       c.val + "\"/></map>")
                          .c_str());
        ASSERT_EQ(maps->table(0)->adjustments.size(), 1u) << c.val;
        for (int i = 0; i < SG_POSITIONS; ++i)
            EXPECT_FLOAT_EQ(maps->table(0)->adjustments[0].values[i], c.want[i]) << c.val << " at " << i;
    }
}

TEST_F(SgMaps, TablesOutsideOneToTenAndMisplacedElementsChangeNothing) {
    auto maps = read_body(
        "<sid name=\"X\" id=\"1505\"/>"
        "<map table=\"11\" name=\"Eleven\" offset=\"4\"><adj sid=\"X\" type=\"absolute\" val=\"1\"/></map>"
        "<map table=\"0\" name=\"Zero\"><adj sid=\"X\" val=\"1\"/></map>"
        "<map name=\"None\"><adj sid=\"X\" val=\"1\"/></map>"
        "<map table=\"-2147483648\" name=\"Lowest\"><adj sid=\"X\" val=\"1\"/></map>"
        "<map table=\"4294967297\" name=\"Wrapped\"><adj sid=\"X\" val=\"1\"/></map>"
        "<adj sid=\"X\" val=\"1\"/>"
        "<other><map table=\"1\" name=\"Hidden\"><adj sid=\"X\" val=\"1\"/></map></other>"
        "<map table=\"10\" name=\"Ten\"><sid name=\"Y\" id=\"1\"/><map table=\"9\" name=\"Inner\"/></map>");
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(maps->table(i)->name.text(), "") << i;
        EXPECT_TRUE(maps->table(i)->adjustments.empty()) << i;
        EXPECT_EQ(maps->table(i)->offset, 0) << i;
    }
    EXPECT_STREQ(maps->table(9)->name.text(), "Ten");
    EXPECT_EQ(maps->setting_names().size(), 1u);
}

TEST_F(SgMaps, TwoMapsOnOneTableAppend) {
    auto maps = read_body(
        "<sid name=\"A\" id=\"1505\"/><sid name=\"B\" id=\"1703\"/>"
        "<map table=\"2\" name=\"First\" offset=\"1\"><adj sid=\"A\" type=\"relative\" val=\"1\"/></map>"
        "<map table=\"2\" name=\"Second\" offset=\"-3\"><adj sid=\"B\" type=\"absolute\" val=\"2\"/></map>");
    const SG_TWEAK_TABLE* t = maps->table(1);
    ASSERT_EQ(t->adjustments.size(), 2u);
    EXPECT_EQ(t->adjustments[0].id, 0x1505);
    EXPECT_EQ(t->adjustments[1].id, 0x1703);
    EXPECT_STREQ(t->name.text(), "Second");
    EXPECT_EQ(t->offset, -3);
}

TEST_F(SgMaps, FailedReadForgetsVersionButKeepsTablesReadBeforeTheError) {
    auto maps = read(
        "<sgmap mapver=\"9\" product=\"Brevoxa\"><sid name=\"A\" id=\"1505\"/>"
        "<map table=\"1\" name=\"Bass\"><adj sid=\"A\" val=\"1\"/></map><map table=\"2\"><broken</sgmap>",
        -1);
    EXPECT_TRUE(log_text().contains("Parse error at line")) << log_text().constData();
    EXPECT_TRUE(log_text().contains("FAILURE"));
    EXPECT_EQ(maps->mapver(), 1);
    EXPECT_TRUE(maps->setting_names().empty());
    EXPECT_EQ(maps->table(0)->adjustments.size(), 1u);
    EXPECT_STREQ(maps->table(0)->name.text(), "Bass");
    for (int i = 1; i < SG_TABLE_COUNT; ++i) EXPECT_TRUE(maps->table(i)->adjustments.empty()) << i;

    // Reading again starts from an empty map: nothing is doubled.
    write_sg_map(path("again.bin"),
                 "<sgmap product=\"Brevoxa\"><sid name=\"A\" id=\"1\"/><map table=\"1\">"
                 "<adj sid=\"A\" val=\"1\"/></map></sgmap>");
    tcSgMaps twice(path("again.bin"));
    ASSERT_EQ(twice.read(), 0);
    ASSERT_EQ(twice.read(), 0);
    EXPECT_EQ(twice.table(0)->adjustments.size(), 1u);
    EXPECT_EQ(twice.setting_names().size(), 1u);
}

// The map ships beside the program and needs no entity of any size: one whose text would come to more than
// a few kilobytes is refused before it is used, however it is built, and the read fails.
TEST_F(SgMaps, EntitiesExpandingPastAFewKilobytesAreRefused) {
    auto nested = [](int levels, int width) {
        QByteArray doctype = "<!DOCTYPE sgmap [<!ENTITY e0 \"0123456789\">";
        for (int i = 1; i <= levels; ++i) {
            const QByteArray previous = "&e" + QByteArray::number(i - 1) + ";";
            doctype += "<!ENTITY e" + QByteArray::number(i) + " \"" + previous.repeated(width) + "\">";
        }
        return doctype + "]>";
    };
    const struct {
        QByteArray doctype;
        const char* sgmapver;
        int result;
    } cases[] = {
        {nested(2, 20), "&e2;", 0},          // 4000 bytes
        {nested(2, 50), "&e2;", -1},         // 25000 bytes
        {nested(2, 50), "unused", -1},       // refused when declared, used or not
        {nested(9, 10), "&e9;", -1},         // ten gigabytes
        {nested(1, 10), "&e1;&e1;&e1;", 0},  // small pieces may be used more than once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doctype.constData());
        auto maps =
            read(c.doctype + "<sgmap product=\"Brevoxa\" sgmapver=\"" + c.sgmapver + "\"/>", c.result);
        if (c.result == 0) {
            EXPECT_EQ(maps->sgmapver().length() % 10, 0);
        } else {
            EXPECT_TRUE(log_text().contains(" expands to more than 4096 bytes at line 1 of the xml file: "))
                << log_text().constData();
            EXPECT_TRUE(log_text().contains(" - FAILURE\n"));
        }
    }
}

// The settings map is held to SG_MAP_MAX_BYTES (the shipped one is about 7 KB), with the entity files it
// names counted in: a larger map fails as one that cannot be opened does, an entity file that would take the
// read past the bound is left unread as one that cannot be opened is, and the log says why.
TEST_F(SgMaps, MapsLargerThanTheBoundAreNotRead) {
    const QByteArray head = "<sgmap mapver=\"5\" product=\"Brevoxa\" pad=\"";
    const QByteArray tail = "\"><sid name=\"A\" id=\"1\"/></sgmap>";
    const auto map_of = [&](qint64 size) {
        return head + QByteArray(size - head.size() - tail.size(), 'p') + tail;
    };
    // Half the bound in the map, half in an entity file it names.
    const QByteArray doctype = "<!DOCTYPE sgmap [<!ENTITY half SYSTEM \"half.xml\">]>";
    const QByteArray half =
        "<sid name=\"B\" id=\"2\" pad=\"" + QByteArray(SG_MAP_MAX_BYTES / 2, 'p') + "\"/>";
    write_sg_map(path("half.xml"), half);
    const auto with_half = [&](qint64 total) {
        return doctype + map_of(total - half.size() - doctype.size() - 6).replace("<sid", "&half;<sid");
    };
    struct tsCase {
        const char* what;
        QByteArray xml;
        int result;
        uint32_t a, b;  // the ids of the names in the map and in the entity file, 0 when unread
        bool refused;
    };
    const tsCase cases[] = {
        {"at the bound", map_of(SG_MAP_MAX_BYTES), 0, 1, 0, false},
        {"one byte more", map_of(SG_MAP_MAX_BYTES + 1), -1, 0, 0, true},
        {"an entity file that brings it to the bound", with_half(SG_MAP_MAX_BYTES), 0, 1, 2, false},
        {"an entity file that would take it past the bound", with_half(SG_MAP_MAX_BYTES + 1), 0, 1, 0, true},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto maps = read(c.xml, c.result);
        EXPECT_EQ(maps->lookup_setting("A"), c.a);
        EXPECT_EQ(maps->lookup_setting("B"), c.b);
        EXPECT_EQ(log_text().contains("Error larger than 1048576 bytes reading: "), c.refused)
            << log_text().left(2000).constData();
    }
}

// A text of the map quoted in the log is cut short: a product code of 5,000 characters by its first 256.
TEST_F(SgMaps, ProductCodeIsQuotedShortInTheLog) {
    const QByteArray product = "Brevoxa" + QByteArray(5000, 'x');
    read("<sgmap mapver=\"7\" product=\"" + product + "\"/>", -1);
    EXPECT_TRUE(log_text().contains("ERROR: Invalid product code: " + product.left(256) + "...\n"))
        << log_text().constData();
    EXPECT_LT(log_text().size(), 1000);
}

TEST_F(SgMaps, MissingFileIsLogged) {
    {
        QFile old(path("map.log"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("left from the last run\n");
    }
    tcSgMaps maps(path("missing.bin"), path("map.log"));
    EXPECT_TRUE(log_text().isEmpty());  // emptied when the map is made
    EXPECT_EQ(maps.read(), -1);
    const QByteArray log = log_text();
    EXPECT_TRUE(log.startsWith("Reading file: ")) << log.constData();
    EXPECT_TRUE(log.contains("Failed to open file")) << log.constData();
    EXPECT_TRUE(log.contains(" - FAILURE\n")) << log.constData();
    EXPECT_TRUE(log.endsWith("ERROR: Missing product code\n")) << log.constData();
}

TEST_F(SgMaps, LogHooksLeaveWithTheMap) {
    {
        tcSgMaps maps(path("missing.bin"), path("map.log"));
        EXPECT_EQ(g_log_owner.load(), &maps);
        log_printf(0, LOG_LEVEL_INFO, "one %d\n", 1);
        log_error_printf("two %s\n", "2");
    }
    EXPECT_EQ(g_log_owner.load(), nullptr);
    log_printf(0, LOG_LEVEL_INFO, "after\n");  // reaches no destroyed object
    EXPECT_EQ(log_text(), QByteArray("one 1\ntwo 2\n"));
}

TEST_F(SgMaps, ShippedMapReadsCleanly) {
    tcSgMaps maps(QString::fromLatin1(KR_SGMAP_BIN), path("shipped.log"));
    ASSERT_EQ(maps.read(), 0);
    const QByteArray log = read_bytes(path("shipped.log"));
    for (const QByteArray& line : log.split('\n')) {
        for (const char* bad : {"ERROR", "Error", "FAILURE", "Failed", "error"})
            EXPECT_FALSE(line.contains(bad)) << line.constData();
    }
    EXPECT_TRUE(log.contains("SUCCESS"));
    EXPECT_STREQ(maps.product().text(), "Brevoxa");
    EXPECT_GT(maps.mapver(), 1);
    EXPECT_LT(maps.mapver(), 0xFFF);

    // Believable tables: every knob named, every row a float parameter that stays in its range when
    // the knob moves from its default position 5 on a preset at the parameter's defaults.
    for (int t = 0; t < SG_TABLE_COUNT; ++t) {
        const SG_TWEAK_TABLE* table = maps.table(t);
        EXPECT_GT(table->name.length(), 0) << t;
        EXPECT_FALSE(table->adjustments.empty()) << t;
        for (const SG_ADJUSTMENT& adj : table->adjustments) {
            const PARAM_DESC* row = param_row(adj.id);
            ASSERT_NE(row, nullptr) << "table " << t << " id " << adj.id;
            ASSERT_EQ(row->type, PARAM_TYPE_FLOAT) << row->name;
            ASSERT_TRUE(adj.kind == SG_KIND_RELATIVE || adj.kind == SG_KIND_ABSOLUTE) << row->name;
            for (int p = 0; p < SG_POSITIONS; ++p) {
                const float v = adj.kind == SG_KIND_RELATIVE
                                    ? row->float_default - adj.values[5] + adj.values[p]
                                    : adj.values[p];
                EXPECT_GE(v, row->float_min) << row->name << " at " << p;
                EXPECT_LE(v, row->float_max) << row->name << " at " << p;
            }
            if (adj.kind == SG_KIND_RELATIVE) {
                EXPECT_EQ(adj.values[5], 0.0f) << row->name;
            }
            if (adj.kind == SG_KIND_ABSOLUTE) {
                EXPECT_FLOAT_EQ(adj.values[5], row->float_default) << row->name;
            }
        }
    }

    // Under any other key the file is no map at all.
    const QByteArray other_key("\x01\x02\x03\x04\x05\x06\x07", 7);
    tcSgMaps foreign(QString::fromLatin1(KR_SGMAP_BIN), QString(), other_key);
    EXPECT_EQ(foreign.read(), -1);
}
