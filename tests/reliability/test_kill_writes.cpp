// The kill test: the writer program is killed with SIGKILL at a random moment of its write loop, again and
// again; after every kill each of its files (configuration, device file, preset file, package) must be
// there and be one of its two versions, whole. Delays come from a seeded generator, so a failure can be
// run again: KR_KILL_SEED picks the seed, KR_KILL_ROUNDS the number of kills (scripts/kill_test.sh).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "tests/reliability/kill_contents.h"

#ifndef KILL_WRITER_PATH
#error "KILL_WRITER_PATH names the writer program"
#endif

namespace {

using namespace kill_test;

// Kills in the short form that runs with every test run.
constexpr int DEFAULT_ROUNDS = 20;
constexpr unsigned DEFAULT_SEED = 770;
// Delays after the writer said it is ready: long enough to reach every write of a round, and to cross
// several rounds.
constexpr int MAX_DELAY_MS = 250;

int env_number(const char* name, int fallback) {
    const QByteArray text = qgetenv(name);
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList writer_arguments(const QString& data, const QString& sources, int first, int rounds) {
    return {data, sources, QString::number(first), QString::number(rounds)};
}

// Runs the writer to its end: the reference files of one version, or the files the kills start from.
void run_writer(const QString& data, const QString& sources, int version, int rounds) {
    QProcess writer;
    writer.start(QStringLiteral(KILL_WRITER_PATH), writer_arguments(data, sources, version, rounds));
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit) << writer.readAllStandardError().constData();
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().constData();
}

struct tsPreset {
    PSET_SUM record;
    SETTINGS settings;
    qint64 size = 0;
};

// A preset file as its reader sees it.
bool load_preset(const QString& path, tsPreset& preset) {
    preset.settings.init();
    preset.size = QFileInfo(path).size();
    return pset_file_load(preset.record, preset.settings, path) == PSET_FILE_OK;
}

bool same_preset(const tsPreset& a, const tsPreset& b) {
    return a.size == b.size && pset_name_differs(a.record.name, b.record.name) == 0 &&
           a.record.map_version == b.record.map_version &&
           preset_test::count_differences(a.settings, b.settings) == 0;
}

class KillWrites : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        sources = temp.filePath(QStringLiteral("sources"));
        data = temp.filePath(QStringLiteral("data"));
        ASSERT_TRUE(make_package_sources(sources));
        for (int version = 0; version < 2; ++version) {
            const QString folder = temp.filePath(QStringLiteral("reference%1").arg(version));
            run_writer(folder, sources, version, 1);
            for (const char* file : FILES) reference[version][file] = bytes_of(in_folder(folder, file));
            ASSERT_TRUE(load_preset(in_folder(folder, PRESET_FILE), reference_preset[version]));
        }
        ASSERT_NE(reference[0][CONFIG_FILE], reference[1][CONFIG_FILE]);
        ASSERT_NE(reference[0][PACKAGE_FILE], reference[1][PACKAGE_FILE]);
        run_writer(data, sources, 0, 1);
    }

    // Which version each file is; -1 when it is neither (cut, missing or foreign).
    std::map<std::string, int> versions_on_disk() {
        std::map<std::string, int> found;
        for (const char* file : FILES) {
            const QString path = in_folder(data, file);
            int version = -1;
            if (std::string(file) == PRESET_FILE) {
                tsPreset preset;
                if (load_preset(path, preset))
                    for (int v = 0; v < 2; ++v)
                        if (same_preset(preset, reference_preset[v])) version = v;
            } else {
                const QByteArray bytes = bytes_of(path);
                for (int v = 0; v < 2; ++v)
                    if (QFile::exists(path) && bytes == reference[v][file]) version = v;
            }
            found[file] = version;
        }
        return found;
    }

    // Files in the data folder that no reader looks for: what killed writes left behind.
    QStringList leftovers() const {
        QStringList found;
        QDirIterator it(data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = QDir(data).relativeFilePath(it.next());
            bool known = false;
            for (const char* file : FILES) known = known || relative == QString::fromLatin1(file);
            if (!known) found << relative;
        }
        return found;
    }

    QTemporaryDir temp;
    QString sources;
    QString data;
    std::map<std::string, QByteArray> reference[2];
    tsPreset reference_preset[2];
};

}  // namespace

TEST_F(KillWrites, EveryFileIsOneWholeVersionAfterEveryKill) {
    const int rounds = env_number("KR_KILL_ROUNDS", DEFAULT_ROUNDS);
    const unsigned seed = static_cast<unsigned>(env_number("KR_KILL_SEED", DEFAULT_SEED));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_ms(0, MAX_DELAY_MS);
    std::map<std::string, int> seen[2];

    for (int kill = 0; kill < rounds; ++kill) {
        const int delay = delay_ms(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay) + " ms, seed " +
                     std::to_string(seed));
        QProcess writer;
        writer.start(QStringLiteral(KILL_WRITER_PATH), writer_arguments(data, sources, kill % 2, 0));
        ASSERT_TRUE(writer.waitForStarted(20000));
        QElapsedTimer waited;
        waited.start();
        while (!writer.canReadLine() && waited.elapsed() < 30000) writer.waitForReadyRead(100);
        ASSERT_EQ(writer.readLine().trimmed(), QByteArray("ready"))
            << writer.readAllStandardError().constData();
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        writer.kill();  // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(20000));
        // A writer that stopped by itself failed a write.
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().constData();

        for (const auto& [file, version] : versions_on_disk()) {
            ASSERT_NE(version, -1) << file << " is neither version whole";
            ++seen[version][file];
        }
    }
    // Every file was found in both versions: the kills landed all over the loop.
    for (const char* file : FILES) {
        EXPECT_GT(seen[0][file], 0) << file;
        EXPECT_GT(seen[1][file], 0) << file;
    }
    const QStringList left = leftovers();
    std::printf("%d kills (seed %u); files left behind by killed writes: %lld %s\n", rounds, seed,
                static_cast<long long>(left.size()), qPrintable(left.join(QStringLiteral(", "))));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
