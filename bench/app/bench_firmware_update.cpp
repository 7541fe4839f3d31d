// The firmware update's road up to its first box, over images of hostile shapes at the largest size a
// download takes (64 MiB): the file chosen, read and its header checked, and the box it leads to built.
// Every row answers No, so nothing is sent. Counter box_chars is the size of the box's text. One row at a
// time under /usr/bin/time -v (--benchmark_filter=firmware_update/<shape>) gives its peak memory.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "app/file_downloader.h"
#include "app/firmware_update.h"
#include "ui/file_dialog_runner.h"
#include "ui/message_box_runner.h"

namespace {

const qsizetype IMAGE_BYTES = qsizetype(DOWNLOAD_MAX_BLOCKS) * DOWNLOAD_DEFAULT_BLOCK_SIZE;

// The same file every time.
class tcChosenFile : public tcFileDialogRunner {
  public:
    explicit tcChosenFile(QString path) : m_path(std::move(path)) {}
    QString open_file(QWidget*, const QString&, const QString&, const QString&) override { return m_path; }
    QString save_file(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString existing_folder(QWidget*, const QString&, const QString&) override { return QString(); }

  private:
    QString m_path;
};

// Answers No, and keeps the size of the last text shown.
class tcNoBoxes : public tcMessageBoxRunner {
  public:
    QMessageBox::StandardButton show(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                     QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
        chars = text.size();
        return QMessageBox::No;
    }
    qsizetype chars = 0;
};

QByteArray repeated(const QByteArray& piece, qsizetype total) {
    QByteArray bytes;
    bytes.reserve(total);
    while (bytes.size() + piece.size() <= total) bytes += piece;
    return bytes;
}

struct tsShape {
    const char* name;
    std::function<QByteArray()> make;
};

const std::vector<tsShape>& shapes() {
    static const std::vector<tsShape> all = {
        {"empty_lines", [] { return QByteArray(IMAGE_BYTES, '\n'); }},
        {"crlf_lines", [] { return repeated("a\r\n", IMAGE_BYTES); }},
        {"lone_cr_lines",
         [] { return "PELLMASTON KR770X UPGRADE\r" + QByteArray(IMAGE_BYTES - 40, '\r') + "ENDHEADER\r"; }},
        {"one_line", [] { return QByteArray(IMAGE_BYTES, 'P'); }},
        {"keyed_lines",
         [] { return "TALMEX KR770X UPGRADE\n" + repeated("BUILD:x\n", IMAGE_BYTES - 40) + "ENDHEADER\n"; }},
        {"signature_line",
         [] { return "PELLMASTON " + QByteArray(IMAGE_BYTES - 40, 'A') + " UPGRADE\nENDHEADER\n"; }},
        // A header of four long fields within its bound: the question quotes each short.
        {"long_fields",
         [] {
             const QByteArray field(16000, 'A');
             return "TALMEX KR770X UPGRADE\nBUILD:" + field + "\nAPVER:" + field + "\nDSPVER:" + field +
                    "\nMCSVER:" + field + "\nENDHEADER\n" + QByteArray(IMAGE_BYTES - 64100, '\xAA');
         }},
        // The two images first reported: a signature line of 4 MB, and BUILD and APVER lines of 4 MB.
        {"signature_4mb", [] { return "PELLMASTON " + QByteArray(4 << 20, 'A') + " UPGRADE\nENDHEADER\n"; }},
        {"build_apver_4mb",
         [] {
             return "TALMEX KR770X UPGRADE\nBUILD:" + QByteArray(4 << 20, 'A') +
                    "\nAPVER:" + QByteArray(4 << 20, 'A') + "\nENDHEADER\n";
         }},
    };
    return all;
}

void firmware_update(benchmark::State& state, const tsShape& shape) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("image.tbn"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(shape.make()) < 0) {
            state.SkipWithError("cannot write the image");
            return;
        }
    }
    tcChosenFile files(path);
    tcNoBoxes boxes;
    tsFirmwareUpdateContext context;
    context.files = &files;
    context.boxes = &boxes;
    for (auto _ : state) benchmark::DoNotOptimize(run_firmware_update(context));
    state.counters["box_chars"] = double(boxes.chars);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const tsShape& shape : shapes()) {
        benchmark::RegisterBenchmark((std::string("firmware_update/") + shape.name).c_str(), firmware_update,
                                     shape)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
