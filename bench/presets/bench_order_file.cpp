// Folder order files of many small lines: one-letter lines with LF and with CR LF ends, and many distinct
// preset names whose files are all in the folder, at 2 MB, at 16 MiB (the most the reader once took) and at
// the reader's bound. Each is shown (read and checked against the folder), has one name added, and fills
// a preset tree, as the favourites pane does. Run one row at a time (--benchmark_filter) under
// /usr/bin/time -v for its peak memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <clocale>
#include <cstdlib>
#include <memory>

#include "presets/preset_tree.h"
#include "presets/pset_order_file.h"
#include "tests/support/hostile_order.h"

namespace {

constexpr qint64 kIssueBytes = 2 * 1000 * 1000;
constexpr qint64 kOldBound = 16 << 20;
constexpr int kManyNames = 220000;

enum teShape : int {
    LETTERS_LF,
    LETTERS_CRLF,
    MANY_NAMES,
    LETTERS_LF_OLD_BOUND,
    LETTERS_LF_AT_BOUND,
    LETTERS_CRLF_AT_BOUND,
    NAMES_AT_BOUND,
    SHAPE_COUNT,
};

const char* const kLabels[SHAPE_COUNT] = {
    "one-letter lines, LF, 2 MB",
    "one-letter lines, CR LF, 2 MB",
    "220,000 distinct names, files present",
    "one-letter lines, LF, 16 MiB",
    "one-letter lines, LF, at the bound",
    "one-letter lines, CR LF, at the bound",
    "distinct names at the bound, files present",
};

QByteArray shape_bytes(int shape) {
    using namespace hostile_order;
    switch (shape) {
        case LETTERS_LF:
            return repeated_lines("a", "\n", kIssueBytes);
        case LETTERS_CRLF:
            return repeated_lines("a", "\r\n", kIssueBytes);
        case MANY_NAMES:
            return distinct_names(kManyNames);
        case LETTERS_LF_OLD_BOUND:
            return repeated_lines("a", "\n", kOldBound);
        case LETTERS_LF_AT_BOUND:
            return repeated_lines("a", "\n", PSET_ORDER_FILE_MAX_SIZE);
        case LETTERS_CRLF_AT_BOUND:
            return repeated_lines("a", "\r\n", PSET_ORDER_FILE_MAX_SIZE);
        default:
            return distinct_names(distinct_names_within(PSET_ORDER_FILE_MAX_SIZE));
    }
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// Two favourites folders, each made when first asked for: one with a few preset files, one holding a preset
// file for each of the many distinct names.
class tcFolders {
  public:
    tcFolders() {
        if (!m_dir.isValid()) std::abort();
    }
    QDir folder(int shape) {
        const bool many = shape == MANY_NAMES || shape == NAMES_AT_BOUND;
        const QString path = m_dir.filePath(many ? QStringLiteral("many") : QStringLiteral("few"));
        if (QDir(path).exists()) return QDir(path);
        QDir().mkpath(path);
        if (many) {
            for (int n = 0; n < kManyNames; ++n)
                put(path + QLatin1Char('/') + hostile_order::distinct_name(n), {});
        } else {
            for (const char* name : {"a.kr770x", "b.kr770x", "new.kr770x"})
                put(path + QLatin1Char('/') + QLatin1String(name), "preset");
        }
        return QDir(path);
    }

  private:
    QTemporaryDir m_dir;
};

tcFolders& folders() {
    static tcFolders made;
    return made;
}

// The folder of the shape with its order file written anew (outside the timing).
QDir prepared(benchmark::State& state, const QByteArray& bytes) {
    state.PauseTiming();
    const QDir folder = folders().folder(static_cast<int>(state.range(0)));
    put(folder.absoluteFilePath(QString::fromLatin1(PSET_ORDER_FILE)), bytes);
    state.ResumeTiming();
    return folder;
}

void label(benchmark::State& state, const QByteArray& bytes) {
    state.SetLabel(kLabels[state.range(0)]);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_OrderFileShown(benchmark::State& state) {
    const QByteArray bytes = shape_bytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QDir folder = prepared(state, bytes);
        benchmark::DoNotOptimize(pset_order_shown(folder).size());
    }
    label(state, bytes);
}
BENCHMARK(BM_OrderFileShown)->DenseRange(0, SHAPE_COUNT - 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A name no line holds: read, appended, written.
void BM_OrderFileAdd(benchmark::State& state) {
    const QByteArray bytes = shape_bytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QDir folder = prepared(state, bytes);
        benchmark::DoNotOptimize(pset_order_add(folder, QStringLiteral("new.kr770x")));
    }
    label(state, bytes);
}
BENCHMARK(BM_OrderFileAdd)->DenseRange(0, SHAPE_COUNT - 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The files of the folder in a tree, as the favourites pane shows them: listed ones first, then the rest,
// which the order file lists from then on.
void BM_OrderFileTree(benchmark::State& state) {
    const QByteArray bytes = shape_bytes(static_cast<int>(state.range(0)));
    folders();
    QTreeWidget tree;
    tsPresetContext context;
    for (auto _ : state) {
        const QDir folder = prepared(state, bytes);
        build_favorites_tree_at(context, folder, &tree, nullptr, false, true);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    label(state, bytes);
}
BENCHMARK(BM_OrderFileTree)->DenseRange(0, SHAPE_COUNT - 1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
