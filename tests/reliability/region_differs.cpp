// region_differs <a.png> <b.png> <x> <y> <w> <h>: exit code 0 when the two pictures differ somewhere inside
// the rectangle, 1 when it is the same in both, 2 when a picture cannot be read or the rectangle lies
// outside either of them. The whole-program check uses it to see that a click changed the window.
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: region_differs <a.png> <b.png> <x> <y> <w> <h>\n");
        return 2;
    }
    const QImage a = QImage(args.at(1)).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(args.at(2)).convertToFormat(QImage::Format_RGB32);
    bool ok[4] = {};
    const QRect region(args.at(3).toInt(&ok[0]), args.at(4).toInt(&ok[1]), args.at(5).toInt(&ok[2]),
                       args.at(6).toInt(&ok[3]));
    if (a.isNull() || b.isNull() || !(ok[0] && ok[1] && ok[2] && ok[3]) || region.isEmpty() ||
        !a.rect().contains(region) || !b.rect().contains(region)) {
        std::fprintf(stderr, "region_differs: unreadable picture or rectangle outside it\n");
        return 2;
    }
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return 0;
    return 1;
}
