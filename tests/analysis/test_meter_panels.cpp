// The VU and gain-reduction panels: where their bars lie, which block byte each bar shows, the corner
// caption of the chain, a constant number of bars however often the panel is resized, and the settings
// dialog with its LED count check.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>

#include "analysis/bar_widget.h"
#include "analysis/meters_gr.h"
#include "analysis/meters_vu.h"
#include "tests/analysis/meters_fixture.h"
#include "tests/support/text_recorder.h"
#include "tests/support/ui_fakes.h"

namespace {

// The panel shown at the size, so its bars are laid out for it.
template <class Panel>
void show_at(Panel& panel, int w, int h) {
    // Qt holds back the resize event of a hidden widget until it is shown, so the bars' geometry
    // can be relied on only after show() and a pass of the event loop. The geometry tests go
    // through here before they read positions.
    panel.resize(w, h);
    panel.show();
    QCoreApplication::processEvents();
}

// Only the panel's own children are searched. A bar left over from an earlier layout counts for as
// long as it stays a child of the panel, which is how the resize test would notice duplicates.
int direct_bars(const QWidget& panel) {
    return static_cast<int>(panel.findChildren<tcBarWidget*>(Qt::FindDirectChildrenOnly).size());
}

// The expected columns are 50 + k * u, cut to whole pixels, with k = 0, 5, 22, 27, 122, 127 and
// 131 for the seven bars checked by position, and a bar is 2u wide. At 800 px the KLVO bar starts
// at 50 + 22 * 5.263 = 165.8, so 165, and the width 10.526 becomes 10. The last bar starts at 131u
// and is 2u wide, which makes up the 133 units.
TEST(MeterPanels, GainReductionBarsLieOnTheirUnitGrid) {
    // u = (w' - 100) / 133 with w' = max(w, 499); bar length h' - 70 with h' = max(h, 150).
    const struct {
        int w, h;
        int bar_w, length;
        int sst, band0, klvo, third0, final_x, mpx, bs412;
    } rows[] = {
        {800, 240, 10, 170, 50, 76, 165, 192, 692, 718, 739},  // u = 5.263
        {499, 150, 6, 80, 50, 65, 116, 131, 416, 431, 443},    // u = 3 exactly
        {300, 100, 6, 80, 50, 65, 116, 131, 416, 431, 443},    // narrower and lower: as 499 x 150
    };
    for (const auto& row : rows) {
        tcMetersGR gr(tsMetersContext(), 0, nullptr);
        show_at(gr, row.w, row.h);
        ASSERT_EQ(direct_bars(gr), GR_BAR_COUNT);
        const int xs[] = {row.sst, row.band0, row.klvo, row.third0, row.final_x, row.mpx, row.bs412};
        const int bars[] = {GR_BAR_SST,   GR_BAR_BAND, GR_BAR_KLVO, GR_BAR_THIRD,
                            GR_BAR_FINAL, GR_BAR_MPX,  GR_BAR_BS412};
        // Seven bars are enough to pin each group's start. The loop below covers the rest by size,
        // type and order only, so a wrong step inside the bands or the thirds shows up there only
        // if bars touch or swap.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(gr.bar(bars[i])->x(), xs[i]) << row.w << " bar " << bars[i];
        int last_right = 0;
        for (int i = 0; i < GR_BAR_COUNT; ++i) {
            const tcBarWidget* b = gr.bar(i);
            EXPECT_EQ(b->geometry(), QRect(b->x(), 60, row.bar_w, row.length)) << row.w << " bar " << i;
            EXPECT_FALSE(b->horizontal());
            EXPECT_EQ(b->type(), i < GR_BAR_KLVO ? BAR_GR30 : BAR_GR15) << i;
            EXPECT_GT(b->x(), last_right) << "bars in order, apart: " << i;
            // The last column the bar covers, counted inclusively. The next bar must start beyond
            // it. For the final bar at 800 px this gives 739 + 10 - 1 = 748 against the 749
            // expected below, and cutting to whole pixels is why that check allows a difference of
            // 1.
            last_right = b->x() + b->width() - 1;
        }
        // The last bar ends 50 px from the laid-out width's right edge.
        EXPECT_NEAR(last_right, std::max(row.w, 499) - 51, 1) << row.w;
    }
}

// Bars start at x = 100 and are w' - 120 long, with w' at least 520. The rows fit u = (h' - 60) /
// 26, with h' at least 164: a bar is 2u thick and the tops lie at 20 + k * u for k = 0, 3, 7, 10,
// 14, 17, 21 and 24. At 240 px high, u is 6.92 and the third bar starts at 20 + 48.46, cut to 68.
TEST(MeterPanels, VuBarsLieOnTheirUnitGrid) {
    const struct {
        int w, h;
        int length, thickness;
        int y[VU_BAR_COUNT];
    } rows[] = {
        {800, 240, 680, 13, {20, 40, 68, 89, 116, 137, 165, 186}},  // u = 6.92
        {400, 100, 400, 8, {20, 32, 48, 60, 76, 88, 104, 116}},     // as 520 x 164: u = 4
    };
    for (const auto& row : rows) {
        tcMetersVU vu(tsMetersContext(), nullptr);
        show_at(vu, row.w, row.h);
        ASSERT_EQ(direct_bars(vu), VU_BAR_COUNT);
        for (int i = 0; i < VU_BAR_COUNT; ++i) {
            const tcBarWidget* b = vu.bar(i);
            EXPECT_EQ(b->geometry(), QRect(100, row.y[i], row.length, row.thickness))
                << row.w << " bar " << i;
            EXPECT_TRUE(b->horizontal());
            EXPECT_EQ(b->type(), BAR_VU40);
        }
    }
    // The -40 dB scale line falls on the bars' first column, 0 dB on their last.
    tcMetersVU vu(tsMetersContext(), nullptr);
    show_at(vu, 800, 240);
    // position_of_db counts lit pixels from 1, so column 99 is the origin: -40 dB gives 1 and
    // lands on 100, while 0 dB gives 680 and lands on 779, the last column of a bar that is 680 px
    // long from 100.
    EXPECT_EQ(99 + vu.bar(0)->position_of_db(-40), 100);
    EXPECT_EQ(99 + vu.bar(0)->position_of_db(0), 779);
}

TEST(MeterPanels, VuCaptionsStayInTheirColumnsAndApartInTheFontTheyAreDrawnIn) {
    // Channel captions stand right-aligned in x 70 to 94 beside their bars, group captions right-aligned in
    // x 0 to 69 over their pairs. A caption wider or taller than its place runs into its neighbour ("TX1"
    // into "FM Analog", "L" into "R") or is cut ("TX1" read "IX1"), whatever font the desktop gives the
    // panel.
    const char* const captions[] = {"Input", "FM Analog", "FM Digital", "HD", "L", "R", "TX1", "TX2"};
    const QSize sizes[] = {{800, 240}, {520, 164}, {1200, 400}};
    const int point_sizes[] = {0, 11, 14};  // 0: the application's font
    for (const QSize size : sizes) {
        for (const int points : point_sizes) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " at " +
                         std::to_string(points) + " pt");
            tcMetersVU vu(tsMetersContext(), nullptr);
            if (points > 0) {
                QFont font = vu.font();
                font.setPointSize(points);
                vu.setFont(font);
            }
            show_at(vu, size.width(), size.height());
            tcTextRecorder recorder(size);
            QPainter painter(&recorder);
            // A painter that starts on another device than the panel does not take over the
            // panel's font. Without this line the captions would be measured in a default font and
            // the point sizes above would change nothing.
            painter.setFont(vu.font());  // what a painter on the panel starts with
            vu.paint_panel(painter, QRect(QPoint(), size));
            painter.end();

            std::vector<tsDrawnText> drawn;
            for (const char* caption : captions) {
                // Each name is looked up once but may be drawn several times, as "L" and "R" are
                // for more than one pair, so all matches are collected.
                const std::vector<tsDrawnText> some = recorder.named(QLatin1String(caption));
                drawn.insert(drawn.end(), some.begin(), some.end());
            }
            // Four group captions and one channel caption for each of the eight bars make twelve.
            // This has to stop the test, because the loops below would pass without checking
            // anything if captions were not drawn or not found.
            ASSERT_EQ(drawn.size(), size_t(VU_PAIR_COUNT + VU_BAR_COUNT));
            auto describe = [](const tsDrawnText& t) {
                return t.text.toStdString() + " at " + std::to_string(t.box.x()) + "," +
                       std::to_string(t.box.y()) + " " + std::to_string(t.box.width()) + "x" +
                       std::to_string(t.box.height());
            };
            for (const tsDrawnText& t : drawn) {
                EXPECT_FALSE(t.cut()) << describe(t) << " cut to " << t.clip.height() << " px high";
                // Channel captions are told apart by length: "L", "R", "TX1" and "TX2" have at
                // most three characters. "HD" is as short but names a group, hence the exception.
                // A new short group caption would need one too.
                const bool channel = t.text.size() <= 3 && t.text != QLatin1String("HD");
                EXPECT_GE(t.box.left(), channel ? 70.0 : 0.0) << describe(t);
                // The limits are edges, not columns: 95 closes column 94 and 70 closes column 69.
                EXPECT_LE(t.box.right(), channel ? 95.0 : 70.0) << describe(t);
                EXPECT_GE(t.box.top(), 0.0) << describe(t);
            }
            // Each pair is compared once, so a clash between a group caption and a channel caption
            // is found as well as one between two rows.
            for (size_t i = 0; i < drawn.size(); ++i)
                for (size_t j = i + 1; j < drawn.size(); ++j)
                    EXPECT_FALSE(drawn[i].box.intersects(drawn[j].box))
                        << describe(drawn[i]) << " and " << describe(drawn[j]);
        }
    }
}

// The bytes are numbered so that a value names its source, and 200 + 45 = 245 still fits in a
// byte. The panels are never shown here, so set_levels must work on bars that have not been laid
// out on screen.
TEST(MeterPanels, EachBarShowsItsBlockBytes) {
    GR_METER_BLOCK gr_block;
    for (int i = 0; i < GR_METER_BLOCK_SIZE; ++i) gr_block.bytes[i] = static_cast<uint8_t>(200 + i);
    tcMetersGR gr(tsMetersContext(), 0, nullptr);
    gr.set_levels(gr_block);
    // Bar -> (level byte, peak byte or -1 for "no peak").
    for (int bar = 0; bar < GR_BAR_COUNT; ++bar) {
        // A bar without a peak byte is expected to hold 255, which on a gain-reduction bar means
        // no reduction and therefore draws no marker.
        int level, peak = 255;
        if (bar == GR_BAR_SST) {
            level = 200;
        } else if (bar < GR_BAR_KLVO) {
            level = 200 + bar;
            // The five band peaks follow the five band levels in the block: bar 1 shows byte 1 as
            // its level, 201, and byte 6 as its peak, 206.
            peak = 200 + bar + 5;
        } else {
            level = 200 + 11 + (bar - GR_BAR_KLVO);  // KLVO is block byte 11, BS412 byte 45
        }
        EXPECT_EQ(gr.bar(bar)->level(), level) << bar;
        EXPECT_EQ(gr.bar(bar)->peak(), peak) << bar;
    }
    EXPECT_EQ(gr.bar(GR_BAR_BS412)->level(), 245);

    VU_METER_BLOCK vu_block;
    for (int i = 0; i < VU_METER_BLOCK_SIZE; ++i) vu_block.bytes[i] = static_cast<uint8_t>(100 + i);
    tcMetersVU vu(tsMetersContext(), nullptr);
    vu.set_levels(vu_block);
    for (int bar = 0; bar < VU_BAR_COUNT; ++bar) {
        EXPECT_EQ(vu.bar(bar)->level(), 100 + bar) << bar;
        EXPECT_EQ(vu.bar(bar)->peak(), 108 + bar) << bar;
    }
}

// Pixels of the caption colour in the corner where the chain is named.
int corner_caption_pixels(tcMetersGR& gr) {
    // The area counted is 50 by 20 px, two pixels in from the top and right edges. At a width of
    // 800 it starts at x = 748, the same rectangle the test below copies out.
    const QImage image = grab_image(gr);
    int n = 0;
    for (int y = 2; y <= 21; ++y)
        for (int x = gr.width() - 52; x <= gr.width() - 3; ++x)
            n += pixel(image, x, y) == METERS_CAPTION_COLOUR;
    return n;
}

TEST(MeterPanels, TheCornerNamesTheChainTheGainReductionPanelShows) {
    tcMetersGR gr(tsMetersContext(), 1, nullptr);
    show_at(gr, 800, 240);
    EXPECT_EQ(gr.chain(), 1);
    const QImage hd = grab_image(gr);
    EXPECT_GT(corner_caption_pixels(gr), 10);
    gr.set_chain(0);
    EXPECT_GT(corner_caption_pixels(gr), 10);
    const QImage fm = grab_image(gr);
    // Counting pixels only shows that some caption is there. Comparing the two pictures shows that
    // the caption really changes with the chain.
    EXPECT_NE(hd.copy(748, 2, 50, 20), fm.copy(748, 2, 50, 20));
    gr.set_chain(7);  // no chain: the FM caption
    EXPECT_EQ(grab_image(gr).copy(748, 2, 50, 20), fm.copy(748, 2, 50, 20));
}

TEST(MeterPanels, ResizingWhileRecordsFlowKeepsExactlyOneSetOfBars) {
    tcMetersGR gr(tsMetersContext(), 0, nullptr);
    tcMetersVU vu(tsMetersContext(), nullptr);
    show_at(gr, 800, 240);
    show_at(vu, 800, 240);
    // All children are counted, not just bars, and only after the first layout, so any helper
    // object a resize leaves behind is noticed too.
    const int gr_children = static_cast<int>(gr.children().size());
    const int vu_children = static_cast<int>(vu.children().size());
    const std::vector<METER_DATAGRAM> records = sim_records(200);
    for (int i = 0; i < 10000; ++i) {
        hand_over(vu, gr, records[static_cast<size_t>(i) % records.size()]);
        if (i % 100 == 99) {
            // The hundred sizes start at 450 x 130, below the 499 x 150 the gain-reduction panel
            // lays out at least, and grow by 7 and 3 px a step. The remainders keep the width
            // under 1050 and the height under 330, so the sizes drop back to small ones before the
            // end.
            const int w = 450 + (i / 100) * 7 % 600, h = 130 + (i / 100) * 3 % 200;
            gr.resize(w, h);
            vu.resize(w, h);
            QCoreApplication::processEvents();
            ASSERT_EQ(direct_bars(gr), GR_BAR_COUNT) << "after resize " << i / 100;
            ASSERT_EQ(direct_bars(vu), VU_BAR_COUNT) << "after resize " << i / 100;
            ASSERT_EQ(static_cast<int>(gr.children().size()), gr_children);
            ASSERT_EQ(static_cast<int>(vu.children().size()), vu_children);
        } else if (i % 10 == 0) {
            QCoreApplication::processEvents();
        }
    }
    // New bars start from nothing shown and take the next block.
    EXPECT_EQ(gr.bar(GR_BAR_SST)->level(), 255);
    // The last pass, i = 9999, ends with a resize and hands over no record after it, so the bars
    // still hold their starting values: 255 for gain reduction and 0 for VU, each of which lights
    // nothing.
    EXPECT_EQ(vu.bar(0)->level(), 0);
}

TEST(MeterPanels, PanelsFedBySimulatedRecordsAreDrawnWhole) {
    tcMetersGR gr(tsMetersContext(), 0, nullptr);
    tcMetersVU vu(tsMetersContext(), nullptr);
    show_at(gr, 800, 240);
    show_at(vu, 800, 240);
    const std::vector<METER_DATAGRAM> records = sim_records(80);
    for (const METER_DATAGRAM& r : records) hand_over(vu, gr, r);
    for (QWidget* panel : {static_cast<QWidget*>(&gr), static_cast<QWidget*>(&vu)}) {
        const QImage image = grab_image(*panel);
        int untouched = 0;
        // One pixel left in the UNTOUCHED colour fails the test, so each panel has to paint its
        // whole area, background and margins included.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) untouched += pixel(image, x, y) == UNTOUCHED;
        EXPECT_EQ(untouched, 0);
    }
    keep_png(grab_image(gr), "meters_gr_800x240");
    keep_png(grab_image(vu), "meters_vu_800x240");
    gr.set_chain(1);
    hand_over(vu, gr, sim_records(1, tcSimMeterPattern::STATIC)[0]);
    keep_png(grab_image(gr), "meters_gr_static_hd");
    keep_png(grab_image(vu), "meters_vu_static");
}

// ---------------------------------------------------------------------------------------------------------
// Settings dialog

// Fills the dialog's LED count, presses OK and answers what the dialog ended with.
tcScriptedDialogs::tsStep enter_leds(const QString& text, const QString& fg = QString()) {
    // The texts are captured by value because the step runs later, inside configure(), when the
    // arguments of this function are gone. An empty fg leaves the gradient field as the dialog
    // filled it.
    return [text, fg](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("edit_numleds"))->setText(text);
        if (!fg.isEmpty()) d->findChild<QLineEdit*>(QStringLiteral("edit_fg_gradient"))->setText(fg);
        d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return d->result();
    };
}

// Each row gets fresh files, so an empty store proves that a refused count wrote nothing. That
// also separates "0" from the refused texts: both leave led_count() at 0, but only the accepted
// one stores a value. Blanks around a number are allowed, an empty text is not.
TEST(MeterPanels, TheDialogTakesLedCountsFromZeroToTwoHundredOnly) {
    const struct {
        const char* text;
        bool accepted;
        int leds;
    } rows[] = {{"-1", false, 0},  {"201", false, 0}, {"200", true, 200}, {"0", true, 0},
                {"abc", false, 0}, {"", false, 0},    {" 12 ", true, 12}};
    for (const auto& row : rows) {
        tcAnalysisFiles files;
        tcScriptedDialogs dialogs;
        tcRecordingBoxes boxes;
        tcMetersGR gr({&files.cfg(), &dialogs, &boxes}, 0, nullptr);
        dialogs.steps.push_back(enter_leds(QLatin1String(row.text)));
        gr.configure();
        // Exactly one title means the dialog is not opened again after a refused count.
        ASSERT_EQ(dialogs.shown, std::vector<QString>{QStringLiteral("Gain Reduction Meter Settings")});
        EXPECT_EQ(boxes.boxes.size(), row.accepted ? 0u : 1u) << row.text;
        if (!row.accepted) {
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
            EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Invalid Number of LEDs (0 to 200)"));
            EXPECT_TRUE(files.cfg().values().isEmpty()) << row.text;
        } else {
            EXPECT_EQ(files.cfg().values().value(QStringLiteral("GRMETERS:numleds")),
                      QString::number(row.leds));
        }
        EXPECT_EQ(gr.led_count(), row.leds) << row.text;
    }
}

TEST(MeterPanels, AnAcceptedDialogIsStoredAndRedrawsEveryBarACancelledOneChangesNothing) {
    tcAnalysisFiles files;
    tcScriptedDialogs dialogs;
    tcRecordingBoxes boxes;
    {
        tcMetersVU vu({&files.cfg(), &dialogs, &boxes}, nullptr);
        // Cancelled: neither the panel nor the file changes.
        dialogs.steps.push_back([](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("edit_numleds"))->setText(QStringLiteral("40"));
            d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
            return d->result();
        });
        vu.configure();
        EXPECT_EQ(vu.led_count(), 0);
        // This also shows that building a panel does not write its defaults to the file.
        EXPECT_TRUE(files.cfg().values().isEmpty());

        // Both stops have the same colour, so the lit picture is one flat colour and its pixels
        // can be compared exactly with LIT.
        dialogs.steps.push_back(enter_leds(QStringLiteral("40"), QStringLiteral("0,FF0000;1,FF0000")));
        vu.configure();
        EXPECT_EQ(dialogs.shown.back(), QStringLiteral("VU Meter Settings"));
        EXPECT_EQ(vu.led_count(), 40);
        EXPECT_EQ(files.cfg().values().value(QStringLiteral("VUMETERS:numleds")), QStringLiteral("40"));
        EXPECT_EQ(files.cfg().values().value(QStringLiteral("VUMETERS:fg_gradient")),
                  QStringLiteral("0,FF0000;1,FF0000"));
        // The background was not edited, yet it is stored as well: accepting the dialog writes all
        // three settings.
        EXPECT_TRUE(files.cfg().values().contains(QStringLiteral("VUMETERS:bg_gradient")));
        for (int i = 0; i < VU_BAR_COUNT; ++i) {
            EXPECT_EQ(vu.bar(i)->led_count(), 40);
            // 680 / 40 = 17 px apart: the first separator at 17.
            EXPECT_EQ(pixel(vu.bar(i)->lit_picture(), 17, 2), BAR_LED_LINE_COLOUR) << i;
            EXPECT_EQ(pixel(vu.bar(i)->lit_picture(), 16, 2), LIT) << i;
        }
        // "Defaults" puts the default texts and continuous bars in the form.
        dialogs.steps.push_back([](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("defButton"))->click();
            EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("edit_numleds"))->text(), QStringLiteral("0"));
            EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("edit_fg_gradient"))->text(),
                      QLatin1String(METERS_DEFAULT_FG_GRADIENT));
            EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("edit_bg_gradient"))->text(),
                      QLatin1String(METERS_DEFAULT_BG_GRADIENT));
            // The step ends as rejected, so the defaults appear in the form only. The 40 LEDs and
            // the red gradient read back below depend on this.
            return int(QDialog::Rejected);
        });
        vu.configure();
    }
    // A new panel reads what was stored.
    files.reopen();
    // The first panel is gone by now, so these values can only come from the file. This panel is
    // never configured and gets neither dialogs nor boxes.
    tcMetersVU again({&files.cfg(), nullptr, nullptr}, nullptr);
    EXPECT_EQ(again.led_count(), 40);
    EXPECT_EQ(again.fg_gradient(), QStringLiteral("0,FF0000;1,FF0000"));
    EXPECT_EQ(again.bg_gradient(), QLatin1String(METERS_DEFAULT_BG_GRADIENT));
}

// A value out of range is not moved to the nearest limit: 201 reads as 0, not 200. The value is
// written before the panel is built, because the constructor is what reads it.
TEST(MeterPanels, AStoredLedCountOutsideItsRangeIsReadAsContinuous) {
    for (int stored : {-3, 201, 100000}) {
        tcAnalysisFiles files;
        files.cfg().write_int("GRMETERS", "numleds", stored);
        tcMetersGR gr({&files.cfg(), nullptr, nullptr}, 0, nullptr);
        EXPECT_EQ(gr.led_count(), 0) << stored;
    }
}

}  // namespace
