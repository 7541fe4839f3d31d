// The five view settings dialogs, run through each view's setup with the form filled by the test: title,
// size and parent, the checks in their fixed order with the first failure in a box titled "Error", a retry
// after a failure, "Defaults" changing only the form, and keys written only when the dialog is accepted.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_fft.h"
#include "analysis/analysis_lclip.h"
#include "analysis/analysis_spectral_dyn.h"
#include "analysis/analysis_surfplot.h"
#include "analysis/gradient.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/ui_fakes.h"

namespace {

const QString DB_TOP_MESSAGE = QStringLiteral("Invalid dbFS Top (0 to -30)");
// One message stands for two failures: a range outside 12 to 50, and a bottom, top minus range,
// below -50.
const QString DB_RANGE_MESSAGE =
    QStringLiteral("Invalid db Range (12 to 50) \nand top - range must be greater than -50");

// Finds a form field by its object name. A miss is reported with that name through EXPECT, because
// gtest's ASSERT macros cannot be used in a function that returns a value; null is then returned.
QLineEdit* edit(QDialog* d, const char* name) {
    QLineEdit* e = d->findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_NE(e, nullptr) << name;
    return e;
}

QCheckBox* check(QDialog* d, const char* name) {
    QCheckBox* c = d->findChild<QCheckBox*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The five views with a dialog, their files, the seams and the pane standing in as parent.
class tcSetupBench {
  public:
    // The context gets the addresses of this bench's members and a lambda that captures this, so
    // the bench has to stay where it was built. The files are new and empty for each bench, which
    // lets a test read any key it finds as written by its own dialog.
    explicit tcSetupBench(int kind) {
        tsAnalysisContext c = m_files.context();
        c.dialogs = &dialogs;
        c.boxes = &boxes;
        c.parent = &parent;
        c.repaint = [this] { ++repaints; };
        switch (kind) {
            case ANALYSIS_KIND_FFT:
                view = std::make_unique<tcAnalysisFFT>(c);
                break;
            case ANALYSIS_KIND_LCLIP:
                view = std::make_unique<tcAnalysisLClip>(c);
                break;
            case ANALYSIS_KIND_EFIELD:
                view = std::make_unique<tcAnalysisEField>(c);
                break;
            case ANALYSIS_KIND_SPECDYN:
                view = std::make_unique<tcAnalysisSpecDyn>(c);
                break;
            // ANALYSIS_KIND_SURFPLOT arrives here, as would any kind without a case of its own.
            default:
                view = std::make_unique<tcAnalysisSurfPlot>(c);
                break;
        }
    }

    // Runs the view's setup; the step fills the form and answers.
    void run(tcScriptedDialogs::tsStep step) {
        // The step is queued before setup() because the dialog opens and ends within that call,
        // and the step is what answers it. When run() returns, the outcome can be checked.
        dialogs.steps.push_back(std::move(step));
        view->setup();
    }
    // Keys are named "group:key", for example EFIELDPLOT:lopkhld.
    QMap<QString, QString> keys() { return m_files.cfg().values(); }

    tcScriptedDialogs dialogs;
    tcRecordingBoxes boxes;
    QWidget parent;
    std::unique_ptr<tcAnalysisView> view;
    // Counts calls of the context's repaint: the tests expect one for an accepted dialog and none
    // for a rejected one.
    int repaints = 0;

  private:
    tcAnalysisFiles m_files;
};

// Presses OK and answers as the dialog ended.
int press_ok(QDialog* d) {
    // click() runs the button's handlers before it returns, so result() already tells how the
    // checks went: Accepted if they passed, something else if one failed and the form is still
    // open.
    d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    return d->result();
}

// The kinds that the looping tests run through; each has to lead to its own view in the
// constructor of tcSetupBench.
const int DIALOG_KINDS[] = {ANALYSIS_KIND_FFT, ANALYSIS_KIND_LCLIP, ANALYSIS_KIND_EFIELD,
                            ANALYSIS_KIND_SPECDYN, ANALYSIS_KIND_SURFPLOT};

TEST(AnalysisDialogs, EachViewOpensItsOwnDialogOverThePane) {
    struct tsCase {
        int kind;
        const char* title;
        QSize size;
    };
    const tsCase cases[] = {
        {ANALYSIS_KIND_FFT, "FFT Settings", {478, 159}},
        {ANALYSIS_KIND_LCLIP, "Lumena Clip Settings", {478, 133}},
        {ANALYSIS_KIND_EFIELD, "E vs F Settings", {508, 133}},
        {ANALYSIS_KIND_SPECDYN, "Spectral Dynamic Range Settings", {508, 133}},
        {ANALYSIS_KIND_SURFPLOT, "3D Surface Plot Settings", {476, 159}},
    };
    for (const tsCase& c : cases) {
        tcSetupBench bench(c.kind);
        // The expectations about the dialog sit inside the step, since that is when it is open and
        // d can be used.
        bench.run([&](QDialog* d) {
            EXPECT_EQ(d->parentWidget(), &bench.parent);
            EXPECT_EQ(d->size(), c.size) << c.title;
            EXPECT_FALSE(d->windowFlags() & Qt::WindowContextHelpButtonHint);
            // Ends the exchange without OK, so that the checks below can show that nothing is
            // stored or repainted.
            return int(QDialog::Rejected);
        });
        // ASSERT and not EXPECT, because the next line reads shown[0].
        ASSERT_EQ(bench.dialogs.shown.size(), 1u);
        EXPECT_EQ(bench.dialogs.shown[0], QLatin1String(c.title));
        EXPECT_TRUE(bench.keys().isEmpty()) << "a rejected dialog stores nothing";
        EXPECT_EQ(bench.repaints, 0);
    }
}

// Runs the 12 cases against the five kinds, 60 exchanges in all, each on a fresh bench so that no
// stored value or box carries over.
TEST(AnalysisDialogs, TheDbWindowIsCheckedTheSameWayInEveryDialog) {
    struct tsCase {
        const char* top;
        const char* range;
        const QString* message;  // null: accepted
    };
    // The cases sit on the edges of the rules. -12 - 38 and -30 - 20 both give -50 and pass; -13 -
    // 38 and -30 - 21 give -51 and fail although each number is within its own range. With 1 and
    // 99 both fields are wrong, and the single box must name the top. An empty range reads as 0,
    // which is below 12.
    const tsCase cases[] = {
        {"-12", "38", nullptr},  // the bottom exactly at -50 passes
        {"-13", "38", &DB_RANGE_MESSAGE},
        {"5", "38", &DB_TOP_MESSAGE},
        {"1", "99", &DB_TOP_MESSAGE},  // the top is checked first
        {"0", "12", nullptr},
        {"-30", "20", nullptr},
        {"-31", "12", &DB_TOP_MESSAGE},
        {"-12", "11", &DB_RANGE_MESSAGE},
        {"-12", "51", &DB_RANGE_MESSAGE},
        {"-30", "21", &DB_RANGE_MESSAGE},
        {"abc", "38", nullptr},  // not a number reads as 0
        {"-12", "", &DB_RANGE_MESSAGE},
    };
    for (int kind : DIALOG_KINDS) {
        for (const tsCase& c : cases) {
            tcSetupBench bench(kind);
            // Read before the exchange, since a refused form must leave the view's top as it was.
            const float top_before = bench.view->db_top();
            bench.run([&](QDialog* d) {
                edit(d, "edit_top")->setText(QLatin1String(c.top));
                edit(d, "edit_range")->setText(QLatin1String(c.range));
                return press_ok(d);
            });
            const std::string where = std::string(bench.view->group()) + " " + c.top + " / " + c.range;
            if (c.message) {
                // Exactly one box: the checks stop at the first failure. ASSERT guards the
                // boxes[0] reads that follow.
                ASSERT_EQ(bench.boxes.boxes.size(), 1u) << where;
                EXPECT_EQ(bench.boxes.boxes[0].title, QStringLiteral("Error")) << where;
                EXPECT_EQ(bench.boxes.boxes[0].text, *c.message) << where;
                EXPECT_EQ(bench.boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
                EXPECT_TRUE(bench.keys().isEmpty()) << where;
                EXPECT_EQ(bench.view->db_top(), top_before) << where;
            } else {
                EXPECT_TRUE(bench.boxes.boxes.empty()) << where;
                const QString group = QLatin1String(bench.view->group());
                // The stored text is the number that was read, not what was typed: "abc" is
                // expected to be stored as "0".
                EXPECT_EQ(bench.keys().value(group + QStringLiteral(":db_top")),
                          QString::number(QString::fromLatin1(c.top).toInt()))
                    << where;
                EXPECT_EQ(bench.view->db_top(), float(QString::fromLatin1(c.top).toInt())) << where;
                // The bottom follows from the other two: top -12 with range 38 gives -50.
                EXPECT_EQ(bench.view->db_bottom(), bench.view->db_top() - bench.view->db_range()) << where;
                EXPECT_EQ(bench.repaints, 1) << where;
            }
        }
    }
}

// Shows the order of the checks by making two fields wrong at once. If the dB check ran first, the
// box would carry the message about the top and not the one about the field under test.
TEST(AnalysisDialogs, TheirOwnChecksComeFirst) {
    struct tsCase {
        int kind;
        const char* field;
        const char* text;
        const char* message;
    };
    // Every case also has an invalid dB top, which would fail later.
    const tsCase cases[] = {
        {ANALYSIS_KIND_FFT, "edit_space", "11", "Invalid Spacing (0 to 10)"},
        {ANALYSIS_KIND_FFT, "edit_space", "-1", "Invalid Spacing (0 to 10)"},
        {ANALYSIS_KIND_SURFPLOT, "edit_xshift", "0", "Invalid X Shift (1 to 5)"},
        {ANALYSIS_KIND_SURFPLOT, "edit_xshift", "6", "Invalid X Shift (1 to 5)"},
        {ANALYSIS_KIND_SURFPLOT, "edit_yshift", "0", "Invalid Y Shift (1 to 5)"},
        {ANALYSIS_KIND_SURFPLOT, "edit_yshift", "x", "Invalid Y Shift (1 to 5)"},
    };
    for (const tsCase& c : cases) {
        tcSetupBench bench(c.kind);
        bench.run([&](QDialog* d) {
            edit(d, c.field)->setText(QLatin1String(c.text));
            // 5 lies above the allowed 0 to -30, so this field would fail in any of the dialogs.
            edit(d, "edit_top")->setText(QStringLiteral("5"));
            return press_ok(d);
        });
        // A single box shows that the dialog stopped at its own check and did not go on to report
        // the top as well.
        ASSERT_EQ(bench.boxes.boxes.size(), 1u) << c.field << " " << c.text;
        EXPECT_EQ(bench.boxes.boxes[0].text, QLatin1String(c.message));
        EXPECT_TRUE(bench.keys().isEmpty());
    }
    // Inside their ranges the same fields pass on to the dB checks and are stored.
    tcSetupBench fft(ANALYSIS_KIND_FFT);
    fft.run([](QDialog* d) {
        // 10 is the upper end of the spacing range and must be accepted, while 11 fails above.
        edit(d, "edit_space")->setText(QStringLiteral("10"));
        return press_ok(d);
    });
    // The cast fits because the bench builds a tcAnalysisFFT for this kind; the two casts below
    // rest on the same pairing.
    EXPECT_EQ(static_cast<tcAnalysisFFT&>(*fft.view).spacing(), 10);
    tcSetupBench surf(ANALYSIS_KIND_SURFPLOT);
    surf.run([](QDialog* d) {
        // 1 and 5 are the two ends of the shift range, so one exchange shows that both ends are
        // allowed.
        edit(d, "edit_xshift")->setText(QStringLiteral("1"));
        edit(d, "edit_yshift")->setText(QStringLiteral("5"));
        return press_ok(d);
    });
    EXPECT_EQ(static_cast<tcAnalysisSurfPlot&>(*surf.view).x_shift(), 1);
    EXPECT_EQ(static_cast<tcAnalysisSurfPlot&>(*surf.view).y_shift(), 5);
}

// Makes both tries inside one step, so the second works on the same open dialog and not on a new
// one filled from the view.
TEST(AnalysisDialogs, AFailedOkLeavesTheFormForAnotherTry) {
    for (int kind : DIALOG_KINDS) {
        tcSetupBench bench(kind);
        bench.run([&](QDialog* d) {
            // -40 is below the lowest top of -30, so the first OK has to fail.
            edit(d, "edit_top")->setText(QStringLiteral("-40"));
            EXPECT_NE(press_ok(d), int(QDialog::Accepted));
            EXPECT_EQ(edit(d, "edit_top")->text(), QStringLiteral("-40")) << "the form is as it was";
            // Only the top is corrected. With the default ranges of 38, or 12 in the LCLIP view,
            // the bottom comes to -48 or -22, which passes.
            edit(d, "edit_top")->setText(QStringLiteral("-10"));
            return press_ok(d);
        });
        // The one box comes from the first try; the second must not add another.
        EXPECT_EQ(bench.boxes.boxes.size(), 1u);
        EXPECT_EQ(bench.view->db_top(), -10.0f) << bench.view->group();
    }
}

// Uses two exchanges for each view. The first stores values that differ from the defaults; the
// second checks that the form shows them, presses Defaults, checks the form again and cancels. The
// stored keys and the view must come out as the first exchange left them.
TEST(AnalysisDialogs, DefaultsFillTheFormOnlyAndTheFormStartsFromTheView) {
    struct tsCase {
        int kind;
        std::vector<std::pair<const char*, const char*>> edits;  // after "Defaults"
        std::vector<std::pair<const char*, bool>> checks;
    };
    // The values expected after Defaults. The same lists drive the first exchange, which visits
    // the listed fields and boxes to move them away from these values.
    const tsCase cases[] = {
        {ANALYSIS_KIND_FFT,
         {{"edit_top", "-12"},
          {"edit_range", "38"},
          {"edit_space", "1"},
          {"edit_gradient", SHARED_DEFAULT_GRADIENT}},
         {{"check_h_grid", true}, {"check_v_grid", true}, {"check_gaxis", true}, {"check_oline", false}}},
        {ANALYSIS_KIND_LCLIP,
         {{"edit_top", "-16"}, {"edit_range", "12"}, {"edit_gradient", LCLIP_DEFAULT_GRADIENT}},
         {{"check_v_grid", true}, {"check_fft_ghost", true}, {"check_legend", true}}},
        {ANALYSIS_KIND_EFIELD,
         {{"edit_top", "-12"},
          {"edit_range", "38"},
          {"edit_bar_color", "0000FF"},
          {"edit_lpk_color", "00C0FF"},
          {"edit_hpk_color", "FF3333"}},
         {{"check_h_grid", true}, {"check_hipkhld", true}, {"check_lopkhld", false}}},
        {ANALYSIS_KIND_SPECDYN,
         {{"edit_top", "-12"}, {"edit_range", "38"}, {"edit_bar_color", "00AAFF"}},
         {{"check_h_grid", false}}},
        {ANALYSIS_KIND_SURFPLOT,
         {{"edit_top", "-12"},
          {"edit_range", "38"},
          {"edit_xshift", "2"},
          {"edit_yshift", "2"},
          {"edit_gradient", SHARED_DEFAULT_GRADIENT}},
         {{"check_h_grid", false}, {"check_v_grid", false}, {"check_gaxis", true}}},
    };
    for (const tsCase& c : cases) {
        tcSetupBench bench(c.kind);
        // A first accepted exchange moves the view away from its defaults.
        bench.run([&](QDialog* d) {
            // The order matters: 3 goes into all the listed fields, then top and range are
            // overwritten, since 3 is valid for neither. It does fit the spacing (0 to 10) and the
            // shifts (1 to 5). Top -7 with range 20 gives a bottom of -27, so the form is
            // accepted.
            for (const auto& e : c.edits) edit(d, e.first)->setText(QStringLiteral("3"));
            edit(d, "edit_top")->setText(QStringLiteral("-7"));
            edit(d, "edit_range")->setText(QStringLiteral("20"));
            // Each box gets the opposite of its default, so one that Defaults leaves alone shows
            // up in the second exchange.
            for (const auto& k : c.checks) check(d, k.first)->setChecked(!k.second);
            return press_ok(d);
        });
        // Taken between the two exchanges, to be compared with the keys after Cancel.
        const QMap<QString, QString> stored = bench.keys();
        // With nothing stored, the comparison at the end would hold without proving anything.
        ASSERT_FALSE(stored.isEmpty()) << bench.view->group();
        bench.run([&](QDialog* d) {
            EXPECT_EQ(edit(d, "edit_top")->text(), QStringLiteral("-7")) << "the form starts from the view";
            for (const auto& k : c.checks) EXPECT_EQ(check(d, k.first)->isChecked(), !k.second) << k.first;
            d->findChild<QPushButton*>(QStringLiteral("defButton"))->click();
            for (const auto& e : c.edits)
                EXPECT_EQ(edit(d, e.first)->text(), QLatin1String(e.second)) << e.first;
            for (const auto& k : c.checks) EXPECT_EQ(check(d, k.first)->isChecked(), k.second) << k.first;
            // Cancel comes while the form shows the defaults, so anything written by the Defaults
            // button itself would appear in the keys.
            d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
            return d->result();
        });
        EXPECT_EQ(bench.keys(), stored) << "Defaults and Cancel store nothing";
        EXPECT_EQ(bench.view->db_top(), -7.0f);
    }
}

// Follows colour text from the form to the view and back. Six digits are taken as red, green and
// blue, and the view's colour carries a full alpha of FF in front.
TEST(AnalysisDialogs, ColourEditsTakeSixHexDigitsAndSetTheColours) {
    tcSetupBench bench(ANALYSIS_KIND_EFIELD);
    auto& efield = static_cast<tcAnalysisEField&>(*bench.view);
    bench.run([&](QDialog* d) {
        EXPECT_EQ(edit(d, "edit_bar_color")->inputMask(), QStringLiteral("HHHHHH"));  // blank ' ' is implied
        edit(d, "edit_bar_color")->setText(QStringLiteral("00ff00"));
        // Four digits count as the low ones: 12ab becomes 0012AB, so red is 0.
        edit(d, "edit_lpk_color")->setText(QStringLiteral("12ab"));
        edit(d, "edit_hpk_color")->setText(QStringLiteral("zzzzzz"));  // the mask refuses what is no digit
        check(d, "check_lopkhld")->setChecked(true);
        return press_ok(d);
    });
    EXPECT_EQ(efield.bar_colour(), 0xFF00FF00u);
    EXPECT_EQ(efield.low_peak_colour(), 0xFF0012ABu);
    // With the letters refused the field stays blank, and a blank colour reads as 0, which is
    // black.
    EXPECT_EQ(efield.high_peak_colour(), 0xFF000000u);
    // The box is off by default, so this value can only come from the form.
    EXPECT_TRUE(efield.show_low_peak());
    EXPECT_EQ(bench.keys().value(QStringLiteral("EFIELDPLOT:lopkhld")), QStringLiteral("1"));
    // The next exchange shows the colours as six upper-case digits.
    bench.run([&](QDialog* d) {
        // Typed in lower case above, so the upper-case text shows that the form is filled from the
        // view's colour and not from the earlier input.
        EXPECT_EQ(edit(d, "edit_bar_color")->text(), QStringLiteral("00FF00"));
        EXPECT_EQ(edit(d, "edit_lpk_color")->text(), QStringLiteral("0012AB"));
        // Rejected, as this exchange only reads the form.
        return int(QDialog::Rejected);
    });

    // The SPECDYN dialog has a field of the same name for its own bar colour; here FF8000 must
    // arrive as FFFF8000.
    tcSetupBench sdr(ANALYSIS_KIND_SPECDYN);
    sdr.run([&](QDialog* d) {
        edit(d, "edit_bar_color")->setText(QStringLiteral("FF8000"));
        return press_ok(d);
    });
    EXPECT_EQ(static_cast<tcAnalysisSpecDyn&>(*sdr.view).bar_colour(), 0xFFFF8000u);
}

}  // namespace
