// Dialog centring, the font table, fitting text to a box and the process runner.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "tests/support/test_files.h"
#include "ui/dialog_centring.h"
#include "ui/fonts.h"
#include "ui/process_runner.h"
#include "ui/text_fit.h"

namespace {

struct tsCentringCase {
    QRect parent;
    QSize dialog;
    QPoint plain;
    QPoint clamped;
};

TEST(DialogCentring, PlacesTheDialogOverItsParent) {
    const tsCentringCase cases[] = {
        {QRect(100, 100, 800, 240), QSize(300, 200), QPoint(350, 120), QPoint(350, 120)},
        // Wider than its parent: left of the parent's left edge, clamped to 50.
        {QRect(10, 20, 200, 100), QSize(400, 300), QPoint(-90, -80), QPoint(50, 50)},
        // A parent off screen to the right and below keeps the dialog with it.
        {QRect(5000, 4000, 800, 240), QSize(300, 200), QPoint(5250, 4020), QPoint(5250, 4020)},
        // Odd sizes use integer halves.
        {QRect(0, 0, 801, 241), QSize(301, 201), QPoint(250, 20), QPoint(250, 50)},
    };
    for (const tsCentringCase& c : cases) {
        QWidget parent;
        parent.setGeometry(c.parent);
        QDialog plain(&parent);
        plain.resize(c.dialog);
        center_on_parent(&plain);
        EXPECT_EQ(plain.pos(), c.plain) << c.parent.x();
        EXPECT_EQ(plain.size(), c.dialog);
        QDialog clamped(&parent);
        clamped.resize(c.dialog);
        center_on_parent_clamped(&clamped);
        EXPECT_EQ(clamped.pos(), c.clamped) << c.parent.x();
    }
}

TEST(DialogCentring, ADialogWithoutParentStays) {
    QDialog dialog;
    dialog.move(7, 9);
    center_on_parent(&dialog);
    center_on_parent_clamped(&dialog);
    EXPECT_EQ(dialog.pos(), QPoint(7, 9));
    center_on_parent(nullptr);
}

TEST(Fonts, WindowsFacesAreSubstituted) {
    EXPECT_EQ(substitute_font_family("Arial"), "DejaVu Sans");
    EXPECT_EQ(substitute_font_family("arial"), "DejaVu Sans");
    EXPECT_EQ(substitute_font_family("Lucida Console"), "DejaVu Sans Mono");
    EXPECT_EQ(substitute_font_family("Verdana"), "Verdana");
    EXPECT_FALSE(substitute_font_family("MS Shell Dlg 2").isEmpty());
    EXPECT_NE(substitute_font_family("MS Shell Dlg 2"), "MS Shell Dlg 2");

    const QFont mono = make_font("Lucida Console", 9, 75);
    EXPECT_EQ(mono.styleHint(), QFont::TypeWriter);
    EXPECT_TRUE(mono.fixedPitch());
    EXPECT_EQ(mono.weight(), QFont::Bold);
    EXPECT_EQ(mono.pointSize(), 9);
    EXPECT_EQ(make_font("Arial", 0, 50).weight(), QFont::Normal);
}

TEST(Fonts, QtFourWeightsMapToQtSix) {
    EXPECT_EQ(font_weight_from_qt4(50), QFont::Normal);
    EXPECT_EQ(font_weight_from_qt4(75), QFont::Bold);
    EXPECT_EQ(font_weight_from_qt4(0), QFont::Thin);
    EXPECT_EQ(font_weight_from_qt4(99), QFont::Black);
}

TEST(Fonts, AFontIsMadeSmallerOnlyUntilItsTextsFitTheBox) {
    const QImage device(10, 10, QImage::Format_RGB32);
    QFont font = make_font("Arial", 0);
    font.setPixelSize(20);
    const QStringList texts = {QStringLiteral("TX1"), QStringLiteral("FM Analog")};
    const QFontMetricsF big(font, &device);
    const QSizeF roomy(big.horizontalAdvance(texts[1]) + 1, big.height() + 1);
    EXPECT_EQ(font_to_fit(font, texts, roomy, &device), font) << "what fits stays as it is";

    // Half the width and height: the largest size that fits, in both directions.
    const QSizeF half(roomy.width() / 2, roomy.height() / 2);
    const QFont fitted = font_to_fit(font, texts, half, &device);
    const QFontMetricsF fm(fitted, &device);
    EXPECT_LT(fitted.pixelSize(), 20);
    EXPECT_LE(fm.height(), half.height());
    for (const QString& t : texts) EXPECT_LE(fm.horizontalAdvance(t), half.width()) << t.toStdString();
    QFont one_larger = fitted;
    one_larger.setPixelSize(fitted.pixelSize() + 1);
    const QFontMetricsF larger(one_larger, &device);
    EXPECT_TRUE(larger.height() > half.height() || larger.horizontalAdvance(texts[1]) > half.width());
    EXPECT_EQ(fitted.family(), font.family());

    // No room at all: the smallest size, never smaller.
    EXPECT_EQ(font_to_fit(font, texts, QSizeF(1, 1), &device).pixelSize(), SMALLEST_FITTED_PIXEL_SIZE);
}

TEST(ProcessRunner, SuccessIsANormalExitWithCodeZero) {
    QTemporaryDir dir;
    tcSystemProcessRunner runner;
    const QString out = dir.filePath("out.txt");
    tsProcessResult ok = runner.run("/bin/sh", {"-c", "echo hello"}, out, 10000, 10000);
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(file_bytes(out), QByteArray("hello\n"));

    tsProcessResult failed = runner.run("/bin/sh", {"-c", "exit 3"}, QString(), 10000, 10000);
    EXPECT_TRUE(failed.finished);
    EXPECT_EQ(failed.exit_code, 3);
    EXPECT_FALSE(failed.ok());

    tsProcessResult missing = runner.run(dir.filePath("no-such-program"), {}, QString(), 10000, 10000);
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.ok());

    // Too slow: killed and reaped, never success.
    tsProcessResult slow = runner.run("/bin/sleep", {"5"}, QString(), 10000, 100);
    EXPECT_TRUE(slow.started);
    EXPECT_FALSE(slow.finished);
    EXPECT_FALSE(slow.ok());
}

// A program that overruns is asked to end (SIGTERM) before it is killed, so it can clean up after itself:
// the packing tool removes its half-written skin file then.
TEST(ProcessRunner, OverrunningProgramIsAskedToEndFirst) {
    QTemporaryDir dir;
    const QString marker = dir.filePath("asked");
    tcSystemProcessRunner runner;
    const tsProcessResult slow = runner.run(
        "/bin/sh", {"-c", "trap 'echo asked > \"$0\"; exit 0' TERM; while :; do sleep 0.01; done", marker},
        QString(), 10000, 100);
    EXPECT_TRUE(slow.started);
    EXPECT_FALSE(slow.finished);
    EXPECT_FALSE(slow.ok());
    EXPECT_EQ(file_bytes(marker), QByteArray("asked\n"));
}

}  // namespace
