#include "tests/fuzz/fuzz_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/base/log_hooks.h"

namespace {

std::unique_ptr<QTemporaryDir> g_scratch;
// Lives as long as the process: libFuzzer ends a run with exit(), and the toolkit's own globals are gone
// by the time static objects die.
QCoreApplication* g_app = nullptr;

void drop_log(int, int, const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
}

void drop_error(const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
}

// The toolkit's debug and warning output is dropped, so a run is not slowed by a terminal.
void drop_qt_message(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

void fuzz_start(int* argc, char*** argv, tcFuzzToolkit toolkit) {
    if (g_scratch) return;
    g_scratch = std::make_unique<QTemporaryDir>();
    if (!g_scratch->isValid()) fuzz_fail("no scratch folder", __FILE__, __LINE__);
    const QByteArray home = QFile::encodeName(g_scratch->filePath(QStringLiteral("home")));
    QDir().mkpath(QString::fromLocal8Bit(home));
    // Whatever a reader under test resolves through the standard locations lands in the scratch folder.
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(g_scratch->path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(drop_qt_message);
    if (toolkit == tcFuzzToolkit::GUI)
        g_app = new QApplication(*argc, *argv);
    else
        g_app = new QCoreApplication(*argc, *argv);
    // The application lives to the end of the process, so nothing waits for the shared pool, where skin
    // pictures are decoded: a decode still under way at the exit would meet the toolkit torn down around it.
    std::atexit([] { QThreadPool::globalInstance()->waitForDone(); });
    setlocale(LC_NUMERIC, "C");
    install_log_hooks(drop_log, drop_error, &g_scratch);
}

QString fuzz_scratch() {
    if (!g_scratch) fuzz_fail("fuzz_start was not called", __FILE__, __LINE__);
    return g_scratch->path();
}

QString fuzz_fresh_folder(const char* name) {
    QDir folder(QDir(fuzz_scratch()).filePath(QString::fromLatin1(name)));
    if (folder.exists() && !folder.removeRecursively())
        fuzz_fail("cannot empty a scratch folder", __FILE__, __LINE__);
    if (!QDir().mkpath(folder.path())) fuzz_fail("cannot make a scratch folder", __FILE__, __LINE__);
    return folder.path();
}

void fuzz_put_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz_fail("cannot write a scratch file", __FILE__, __LINE__);
}

QString fuzz_input_file(const char* folder, const char* name, const uint8_t* data, size_t size) {
    const QString path = QDir(fuzz_fresh_folder(folder)).filePath(QString::fromLatin1(name));
    QDir().mkpath(QFileInfo(path).path());
    fuzz_put_file(path, fuzz_bytes(data, size));
    return path;
}

QByteArray fuzz_file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

tcFuzzWorkingFolder::tcFuzzWorkingFolder()
    : m_before(QDir::currentPath()), m_folder(fuzz_fresh_folder("working")) {
    if (!QDir::setCurrent(m_folder)) fuzz_fail("cannot enter the scratch working folder", __FILE__, __LINE__);
}

tcFuzzWorkingFolder::~tcFuzzWorkingFolder() { QDir::setCurrent(m_before); }

bool tcFuzzWorkingFolder::untouched() const {
    return QDir(m_folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

void fuzz_fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s at %s:%d\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}
