// skingen: draws the default skin into a folder ("skin.xml" and its images), and optionally previews of
// every page into another folder. Run at build time; the output depends only on this program.
//
//   skingen <skin folder> [<preview folder>]
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <clocale>
#include <cstdio>

#include "tools/skingen/box_painter.h"
#include "tools/skingen/preview_painter.h"
#include "tools/skingen/skin_images.h"
#include "tools/skingen/skin_objects.h"
#include "tools/skingen/skin_table_check.h"
#include "tools/skingen/skin_xml_writer.h"
#include "tools/skingen/strip_painter.h"

namespace {

// QSaveFile writes to a temporary file and puts it in place only on commit(). A failure on the way
// returns false and leaves a file already at that path as it was.
bool save_file(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The order of the tests matters: a short write counts as a failure and stops before commit(),
    // so a truncated file never replaces a whole one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool save_png(const QString& path, const QImage& image) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Backgrounds come from the box painter, and so do boxes and wells, which take their shape from
// the first Frame row naming the image. Without such a row the result is a null image, 0 by 0,
// which the size test in main() turns into an error.
QImage paint_image(const tsSkinImage& image) {
    switch (image.recipe) {
        case teStrip::Background:
            return paint_background();
        case teStrip::Box:
        case teStrip::Well:
            for (const tsSkinObject& row : skin_objects()) {
                if (row.kind == teSkinKind::Frame && image.name == QLatin1String(row.image))
                    return paint_box(row);
            }
            return QImage();
        default:
            return paint_strip(image);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A build step: never ask for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is built, so the variable has to be set
    // before it. A value already in the environment is kept.
    QGuiApplication app(argc, argv);
    // On Unix the application object switches the C locale to the user's, so this has to follow
    // it; the C functions then use a point as decimal separator.
    std::setlocale(LC_NUMERIC, "C");

    const QStringList args = app.arguments();
    // The program name counts as the first argument, hence two or three. Wrong usage returns 2,
    // later failures return 1.
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: skingen <skin folder> [<preview folder>]\n");
        return 2;
    }
    // The tables are checked before a folder or file is made, and all faults are printed before
    // giving up.
    const QStringList faults = check_skin_table();
    for (const QString& fault : faults) std::fprintf(stderr, "skingen: %s\n", qPrintable(fault));
    if (!faults.isEmpty()) return 1;

    const QDir skin_dir(args.at(1));
    if (!QDir().mkpath(skin_dir.path())) {
        std::fprintf(stderr, "skingen: cannot make %s\n", qPrintable(skin_dir.path()));
        return 1;
    }
    // Keeps each finished strip under its name, so the previews below are painted from the same
    // pixels that were saved.
    tcImageSet images;
    for (const tsSkinImage& strip : skin_images()) {
        const QImage image = paint_image(strip);
        // Sections lie side by side, so 21 sections of 40 by 40 must give 840 by 40.
        if (image.size() != QSize(strip.section.width() * strip.sections, strip.section.height())) {
            std::fprintf(stderr, "skingen: %s came out the wrong size\n", qPrintable(strip.name));
            return 1;
        }
        if (!save_png(skin_dir.filePath(strip.file), image)) return 1;
        images.insert(strip.name, image);
    }
    if (!save_file(skin_dir.filePath(QStringLiteral("skin.xml")), write_skin_xml())) return 1;

    if (args.size() == 3) {
        const QDir preview_dir(args.at(2));
        if (!QDir().mkpath(preview_dir.path())) {
            std::fprintf(stderr, "skingen: cannot make %s\n", qPrintable(preview_dir.path()));
            return 1;
        }
        for (tePage page : {tePage::Input, tePage::Output, tePage::Encoder, tePage::Presets, tePage::System,
                            tePage::Sound}) {
            const QString name = QStringLiteral("page_%1").arg(QLatin1String(page_file_name(page)));
            const QImage preview = paint_page_preview(page, images);
            // Twice the size, pixel for pixel, for looking at the details.
            const QImage enlarged =
                preview.scaled(preview.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            if (!save_png(preview_dir.filePath(name + QLatin1String(".png")), preview) ||
                !save_png(preview_dir.filePath(name + QLatin1String("_x2.png")), enlarged)) {
                return 1;
            }
        }
        if (!save_png(preview_dir.filePath(QStringLiteral("strips.png")), paint_strip_sheet(images)))
            return 1;
    }
    return 0;
}
