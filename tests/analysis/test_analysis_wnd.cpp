// The analysis window with a stand-in front panel: its start-up runs before the meter window exists, at
// least one pane always shows, the geometry is kept as hexadecimal text with 800 x 750 when there is none,
// the menus ask the pane for changes, a closed pane is never reached, and the analysis settings dialog
// edits the band views live.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_settings_dlg.h"
#include "analysis/analysis_spectral_dyn.h"
#include "analysis/analysis_wnd.h"
#include "analysis/bar_widget.h"
#include "core/base/tc_ini_file.h"
#include "core/model/globals.h"
#include "core/model/map_type.h"
#include "tests/analysis/meters_fixture.h"
#include "tests/support/ui_fakes.h"

namespace {

// What the program's start-up would make: the three configuration files, the device-wide settings and the
// seams, and an 800 x 240 stand-in for the skinned front panel.
class tcWindowFixture {
  public:
    // The temporary directory has to be valid before the main file opens inside it. Both steps
    // finish before a test body runs, so a test can store flags and globals first and build the
    // window afterwards.
    tcWindowFixture() {
        EXPECT_TRUE(m_dir.isValid());
        globals.init();
        open_main();
    }

    // The path lies in this fixture's own temporary directory, so no stored setting passes from
    // one test, or one table row, to the next.
    QString main_path() const { return m_dir.filePath(QStringLiteral("kr770xmavo.ini")); }
    tcIniFile& main() { return *m_main; }

    // Closes the main file (writing it) and opens it again from disk.
    void reopen_main() {
        // The old object must go first. Assigning a new one straight over it would construct the
        // new file object, and read the disk, before the old one had written its changes. No
        // window may be alive here, because the context holds the old raw pointer.
        m_main.reset();
        open_main();
    }

    // The start-up callback: records what existed while it ran.
    tfAnalysisWndStartup startup() {
        // The callback captures the fixture by reference through this, so the fixture must outlive
        // the window. The tests declare the fixture before the window, which destroys them in the
        // right order.
        return [this](tcAnalysisWnd& window, tsAnalysisWndContext& context) -> QWidget* {
            ++startups;
            // The four accessors are combined, so one pane or the meter window existing too early
            // is enough to make the flag true.
            meter_window_during_startup = window.meter_window() != nullptr || window.analysis() != nullptr ||
                                          window.meters_vu() != nullptr || window.meters_gr() != nullptr;
            // The context gets plain pointers to objects the fixture keeps, so each of them has to
            // stay in place for as long as the window lives.
            context.main_ini = m_main.get();
            context.cfg_ini = &files.cfg();
            context.analysis_ini = &files.analysis();
            context.globals = &globals;
            context.dialogs = &dialogs;
            context.boxes = &boxes;
            // The window is the label's parent and deletes it; the fixture never does.
            auto* panel = new QLabel(QStringLiteral("front panel"), &window);
            panel->setAlignment(Qt::AlignCenter);
            // Without this the label would not paint its Window colour itself. The drawing test
            // reads that colour back as 0xFF303848, from the red, green and blue values 0x30, 0x38
            // and 0x48.
            panel->setAutoFillBackground(true);
            QPalette p = panel->palette();
            p.setColor(QPalette::Window, QColor(0x30, 0x38, 0x48));
            p.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
            panel->setPalette(p);
            front_panel = panel;
            return panel;
        };
    }

    std::unique_ptr<tcAnalysisWnd> make_window() { return std::make_unique<tcAnalysisWnd>(startup()); }

    tcAnalysisFiles files;
    GLOBALS globals;
    tcScriptedDialogs dialogs;
    tcRecordingBoxes boxes;
    int startups = 0;
    // Starts as true so that a callback that never ran also fails the test, instead of passing on
    // an untouched default.
    bool meter_window_during_startup = true;
    // Not owned; it dangles once the window that parents the panel has been destroyed.
    QWidget* front_panel = nullptr;

  private:
    void open_main() { m_main = std::make_unique<tcIniFile>(main_path(), tcIniFile::KIND_XML); }

    // Declared before m_main so that it is destroyed after it: closing the main file writes it,
    // and the directory must still be there.
    QTemporaryDir m_dir;
    std::unique_ptr<tcIniFile> m_main;
};

// Takes the key as "SECTION:name". A key that is absent gives an empty string, which matches
// neither "0" nor "1", so comparing with those also proves that the key was written.
QString key(tcIniFile& ini, const char* k) { return ini.values().value(QLatin1String(k)); }

// A separator becomes "-", so a single list comparison checks the entries, their order and where
// the separators stand.
QStringList menu_titles(const QList<QAction*>& actions) {
    QStringList t;
    for (QAction* a : actions) t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
}

TEST(AnalysisWindow, TheStartUpRunsFirstAndTheFrontPanelIsFixedAboveTheMeterColumn) {
    tcWindowFixture f;
    auto wnd = f.make_window();
    EXPECT_EQ(f.startups, 1);
    EXPECT_FALSE(f.meter_window_during_startup);
    EXPECT_EQ(wnd->main_widget(), f.front_panel);
    EXPECT_EQ(wnd->main_widget()->parentWidget(), wnd.get());
    // Equal minimum and maximum sizes are what make the panel fixed: the layout can then move it
    // but not stretch it.
    EXPECT_EQ(wnd->main_widget()->minimumSize(), QSize(800, 240));
    EXPECT_EQ(wnd->main_widget()->maximumSize(), QSize(800, 240));
    EXPECT_EQ(wnd->windowTitle(), QStringLiteral("KR770HD Mavo"));
    EXPECT_EQ(wnd->property("class").toString(), QStringLiteral("MainWindow QWidget"));
    EXPECT_EQ(wnd->meter_window()->property("class").toString(), QStringLiteral("MeterWindow QWidget"));
    EXPECT_FALSE(wnd->windowFlags() & Qt::WindowContextHelpButtonHint);
    // The casts are needed because a braced list in a range-for must have a single element type,
    // and the panes are of different classes.
    for (QWidget* pane : {static_cast<QWidget*>(wnd->meters_vu()), static_cast<QWidget*>(wnd->analysis()),
                          static_cast<QWidget*>(wnd->meters_gr())})
        EXPECT_EQ(pane->parentWidget(), wnd->meter_window());

    wnd->resize(1000, 750);
    wnd->show();
    // Showing and resizing take effect through events, so these are handled before any geometry is
    // read. At a width of 1000 the 800-wide panel is centred with (1000 - 800) / 2 = 100 on each
    // side.
    QCoreApplication::processEvents();
    // The panel stays centred; the menu bar, then VU, analysis and GR stack below it.
    EXPECT_EQ(wnd->main_widget()->geometry(), QRect(100, 0, 800, 240));
    const QRect meters = wnd->meter_window()->geometry();
    EXPECT_EQ(meters.top(), 240);
    // The menu bar belongs to the meter window's layout, not to the outer window's, so its
    // geometry and the panes' positions below share one coordinate system and can be compared
    // directly.
    EXPECT_EQ(wnd->meter_window()->layout()->menuBar(), wnd->menu_bar());
    const int bar_bottom = wnd->menu_bar()->geometry().bottom();
    EXPECT_LT(bar_bottom, wnd->meters_vu()->y());
    EXPECT_LT(wnd->meters_vu()->geometry().bottom(), wnd->analysis()->y());
    EXPECT_LT(wnd->analysis()->geometry().bottom(), wnd->meters_gr()->y());

    // Without a start-up the window still builds, with no front panel.
    tcAnalysisWnd bare(nullptr);
    EXPECT_EQ(bare.main_widget(), nullptr);
    EXPECT_NE(bare.analysis(), nullptr);
}

TEST(AnalysisWindow, AtLeastTheVuMetersShowAndTheFlagsAreWrittenBack) {
    // Stored flags (-1 absent) and View choices made in turn; then which panes show.
    const struct {
        // A value of -1 leaves the key out of the file, which is a different case from a stored 0:
        // absent flags show all three panes, while three zeros show only the VU meters.
        int v, a, g;
        std::vector<int> choices;  // 0 "VU Meters", 1 "Analysis", 2 "GR Meters"
        bool show_v, show_a, show_g;
    } rows[] = {
        {-1, -1, -1, {}, true, true, true},
        {0, 0, 0, {}, true, false, false},   // all hidden: the VU meters come back
        {1, 0, 0, {0}, true, false, false},  // the only pane stays
        {0, 0, 1, {}, false, false, true},
        {0, 0, 1, {2}, true, false, false},  // hiding the last one brings the VU meters back
        {1, 1, 1, {1, 2, 0}, true, false, false},
        {1, 0, 1, {1, 0}, false, true, true},
        {7, 0, 0, {}, true, false, false},  // any non-zero value is set
    };
    for (const auto& row : rows) {
        tcWindowFixture f;
        // The flags have to be in the file before make_window(), because the window has already
        // applied them when it is returned.
        if (row.v >= 0) f.main().write_int("ANALYSIS", "vwnd", row.v);
        if (row.a >= 0) f.main().write_int("ANALYSIS", "awnd", row.a);
        if (row.g >= 0) f.main().write_int("ANALYSIS", "gwnd", row.g);
        auto wnd = f.make_window();
        QAction* view_actions[] = {wnd->action_vu(), wnd->action_analysis(), wnd->action_gr()};
        // Each trigger toggles one pane, and the rule is applied after each step. For 1,1,1 with
        // choices 1, 2, 0, the analysis goes, then GR, then VU; that last step would leave
        // nothing, so VU stays. For 1,0,1 with choices 1, 0, the analysis appears before VU goes,
        // so two panes remain and nothing is forced back.
        for (int c : row.choices) view_actions[c]->trigger();
        const bool shown[] = {row.show_v, row.show_a, row.show_g};
        QWidget* panes[] = {wnd->meters_vu(), wnd->analysis(), wnd->meters_gr()};
        const char* keys[] = {"ANALYSIS:vwnd", "ANALYSIS:awnd", "ANALYSIS:gwnd"};
        for (int i = 0; i < 3; ++i) {
            // isHidden() is used because the window itself is not shown in this test, and
            // isVisible() would be false for every pane.
            EXPECT_EQ(!panes[i]->isHidden(), shown[i]) << "row " << row.v << row.a << row.g << " pane " << i;
            EXPECT_EQ(view_actions[i]->isChecked(), shown[i]) << "pane " << i;
            // The file holds the resulting state, not the value it started with: a stored 7 is
            // written back as 1, and absent keys are filled in.
            EXPECT_EQ(key(f.main(), keys[i]), shown[i] ? QStringLiteral("1") : QStringLiteral("0")) << i;
        }
    }
}

TEST(AnalysisWindow, GeometryIsKeptAsHexTextAndAMissingOrCorruptOneGives800By750) {
    // The empty entry stands for no stored key at all. "0123abcd" is well-formed hexadecimal but
    // not a saved geometry, so decoding the text is not enough; the decoded bytes must be accepted
    // as well.
    for (const char* stored : {"", "zz", "0123abcd", "not hex at all"}) {
        tcWindowFixture f;
        if (*stored) f.main().write_string("ANALYSIS", "geometry", stored);
        auto wnd = f.make_window();
        EXPECT_EQ(wnd->size(), QSize(800, 750)) << stored;
        EXPECT_EQ(wnd->restore_geometry(), -1) << stored;
    }

    tcWindowFixture f;
    QByteArray saved;
    {
        // The inner block destroys the window before reopen_main() replaces the file object that
        // the window points to.
        auto wnd = f.make_window();
        wnd->show();
        QCoreApplication::processEvents();
        wnd->resize(1000, 820);
        QCoreApplication::processEvents();
        saved = wnd->saveGeometry().toHex();
        // The key is compared while the window is still open, so the geometry must be stored on
        // each change and not only on closing. The move below checks the same for the position.
        EXPECT_EQ(key(f.main(), "ANALYSIS:geometry").toLatin1(), saved);
        wnd->move(wnd->x() + 30, wnd->y() + 20);
        QCoreApplication::processEvents();
        EXPECT_EQ(key(f.main(), "ANALYSIS:geometry").toLatin1(), wnd->saveGeometry().toHex());
        // Guards the comparison above: if the move had changed nothing, an old stored text would
        // match as well.
        EXPECT_NE(key(f.main(), "ANALYSIS:geometry").toLatin1(), saved);
        saved = wnd->saveGeometry().toHex();
    }
    // Going through the disk shows that the text survives in the file and not merely in memory.
    f.reopen_main();
    auto again = f.make_window();
    // restore_geometry() returns 0 when the stored geometry was applied and -1 when it was not, in
    // which case the window is left at 800 x 750.
    EXPECT_EQ(again->restore_geometry(), 0);
    EXPECT_EQ(again->size(), QSize(1000, 820));
    EXPECT_EQ(QByteArray::fromHex(saved).size() > 0, true);
}

TEST(AnalysisWindow, MenusHoldTheirEntriesAndTheFactoryMenuOnlyWhenSwitchedOn) {
    for (int mavo : {0, 1}) {
        tcWindowFixture f;
        if (mavo) f.main().write_int("FACTORY", "MAVO", 1);
        auto wnd = f.make_window();
        const QList<QAction*> top = wnd->menu_bar()->actions();
        QStringList expected = {"View", "Analysis Type", "Settings..."};
        if (mavo) expected << "Secret Kavel Stuff";
        EXPECT_EQ(menu_titles(top), expected);
        EXPECT_EQ(menu_titles(top[0]->menu()->actions()),
                  QStringList({"VU Meters", "Analysis", "GR Meters", "-", "FM Analysis", "HD Analysis"}));
        EXPECT_EQ(menu_titles(top[1]->menu()->actions()),
                  QStringList({"FFT", "O-Scope", "E vs F", "3-D Plot", "SDR", "L-Clip"}));
        for (QAction* a : top[0]->menu()->actions()) EXPECT_EQ(a->isCheckable(), !a->isSeparator());
        for (QAction* a : top[1]->menu()->actions()) EXPECT_TRUE(a->isCheckable());
        if (mavo) {
            EXPECT_EQ(menu_titles(top[3]->menu()->actions()),
                      QStringList({"Edit VU Meters...", "Edit Analysis...", "Edit GR Meters..."}));
            for (QAction* a : top[3]->menu()->actions()) EXPECT_FALSE(a->isCheckable());
            // Each opens its dialog.
            for (QAction* a : top[3]->menu()->actions()) a->trigger();
            EXPECT_EQ(f.dialogs.shown, std::vector<QString>({"VU Meter Settings", "FFT Settings",
                                                             "Gain Reduction Meter Settings"}));
        }
    }
}

TEST(AnalysisWindow, KindAndChainStartFromTheDeviceWideSettingsAndFollowTheMainWindow) {
    tcWindowFixture f;
    // Both values must be stored before the window is made, since it takes its starting kind and
    // chain from them.
    f.globals.set_int(GLOBAL_ANALYSIS_KIND, ANALYSIS_KIND_SPECDYN, 0);
    f.globals.set_int(GLOBAL_ANALYSIS_CHAIN, 1, 0);
    auto wnd = f.make_window();
    // The kind is held by the window and by the pane, and each has its own menu ticks, so all four
    // are checked for agreement.
    EXPECT_EQ(wnd->analysis_kind(), ANALYSIS_KIND_SPECDYN);
    EXPECT_EQ(wnd->analysis()->kind(), ANALYSIS_KIND_SPECDYN);
    EXPECT_TRUE(wnd->kind_action(ANALYSIS_KIND_SPECDYN)->isChecked());
    EXPECT_TRUE(wnd->analysis()->kind_action(ANALYSIS_KIND_SPECDYN)->isChecked());
    EXPECT_TRUE(wnd->action_hd()->isChecked());
    EXPECT_FALSE(wnd->action_fm()->isChecked());
    EXPECT_EQ(wnd->analysis()->chain(), 1);
    EXPECT_EQ(wnd->meters_gr()->chain(), 1);
    EXPECT_EQ(wnd->gr_chain(), 1);

    // Choices go out through the pane's signals with the device notice; the main window answers by setting
    // the kind and chain, which the window passes on.
    QObject::connect(wnd->analysis(), &tcAnalysis::sig_set_analysis, wnd.get(),
                     [&](int kind, int) { wnd->set_analysis_kind(kind); });
    // These lambdas play the main window. They run inside trigger(), as direct connections in one
    // thread, so the results can be checked without processing events.
    QObject::connect(wnd->analysis(), &tcAnalysis::sig_set_analysis_chain, wnd.get(),
                     [&](int chain, int) { wnd->set_analysis_chain(chain); });
    QSignalSpy kinds(wnd->analysis(), &tcAnalysis::sig_set_analysis);
    QSignalSpy chains(wnd->analysis(), &tcAnalysis::sig_set_analysis_chain);
    wnd->kind_action(ANALYSIS_KIND_OSCOPE)->trigger();
    wnd->action_fm()->trigger();
    // Exactly one signal means that answering with set_analysis_kind() does not send the request
    // out again; if it did, the two sides would call each other without end.
    ASSERT_EQ(kinds.size(), 1);
    EXPECT_EQ(kinds[0], QVariantList({ANALYSIS_KIND_OSCOPE, 2}));
    ASSERT_EQ(chains.size(), 1);
    // Chain 0 is the FM entry and chain 1 the HD entry, as the ticks checked earlier in this test
    // show.
    EXPECT_EQ(chains[0], QVariantList({0, 2}));
    EXPECT_EQ(wnd->analysis()->kind(), ANALYSIS_KIND_OSCOPE);
    EXPECT_TRUE(wnd->analysis()->kind_action(ANALYSIS_KIND_OSCOPE)->isChecked());
    EXPECT_EQ(wnd->meters_gr()->chain(), 0);
    EXPECT_TRUE(wnd->analysis()->chain_action(0)->isChecked());

    // A chain the window does not know ticks neither entry.
    wnd->set_analysis_chain(2);
    EXPECT_FALSE(wnd->action_fm()->isChecked());
    EXPECT_FALSE(wnd->action_hd()->isChecked());
    // The unknown value is still stored and reported unchanged; only the ticks are cleared.
    EXPECT_EQ(wnd->gr_chain(), 2);
}

TEST(AnalysisWindow, AClosedPaneIsNeverReached) {
    tcWindowFixture f;
    auto wnd = f.make_window();
    wnd->show();
    QCoreApplication::processEvents();
    // A QPointer turns null when its object is deleted, so the test can observe the deletion
    // without holding a dangling pointer.
    QPointer<tcAnalysis> pane = wnd->analysis();
    pane->close();
    // The closed pane is deleted through a deferred delete event. processEvents() does not deliver
    // those here, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(pane.isNull());
    EXPECT_EQ(wnd->analysis(), nullptr);
    // Late calls and menu choices do nothing.
    wnd->set_analysis_kind(ANALYSIS_KIND_EFIELD);
    wnd->set_analysis_chain(1);
    wnd->action_hd()->trigger();
    wnd->kind_action(ANALYSIS_KIND_LCLIP)->trigger();
    wnd->action_analysis()->trigger();
    wnd->slot_setup_analysis();
    wnd->slot_setup_efield();
    wnd->slot_settings();
    EXPECT_TRUE(f.dialogs.shown.empty());
    // The window remembers the kind it was given even without a pane. The L-Clip choice made
    // afterwards does not change it, because menu choices go out through the pane's signals and
    // there is no pane left to send them.
    EXPECT_EQ(wnd->analysis_kind(), ANALYSIS_KIND_EFIELD);
    // Losing the analysis pane does not stop the chain from being passed on to the GR meters.
    EXPECT_EQ(wnd->meters_gr()->chain(), 1);
}

TEST(AnalysisWindow, TheSetupSlotsOpenTheDialogOfTheirKind) {
    tcWindowFixture f;
    auto wnd = f.make_window();
    wnd->set_analysis_kind(ANALYSIS_KIND_EFIELD);
    // This slot follows the current kind, so it gives the E vs F title; the slots after it name
    // their own dialog whatever the kind is. The ten calls give nine dialogs and one box.
    wnd->slot_setup_analysis();
    wnd->slot_setup_fft();
    wnd->slot_setup_surfplot();
    wnd->slot_setup_specdyn();
    wnd->slot_setup_lclip();
    wnd->slot_setup_efield();
    wnd->slot_setup_oscope();
    wnd->slot_setup_metersgr();
    wnd->slot_setup_metersvu();
    wnd->action_settings()->trigger();
    EXPECT_EQ(
        f.dialogs.shown,
        std::vector<QString>({"E vs F Settings", "FFT Settings", "3D Surface Plot Settings",
                              "Spectral Dynamic Range Settings", "Lumena Clip Settings", "E vs F Settings",
                              "Gain Reduction Meter Settings", "VU Meter Settings", "Analysis Settings"}));
    EXPECT_EQ(f.boxes.boxes.size(), 1u);  // the scope's "No adjustable settings"
}

// ---------------------------------------------------------------------------------------------------------
// Analysis settings dialog

bool bands_empty(const tcAnalysisBandView& view) {
    // One band above the empty height is enough to count the view as not empty.
    for (int b = 0; b < ANALYSIS_BAND_COUNT; ++b)
        if (view.bands().bar_height(b) != BAND_EMPTY_HEIGHT) return false;
    return true;
}

TEST(AnalysisSettings, IntegrationTimeSlidersRunFrom100To1000MsAndSetTheFramesAtOnce) {
    tcWindowFixture f;
    auto wnd = f.make_window();
    tcAnalysisEField& efield = *wnd->analysis()->efield();
    // The step is queued before slot_settings() and runs while the dialog is open; what it returns
    // becomes the dialog's result. The captured references are still valid because slot_settings()
    // is called within this test.
    f.dialogs.steps.push_back([&](QDialog* d) {
        auto* dlg = static_cast<tcAnalysisSettingsDlg*>(d);
        QSlider* s = dlg->slide_evf_intg_time();
        // Both ends count, so 66 positions are 65 steps. The scale is not even: the first 20 steps
        // cover 200 ms, which is 10 ms each, while all 65 cover 900 ms.
        EXPECT_EQ(s->maximum() - s->minimum() + 1, 66);
        EXPECT_EQ(dlg->slide_evf_rls_rate()->minimum(), 1);
        EXPECT_EQ(dlg->slide_evf_rls_rate()->maximum(), 50);
        EXPECT_EQ(s->minimumSize(), QSize(80, 20));
        s->setValue(s->maximum());
        // The trailing blank keeps this text as long as the form in milliseconds: "1.000 S " and
        // "300.0 mS" both have eight characters.
        EXPECT_EQ(dlg->label_evf_intg_time()->text(), QStringLiteral("1.000 S "));
        // One frame stands for 100 ms: 1000 ms gives 10 frames, 100 ms gives 1 and 300 ms gives 3.
        // The view is read while the dialog is still open, so the change cannot be waiting for it
        // to close.
        EXPECT_EQ(efield.integration_frames(), 10);
        s->setValue(s->minimum());
        EXPECT_EQ(efield.integration_frames(), 1);
        EXPECT_EQ(efield.intg_time()->get_value(), 100.0f);
        s->setValue(s->minimum() + 20);  // 300 ms
        EXPECT_EQ(dlg->label_evf_intg_time()->text(), QStringLiteral("300.0 mS"));
        EXPECT_EQ(efield.integration_frames(), 3);
        dlg->slide_evf_rls_rate()->setValue(37);
        EXPECT_EQ(dlg->label_evf_rls_rate()->text(), QStringLiteral("37"));
        return int(QDialog::Rejected);  // closed with the window's button
    });
    wnd->slot_settings();
    // If the dialog had not opened, none of the expectations in the step would have run, so the
    // test stops here rather than going on.
    ASSERT_EQ(f.dialogs.shown, std::vector<QString>({"Analysis Settings"}));
    // Closing keeps every change, and the analysis file holds them unflushed.
    EXPECT_EQ(efield.integration_frames(), 3);
    EXPECT_EQ(efield.rls_rate()->get(), 37u);
    EXPECT_TRUE(f.files.analysis().is_dirty());
    EXPECT_EQ(key(f.files.analysis(), "EFIELDPLOT:rls_rate"), QStringLiteral("37"));
    // Compared as a number so that the way the value is written as text does not matter.
    EXPECT_EQ(key(f.files.analysis(), "EFIELDPLOT:intg_time").toDouble(), 300.0);
}

TEST(AnalysisSettings, PeakViewTogglesClearTheEvsFHistoryAndSdrChangesStayInTheSdrGroup) {
    tcWindowFixture f;
    f.globals.set_int(GLOBAL_ANALYSIS_KIND, ANALYSIS_KIND_EFIELD, 0);
    auto wnd = f.make_window();
    tcAnalysisEField& efield = *wnd->analysis()->efield();
    tcAnalysisSpecDyn& sdr = *wnd->analysis()->specdyn();
    // The records are made for the same kind that the globals select, so that feeding them fills
    // the E vs F bands.
    const std::vector<METER_DATAGRAM> records =
        sim_records(20, tcSimMeterPattern::LIVE, ANALYSIS_KIND_EFIELD);
    auto feed = [&] {
        for (const METER_DATAGRAM& r : records) wnd->analysis()->set_data(r.analysis);
    };
    f.dialogs.steps.push_back([&](QDialog* d) {
        auto* dlg = static_cast<tcAnalysisSettingsDlg*>(d);
        const bool was = dlg->check_evf_peak_view()->isChecked();
        // The starting state is read from the view rather than assumed; two clicks then cover both
        // directions and end where they began.
        EXPECT_EQ(was, efield.peak_view()->get() != 0);
        for (int toggle = 0; toggle < 2; ++toggle) {
            // Fed again before each click, and checked to be non-empty, so that the empty bands
            // afterwards can only come from the toggle.
            feed();
            EXPECT_FALSE(bands_empty(efield));
            // click() acts like the user and sends both toggled and clicked, whereas setChecked()
            // would send only toggled.
            dlg->check_evf_peak_view()->click();
            EXPECT_EQ(efield.peak_view()->get() != 0, toggle == 0 ? !was : was);
            EXPECT_TRUE(bands_empty(efield)) << "toggle " << toggle;
        }
        return int(QDialog::Accepted);
    });
    wnd->slot_settings();

    // Only the SDR release rate: both SDR time values are written, nothing of E vs F.
    tcWindowFixture g;
    // The second fixture has its own analysis file, so keys written through the first dialog
    // cannot appear in the list checked below.
    auto wnd2 = g.make_window();
    g.dialogs.steps.push_back([&](QDialog* d) {
        static_cast<tcAnalysisSettingsDlg*>(d)->slide_sdr_rls_rate()->setValue(3);
        return int(QDialog::Rejected);
    });
    wnd2->slot_settings();
    EXPECT_EQ(wnd2->analysis()->specdyn()->rls_rate()->get(), 3u);
    // The complete key list is compared, so a single extra key from another group makes the test
    // fail.
    QStringList written = g.files.analysis().values().keys();
    EXPECT_EQ(written, QStringList({"SDR:intg_time", "SDR:rls_rate"}));
    (void)sdr;
}

// ---------------------------------------------------------------------------------------------------------
// The whole window, as a person sees it

TEST(AnalysisWindow, TheWholeWindowDrawsFromSimulatedRecords) {
    for (int kind : {ANALYSIS_KIND_FFT, ANALYSIS_KIND_EFIELD}) {
        tcWindowFixture f;
        f.globals.set_int(GLOBAL_ANALYSIS_KIND, static_cast<uint32_t>(kind), 0);
        auto wnd = f.make_window();
        wnd->show();
        QCoreApplication::processEvents();
        for (const METER_DATAGRAM& r : sim_records(60, tcSimMeterPattern::LIVE, kind)) {
            // Each record is split: its analysis part goes to the analysis pane, and the record is
            // handed to the two meter panes.
            wnd->analysis()->set_data(r.analysis);
            hand_over(*wnd->meters_vu(), *wnd->meters_gr(), r);
        }
        QCoreApplication::processEvents();
        QImage image(wnd->size(), QImage::Format_RGB32);
        // Filling with a marker colour first keeps a spot that was never painted from passing as
        // background.
        image.fill(UNTOUCHED);
        wnd->render(&image);
        // The front panel at the top, the panes' black below the menu bar.
        EXPECT_EQ(pixel(image, 20, 20), 0xFF303848u);
        // The pane's y is relative to the meter window, so the meter window's own y is added to
        // reach image coordinates; the extra 5 pixels land inside the pane.
        EXPECT_EQ(pixel(image, 5, wnd->meters_vu()->y() + wnd->meter_window()->y() + 5), METERS_BACKGROUND);
        keep_png(image, kind ? "window_efield" : "window_fft");
    }
}

}  // namespace
