// The quick-save pair: switching memories, a memory that holds nothing saved, saving both, the files across a
// restart, and failed writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>

#include "core/base/log_hooks.h"
#include "core/files/preset_file.h"
#include "core/model/live_settings.h"
#include "presets/qsave_ab.h"
#include "tests/presets/preset_fakes.h"

using namespace preset_test;

namespace {

// Change notices of the live slots, by kind.
int g_notices = 0;
int g_kind4 = 0;
void count_notice(uint16_t, uint16_t, int kind) {
    ++g_notices;
    if (kind == NOTIFY_BOTH) ++g_kind4;
}

std::string g_log;
void keep_log(int, int, const char* format, va_list args) {
    std::string line;
    std_string_vformat(line, format, args);
    g_log += line;
}

class QSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        presets = temp.path();
        live = std::make_unique<tcLiveSettings>(8, count_notice);
        g_notices = g_kind4 = 0;
    }
    SETTINGS& live_values() { return *live->current_settings(); }
    // Puts distinct values into the live preset without notices, and answers a copy of them.
    std::unique_ptr<SETTINGS> set_live(uint32_t salt) {
        live_values().init();
        make_distinct(live_values(), salt);
        auto copy = std::make_unique<SETTINGS>();
        copy->init();
        copy->assign(live_values());
        g_notices = g_kind4 = 0;
        return copy;
    }
    // The file's values and summary; fails the test when it does not load.
    std::unique_ptr<SETTINGS> load(const QString& path, PSET_SUM& summary) {
        auto values = std::make_unique<SETTINGS>();
        values->init();
        summary.init();
        EXPECT_EQ(PSET_FILE_OK, pset_file_load(summary, *values, path)) << path.toStdString();
        return values;
    }
    QString file(const char* name) const { return QDir(presets).absoluteFilePath(QString::fromLatin1(name)); }

    QTemporaryDir temp;
    QString presets;
    std::unique_ptr<tcLiveSettings> live;
};

// What a quick-save file's summary holds: the name, used, the checksums of the values; all else zero.
void expect_qsave_summary(const PSET_SUM& summary, const tcSettings& values) {
    PSET_SUM expect;
    std::memset(static_cast<void*>(&expect), 0, sizeof(expect));
    pset_set_name(expect.name, "QSAVE");
    values.store_checksums(expect);
    expect.used = 1;
    EXPECT_TRUE(expect.equals(summary));
    EXPECT_EQ(0, summary.lock);
    EXPECT_EQ(0, summary.map_version);
}

}  // namespace

TEST_F(QSaveTest, ChoosingTheCurrentMemoryOrNoneChangesNothing) {
    tcQSaveAB qsave(presets);
    const auto values = set_live(1);
    for (int slot : {0, 2, -1}) {
        EXPECT_EQ(0, qsave.select_slot(slot, live.get()));
        EXPECT_EQ(0, qsave.current());
    }
    EXPECT_EQ(0, g_notices);
    EXPECT_EQ(0, count_differences(*values, live_values()));
    EXPECT_FALSE(QFileInfo::exists(file("qsave_a.kr770x")));
    EXPECT_FALSE(QFileInfo::exists(file("qsave_b.kr770x")));
}

TEST_F(QSaveTest, SwitchingSavesTheMemoryLeftAndAppliesTheOneChosen) {
    // B saved in an earlier run: its file holds other values.
    const auto saved_b = set_live(3);
    tcQSaveAB(presets).save_to_slot(1, &live_values());
    tcQSaveAB qsave(presets);
    EXPECT_FALSE(qsave.holds_saved(0));
    EXPECT_TRUE(qsave.holds_saved(1));
    const auto first = set_live(1);
    ASSERT_GT(count_differences(*first, *saved_b), 0);

    // A to B: the live values go to A (memory and file), B comes live; its file is left as it was.
    ASSERT_EQ(0, qsave.select_slot(1, live.get()));
    EXPECT_EQ(1, qsave.current());
    PSET_SUM summary;
    EXPECT_EQ(0, count_differences(*first, *load(file("qsave_a.kr770x"), summary)));
    expect_qsave_summary(summary, *first);
    EXPECT_EQ(0, count_differences(*first, qsave.memory(0)));
    EXPECT_EQ(0, count_differences(*saved_b, *load(file("qsave_b.kr770x"), summary)));
    EXPECT_EQ(0, count_differences(*saved_b, live_values()));
    // Every value that changed was announced once, to be sent and shown.
    EXPECT_EQ(count_differences(*first, *saved_b), g_kind4);
    EXPECT_EQ(g_kind4, g_notices);

    // Edit, then back to A: the edit goes to B, A comes back.
    const auto second = set_live(2);
    ASSERT_GT(count_differences(*first, *second), 0);
    ASSERT_EQ(0, qsave.select_slot(0, live.get()));
    EXPECT_EQ(0, qsave.current());
    EXPECT_EQ(0, count_differences(*second, *load(file("qsave_b.kr770x"), summary)));
    expect_qsave_summary(summary, *second);
    EXPECT_EQ(0, count_differences(*first, live_values()));
    EXPECT_EQ(count_differences(*first, *second), g_kind4);

    // A restart loads both memories back, starts on A and leaves the live preset alone.
    g_notices = 0;
    tcQSaveAB again(presets);
    EXPECT_EQ(0, again.current());
    EXPECT_EQ(0, count_differences(*first, again.memory(0)));
    EXPECT_EQ(0, count_differences(*second, again.memory(1)));
    EXPECT_EQ(0, g_notices);
}

// A memory whose file is missing or cannot be read holds nothing saved: choosing it never puts the defaults
// on the air. The live preset goes into the memory left and into the chosen one, files included, and stays
// as it is; from then on the pair switches as always.
TEST_F(QSaveTest, AMemoryHoldingNothingSavedTakesTheLivePresetInsteadOfBeingApplied) {
    const struct {
        const char* what;
        QByteArray file_b;  // empty: no file
    } cases[] = {
        {"no file", QByteArray()},
        {"a file that is no preset", QByteArray("not a preset\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file("qsave_a.kr770x"));
        QFile::remove(file("qsave_b.kr770x"));
        if (!c.file_b.isEmpty()) {
            QFile f(file("qsave_b.kr770x"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file_b);
        }
        tcQSaveAB qsave(presets);
        EXPECT_FALSE(qsave.holds_saved(1));
        const auto first = set_live(1);

        ASSERT_EQ(0, qsave.select_slot(1, live.get()));
        EXPECT_EQ(1, qsave.current());
        EXPECT_EQ(0, g_notices) << "nothing is sent or redrawn";
        EXPECT_EQ(0, count_differences(*first, live_values()));
        for (const char* name : {"qsave_a.kr770x", "qsave_b.kr770x"}) {
            PSET_SUM summary;
            EXPECT_EQ(0, count_differences(*first, *load(file(name), summary))) << name;
            expect_qsave_summary(summary, *first);
        }
        EXPECT_EQ(0, count_differences(*first, qsave.memory(1)));
        EXPECT_TRUE(qsave.holds_saved(0));
        EXPECT_TRUE(qsave.holds_saved(1));

        // An edit, then A and B as before: the edit goes to B, A comes back, then B brings the edit back.
        const auto second = set_live(2);
        ASSERT_EQ(0, qsave.select_slot(0, live.get()));
        EXPECT_EQ(0, count_differences(*first, live_values()));
        EXPECT_EQ(count_differences(*first, *second), g_kind4);
        ASSERT_EQ(0, qsave.select_slot(1, live.get()));
        EXPECT_EQ(0, count_differences(*second, live_values()));
    }
}

TEST_F(QSaveTest, SaveBothWritesTheSamePresetTwice) {
    tcQSaveAB qsave(presets);
    const auto values = set_live(3);
    ASSERT_EQ(0, qsave.save_both(&live_values()));
    PSET_SUM a, b;
    const auto from_a = load(file("qsave_a.kr770x"), a);
    const auto from_b = load(file("qsave_b.kr770x"), b);
    EXPECT_EQ(0, count_differences(*values, *from_a));
    EXPECT_EQ(0, count_differences(*values, *from_b));
    expect_qsave_summary(a, *values);
    expect_qsave_summary(b, *values);
    EXPECT_EQ(0, count_differences(*values, qsave.memory(0)));
    EXPECT_EQ(0, count_differences(*values, qsave.memory(1)));
    EXPECT_EQ(0, qsave.current());
    EXPECT_EQ(0, g_notices) << "saving never touches the live preset";
}

TEST_F(QSaveTest, AFailedWriteIsLoggedAndAnsweredButTheSwitchHappens) {
    const QString missing = temp.filePath(QStringLiteral("no-such-folder"));
    tcQSaveAB qsave(missing);
    const auto values = set_live(1);
    g_log.clear();
    install_log_hooks(keep_log, nullptr, this);

    EXPECT_EQ(-1, qsave.save_to_slot(1, &live_values()));
    EXPECT_EQ(0, count_differences(*values, qsave.memory(1))) << "the memory takes the values all the same";
    EXPECT_EQ(-1, qsave.save_both(&live_values()));
    EXPECT_EQ(-1, qsave.select_slot(1, live.get()));
    EXPECT_EQ(1, qsave.current());
    EXPECT_EQ(0, count_differences(*values, live_values()));
    EXPECT_NE(std::string::npos, g_log.find(QFile::encodeName(qsave.path(0)).toStdString())) << g_log;
    release_log_hooks(this);

    EXPECT_EQ(-1, qsave.save_to_slot(2, &live_values()));
    EXPECT_EQ(-1, qsave.save_to_slot(0, nullptr));
}
