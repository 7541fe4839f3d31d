// Skin pictures: a fixed "skin.xml" names the input as the picture of an image object, so whatever a
// picture file holds is checked against the decode budget, read and decoded as a skin's pictures are, and
// drawn.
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
    fuzz_put_file(g_skin_folder + QStringLiteral("/skin.xml"),
                  "<?xml version=\"1.0\"?>\n"
                  "<skin><image id=\"P\" file=\"picture.png\" sections=\"4\" direction=\"vert\">"
                  "<position x=\"0\" y=\"0\"/></image></skin>\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_put_file(g_skin_folder + QStringLiteral("/picture.png"), fuzz_bytes(data, size));
    tcFuzzBench bench(g_skin_folder);
    FUZZ_CHECK(bench.load_skin() == 0);
    for (tcGuiObject* object : bench.objects()) object->set_visible(true);
    QImage surface(400, 120, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::black);
    QPainter painter(&surface);
    bench.paint(painter, surface.rect());
    bench.tick_all();
    return 0;
}
