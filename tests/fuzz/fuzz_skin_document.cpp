// Skin descriptions: whatever "skin.xml" holds is read by the skin document with every element kind it
// knows, twice (a second load makes the same objects again), and the objects it makes are shown, painted,
// ticked and handed the user's presses, drags and wheel steps, as the control pages and the host widget
// would. The skin folder holds a few flat-colour pictures the description may name, one of them larger than
// most skins' pictures together, and entity files e1.xml to e8.xml, each naming the next six times, for a
// description that declares them. It also holds files that must never be read whole or at all: a 32 x 32
// picture padded to 1 MiB (padded.png), one followed by 8 GiB of nothing (sparse.png, a sparse file that
// takes no room), and FIFOs (fifo.png, fifo.xml, and fifo-link.png leading to one), which would stall
// whoever opened them. Two descriptions too large for the corpus are made at start and loaded once before
// any input: one a byte past the bound of what a load reads, and one of that bound holding a million
// undefined offset names, each a message.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "skin/skin_document.h"
#include "tests/fuzz/fuzz_skin_bench.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

QString g_skin_folder;

// A strip of sections, each one flat colour, as the skins' pictures are laid out.
void write_strip(const QString& path, int width, int height, int sections, bool vertical) {
    QImage image(vertical ? width : width * sections, vertical ? height * sections : height,
                 QImage::Format_ARGB32);
    for (int s = 0; s < sections; ++s) {
        const QRect r = vertical ? QRect(0, s * height, width, height) : QRect(s * width, 0, width, height);
        QPainter(&image).fillRect(r, QColor::fromHsv((s * 47) % 360, 200, 200));
    }
    if (!image.save(path)) fuzz_fail("cannot write a skin picture", __FILE__, __LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::GUI);
    // <scratch>/fl_skins/fuzz is the skin; <scratch>/skin_images the shared picture folder two levels up.
    g_skin_folder = QDir(fuzz_scratch()).filePath(QStringLiteral("fl_skins/fuzz"));
    const QString shared = QDir(fuzz_scratch()).filePath(QStringLiteral("skin_images"));
    QDir().mkpath(g_skin_folder);
    QDir().mkpath(shared);
    write_strip(g_skin_folder + QStringLiteral("/bkgrnd.png"), 64, 24, 1, false);
    write_strip(g_skin_folder + QStringLiteral("/knob.png"), 16, 16, 9, true);
    write_strip(g_skin_folder + QStringLiteral("/button.png"), 20, 10, 4, false);
    write_strip(shared + QStringLiteral("/lamp.png"), 8, 8, 2, true);
    QImage big(3000, 3000, QImage::Format_Grayscale8);
    big.fill(0x80);
    if (!big.save(g_skin_folder + QStringLiteral("/big.png")))
        fuzz_fail("cannot write a skin picture", __FILE__, __LINE__);
    QImage small(32, 32, QImage::Format_ARGB32);
    small.fill(Qt::darkCyan);
    for (const auto& [name, size] :
         {std::pair{"padded.png", Q_INT64_C(1) << 20}, {"sparse.png", Q_INT64_C(8) << 30}}) {
        const QString path = g_skin_folder + QLatin1Char('/') + QLatin1String(name);
        if (!small.save(path) || !QFile(path).resize(size))
            fuzz_fail("cannot write a skin picture", __FILE__, __LINE__);
    }
    for (const char* name : {"fifo.png", "fifo.xml"}) {
        if (::mkfifo(QFile::encodeName(g_skin_folder + QLatin1Char('/') + QLatin1String(name)).constData(),
                     0600) != 0)
            fuzz_fail("cannot make a FIFO", __FILE__, __LINE__);
    }
    if (!QFile::link(QStringLiteral("fifo.png"), g_skin_folder + QStringLiteral("/fifo-link.png")))
        fuzz_fail("cannot make a link", __FILE__, __LINE__);
    for (int level = 1; level <= 8; ++level) {
        const QByteArray next = "&e" + QByteArray::number(level + 1) + ";";
        fuzz_put_file(g_skin_folder + QStringLiteral("/e%1.xml").arg(level),
                      "<color id=\"c\" rgb=\"FF0000\"/>" + (level < 8 ? next.repeated(6) : QByteArray()));
    }
    const QString description = g_skin_folder + QStringLiteral("/skin.xml");
    const QByteArray past =
        "<skin>" + QByteArray("<a/>").repeated(SKIN_DESCRIPTION_MAX_BYTES / 4) + "</skin>";
    fuzz_put_file(description, past);
    FUZZ_CHECK(tcFuzzBench(g_skin_folder).load_skin() == -1);
    const QByteArray head = "<skin><region id=\"R\" x=\"", tail = "\"/></skin>";
    fuzz_put_file(
        description,
        head + QByteArray("a ").repeated((SKIN_DESCRIPTION_MAX_BYTES - head.size() - tail.size()) / 2) +
            tail);
    tcFuzzBench flood(g_skin_folder);
    FUZZ_CHECK(flood.load_skin() == 0);
    FUZZ_CHECK(flood.reports == BENCH_MAX_REPORTS + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_put_file(g_skin_folder + QStringLiteral("/skin.xml"), fuzz_bytes(data, size));
    tcFuzzBench bench(g_skin_folder);
    const int first = bench.load_skin();
    std::vector<int> kinds;
    for (int i = 0; i < bench.objects().count(); ++i) kinds.push_back(bench.objects().at(i)->kind());
    // Loading again starts from nothing: the same description makes the same objects, ids from the first.
    FUZZ_CHECK(bench.load_skin() == first);
    FUZZ_CHECK(bench.objects().count() == static_cast<int>(kinds.size()));
    for (int i = 0; i < bench.objects().count(); ++i) {
        FUZZ_CHECK(bench.objects().at(i)->kind() == kinds[static_cast<size_t>(i)]);
        FUZZ_CHECK(bench.objects().at(i)->id() == SKIN_FIRST_OBJECT_ID + i);
    }

    // Every object shown, as the control pages show what they bind, so that painting and input reach them.
    for (tcGuiObject* object : bench.objects()) object->set_visible(true);
    QImage surface(400, 120, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::black);
    {
        QPainter painter(&surface);
        bench.paint(painter, surface.rect());
    }
    bench.tick_all();
    // A press, a drag, a release, wheel steps and a double click at a few points of the surface.
    const int points[][2] = {{5, 5}, {40, 12}, {200, 60}, {399, 119}};
    for (const auto& p : points) {
        bench.press_left(p[0], p[1]);
        bench.mouse_move(p[0] + 7, p[1] - 9, 1);
        bench.release_left(p[0] + 7, p[1] - 9);
        bench.wheel(p[0], p[1], 1, 0);
        bench.wheel(p[0], p[1], -1, 2);
        bench.press_right(p[0], p[1]);
        bench.release_right(p[0], p[1]);
        bench.double_click(p[0], p[1]);
    }
    bench.set_scale(1.5f, 0.5f);
    {
        QPainter painter(&surface);
        bench.paint(painter, surface.rect());
    }
    return 0;
}
