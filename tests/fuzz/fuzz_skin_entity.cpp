// Skin entity files: a fixed "skin.xml" names the input as an external entity and places it inside the
// skin, so whatever an entity file holds is read by the skin document as part of the skin, loaded as the
// skin document target loads a description, and the objects it makes are shown and painted.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <string>

#include "skin/skin_document.h"
#include "tests/fuzz/fuzz_skin_bench.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

QString g_skin_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::GUI);
    g_skin_folder = QDir(fuzz_scratch()).filePath(QStringLiteral("fl_skins/fuzz"));
    QDir().mkpath(g_skin_folder);
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(g_skin_folder + QStringLiteral("/knob.png")))
        fuzz_fail("cannot write a skin picture", __FILE__, __LINE__);
    fuzz_put_file(g_skin_folder + QStringLiteral("/skin.xml"),
                  "<?xml version=\"1.0\"?>\n"
                  "<!DOCTYPE skin [<!ENTITY part SYSTEM \"part.xml\">]>\n"
                  "<skin><color id=\"BG\" rgb=\"000000\"/>&part;</skin>\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_put_file(g_skin_folder + QStringLiteral("/part.xml"), fuzz_bytes(data, size));
    tcFuzzBench bench(g_skin_folder);
    bench.load_skin();
    for (tcGuiObject* object : bench.objects()) object->set_visible(true);
    QImage surface(400, 120, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::black);
    QPainter painter(&surface);
    bench.paint(painter, surface.rect());
    return 0;
}
