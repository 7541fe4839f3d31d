// kr770shot <file.png>: saves the whole screen of the X display in DISPLAY as a PNG, written beside and
// renamed, so a reader never sees half a picture.
#include <QGuiApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kr770shot <file.png>\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    QSaveFile file(args.at(1));
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") ||
        !file.commit()) {
        std::fprintf(stderr, "kr770shot: cannot save the screen to %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
