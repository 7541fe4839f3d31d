#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "core/base/text_printer.h"
#include "tests/support/pdf_print_runner.h"

namespace {

int pdf_page_count(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The first page as a person sees it: rendered in grey by poppler's pdftoppm at the resolution. A null image
// when it cannot be rendered.
QImage render_first_page(const QString& pdf, int dpi) {
    const QString base = pdf + QStringLiteral("-page");
    QProcess renderer;
    renderer.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                    QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                    QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    // A cap for a hung child, not a wait: a page renders well within a second.
    if (!renderer.waitForFinished(60000) || renderer.exitCode() != 0) return QImage();
    return QImage(base + QStringLiteral(".png"));
}

struct tsInkBand {
    int top, bottom;  // rows, inclusive
    int widest;       // the most inked pixels of one of its rows
};

// Runs of rows holding ink, top to bottom: text lines whose letters touch make one band.
std::vector<tsInkBand> ink_bands(const QImage& page) {
    std::vector<tsInkBand> bands;
    bool open = false;
    for (int y = 0; y < page.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 200;
        if (ink > 0 && !open) bands.push_back({y, y, 0});
        if (ink > 0) {
            bands.back().bottom = y;
            bands.back().widest = std::max(bands.back().widest, ink);
        }
        open = ink > 0;
    }
    return bands;
}

}  // namespace

TEST(TextPrinter, ExpandTabs) {
    const int stops[] = {10, 20};
    struct Case {
        const char* text;
        const int* stops;
        int count;
        const char* want;
    } cases[] = {
        {"p\tq\tr", stops, 2, "p         q         r"},
        {"\tx\ty", nullptr, 0, "x       y"},             // ordinal 0 stops at 0, ordinal 1 at 8
        {"abcdefghijkl\tz", stops, 2, "abcdefghijklz"},  // past its stop: adds nothing
        {"\t\t\tz", stops, 1, "                z"},      // 10, then 8 (passed), then 8 x 2 = 16
        {"plain", stops, 2, "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(tcTextPrinter::expand_tabs(c.text, c.stops, c.count).text()), c.want) << c.text;
}

TEST(TextPrinter, BreaksPagesWithHeaders) {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    tcPdfRunner runner(pdf);
    tcTextPrinter printer(&runner);
    ASSERT_EQ(printer.begin("KR770HD", "Preset List", nullptr), 0);
    const int L = printer.line_height();
    const int H = printer.page_height();
    ASSERT_GT(L, 0);
    EXPECT_EQ(printer.top_margin(), 3 * L);
    EXPECT_EQ(printer.y(), 5 * L);
    int fit = 0;
    for (int y = 5 * L; y + 3 * L < H; y += L) ++fit;
    ASSERT_GT(fit, 5);
    for (int i = 0; i < fit; ++i) printer.print_line(tcString().format("line %d", i));
    EXPECT_EQ(printer.page(), 1);
    printer.print_tabbed("next\tpage", nullptr, 0);
    EXPECT_EQ(printer.page(), 2);
    EXPECT_EQ(printer.y(), 6 * L);
    printer.end();
    EXPECT_FALSE(printer.printing());
    EXPECT_EQ(pdf_page_count(pdf), 2);
}

TEST(TextPrinter, CancelledDialogPrintsNothing) {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("none.pdf"));
    tcPdfRunner runner(pdf, false);
    tcTextPrinter printer(&runner);
    EXPECT_EQ(printer.begin("KR770HD", "Preset List", nullptr), -1);
    EXPECT_FALSE(printer.printing());
    printer.print_line("lost");
    printer.end();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(TextPrinter, PrinterThatCannotStartIsAFailure) {
    tcPdfRunner runner(QStringLiteral("/nonexistent-folder/for/sure/report.pdf"));
    tcTextPrinter printer(&runner);
    EXPECT_EQ(printer.begin("KR770HD", "Preset List", nullptr), -1);
    EXPECT_FALSE(printer.printing());
    printer.print_line("ignored");
}

TEST(TextPrinter, LinesTheHeaderAndItsRuleStandApartOnThePage) {
    // Each line reaches as high and as deep as the font's letters go, so two lines closer than the font's
    // height show as one band of ink; so does a rule through the header or the first line. The printer
    // as the program makes it, and one a driver set to 300 dots per inch.
    const int LINES = 6;
    for (const int resolution : {0, 300}) {
        SCOPED_TRACE("printer resolution " + std::to_string(resolution));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        tcPdfRunner runner(pdf);
        runner.resolution = resolution;
        tcTextPrinter printer(&runner);
        ASSERT_EQ(printer.begin("Pellmaston KR770HD", "Differences", nullptr), 0);
        for (int i = 0; i < LINES; ++i) printer.print_line(tcString().format("** Bypass[%d] |Mgjpqy_()", i));
        printer.end();

        const QImage page = render_first_page(pdf, 300);
        ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) renders the page";
        const std::vector<tsInkBand> bands = ink_bands(page);
        ASSERT_EQ(bands.size(), size_t(2 + LINES)) << "the header, its rule and every line apart";
        // The rule: a thin band across the page between the header and the first line.
        EXPECT_LE(bands[1].bottom - bands[1].top, 4);
        EXPECT_GT(bands[1].widest, page.width() / 2);
        for (size_t i = 2; i < bands.size(); ++i) EXPECT_LT(bands[i].widest, bands[1].widest) << "line " << i;
    }
}
