// The style sheet: whatever "gl_kr770hd.qss" holds is read and applied to the application as at start-up,
// then a few widgets of the kinds the windows use are polished and drawn under it. The next input starts
// from no style sheet.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "app/style_sheet_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::GUI);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz_input_file("style", STYLE_SHEET_FILE, data, size);
    apply_style_sheet_file(path);
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Gain")));
        layout->addWidget(new QPushButton(QStringLiteral("OK")));
        layout->addWidget(new QLineEdit(QStringLiteral("127.0.0.1")));
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("FM"), QStringLiteral("HD")});
        layout->addWidget(combo);
        window.resize(200, 160);
        window.ensurePolished();
        QImage surface(200, 160, QImage::Format_ARGB32_Premultiplied);
        window.render(&surface);
    }
    qApp->setStyleSheet(QString());
    return 0;
}
