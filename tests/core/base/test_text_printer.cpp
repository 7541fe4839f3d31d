#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/base/text_printer.h"
#include "tests/support/pdf_print_runner.h"

namespace {

int pdf_page_count(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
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
