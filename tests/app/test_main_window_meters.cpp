// The meter window of the real program against the simulated processor: while on line the meters and the
// analysis pane follow the processor's records; once the link is no longer on line they show no signal,
// until records arrive again.
#include <QAction>
#include <QCoreApplication>

#include "analysis/analysis_pane.h"
#include "analysis/bar_widget.h"
#include "sim/sim_faults.h"
#include "tests/analysis/meters_fixture.h"
#include "tests/app/main_window_fixture.h"

using namespace main_window_test;

namespace {

// The change-notice kind of a choice the user makes: the setting goes to the processor.
constexpr int NOTIFY_TO_DEVICE = 2;

bool same_pixels(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class MainWindowMetersTest : public MainWindowTest {
  protected:
    tcAnalysisWnd* window() const { return program->top_window(); }
    tcAnalysis* pane() const { return window()->analysis(); }

    // Every bar of both panels drawn as its unlit picture: no level lit, no peak marker.
    bool meters_at_rest() const {
        for (tcMeters* panel :
             {static_cast<tcMeters*>(window()->meters_vu()), static_cast<tcMeters*>(window()->meters_gr())}) {
            for (int i = 0; i < panel->bar_count(); ++i) {
                tcBarWidget* bar = panel->bar(i);
                if (!same_pixels(grab_image(*bar), bar->unlit_picture())) return false;
            }
        }
        return true;
    }
    bool vu_moving() const {
        tcMetersVU* vu = window()->meters_vu();
        for (int i = 0; i < vu->bar_count(); ++i)
            if (!same_pixels(grab_image(*vu->bar(i)), vu->bar(i)->unlit_picture())) return true;
        return false;
    }
    // What the pane shows with no record ever given: a pane of the same kind, chain, size and (default)
    // view settings that was never fed.
    QImage pane_without_data() const {
        tcAnalysis fresh(tsAnalysisContext(), pane()->kind(), pane()->chain(), nullptr);
        fresh.resize(pane()->size());
        return grab_image(fresh);
    }
    bool pane_cleared() const { return same_pixels(grab_image(*pane()), pane_without_data()); }
    // The meters and the view of the kind follow the records.
    bool wait_live(int kind) {
        if (pane()->kind() != kind) main()->slot_set_analysis(kind, NOTIFY_TO_DEVICE);
        return pump_until([&] { return vu_moving() && !pane_cleared(); });
    }
};

TEST_F(MainWindowMetersTest, LeavingOnLineLeavesMetersAndAnalysisAtRestUntilRecordsArriveAgain) {
    struct tsCase {
        const char* how;
        int host;
        int kind;
        // Takes the link off line; the panels are checked again while it is not on line.
        std::function<void()> leave;
        // Brings records back, or null when they do not come back.
        std::function<void()> back;
    } cases[] = {
        {"the processor stops", 181, ANALYSIS_KIND_SURFPLOT, [this] { sim->stop(); }, nullptr},
        {"the on-line mode is switched off", 182, ANALYSIS_KIND_FFT,
         [this] { main()->menu_actions().online->trigger(); },
         [this] { main()->menu_actions().online->trigger(); }},
        // The password dialog opens while the login is pending; the panels are at rest behind it.
        {"the link drops and the next login is refused", 183, ANALYSIS_KIND_OSCOPE,
         [this] {
             dialogs.steps.push_back([this](QDialog*) {
                 EXPECT_EQ(main()->link_state(), LINK_LOGGING_IN);
                 EXPECT_TRUE(meters_at_rest());
                 EXPECT_TRUE(pane_cleared());
                 return int(QDialog::Rejected);
             });
             sim->set_fault(tcSimFault::REJECT_LOGIN, true);
             sim->drop_link();
         },
         [this] {
             sim->clear_faults();
             main()->menu_actions().online->trigger();
         }},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.how);
        start_sim(c.host);
        seed_online_device(c.host);
        start_program();
        ASSERT_TRUE(wait_online());
        ASSERT_TRUE(wait_live(c.kind));

        c.leave();
        ASSERT_TRUE(pump_until([&] { return main()->link_state() != LINK_ONLINE; }));
        settle();  // meter ticks pass while not on line
        EXPECT_TRUE(meters_at_rest());
        EXPECT_TRUE(pane_cleared()) << tcAnalysis::kind_name(c.kind).toStdString();
        keep_png(grab_image(*window()), (std::string("offline_") + std::to_string(c.host)).c_str());

        if (c.back) {
            c.back();
            ASSERT_TRUE(wait_online());
            EXPECT_TRUE(wait_live(c.kind)) << "records shown again";
        }
        program.reset();
        sim->stop();
    }
}

TEST_F(MainWindowMetersTest, ARecordKeptWhileNotOnLineIsNotShownOnceOnLine) {
    start_sim(180);
    // The processor's records answer the request before the newest and are all refused, so only the
    // record put in below could reach the meters.
    sim->set_fault(tcSimFault::STALE_METER_SEQUENCE, true);
    seed_online_device(180);
    start_program();
    ASSERT_TRUE(wait_online());
    main()->menu_actions().online->trigger();
    ASSERT_TRUE(pump_until([&] { return main()->link_state() == LINK_OFFLINE; }));

    // A datagram that came in after the link left, as one on its way would.
    METERIFACE* meters = main()->objects().meter_iface.get();
    METER_DATAGRAM record = sim_records(1, tcSimMeterPattern::STATIC)[0];
    record.sequence = meters->sequence();
    ASSERT_TRUE(meters->accept_datagram(reinterpret_cast<const uint8_t*>(&record)));

    main()->menu_actions().online->trigger();
    ASSERT_TRUE(wait_online());
    settle();
    EXPECT_TRUE(meters_at_rest());
    EXPECT_TRUE(pane_cleared());

    sim->clear_faults();
    EXPECT_TRUE(wait_live(ANALYSIS_KIND_FFT)) << "the processor's own records show";
}

// Meters switched onto the link while the login of a connection made anew has no answer ("Pending"): the
// processor takes nothing before a login, so no meter request goes out on that connection; once the login is
// accepted, the request goes.
TEST_F(MainWindowMetersTest, MetersSwitchedWhileTheLoginIsUnansweredAreAskedForOnceOnLine) {
    adjust_context = [](tsProgramContext& c) { c.timings.login_timeout_ms = 1000; };
    start_sim(205);
    seed_online_device(205);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
    const int logins = sim->stats().received_by_id[CONNECT_MSG];
    sim->drop_link();
    ASSERT_TRUE(pump_until([&] {
        return main()->connection_text() == QStringLiteral("Pending") &&
               sim->stats().received_by_id[CONNECT_MSG] > logins;
    }));
    const int asked_before = sim->stats().received_by_id[METERS_TCP_REQ_MSG];
    main()->set_tcp_meters(true);
    settle(300);
    EXPECT_EQ(sim->stats().received_by_id[METERS_TCP_REQ_MSG], asked_before);

    sim->set_fault(tcSimFault::IGNORE_LOGIN, false);
    ASSERT_TRUE(pump_until([&] { return main()->is_online(); }, 20000));
    EXPECT_TRUE(pump_until([&] { return sim->stats().received_by_id[METERS_TCP_REQ_MSG] > asked_before; }));
}

}  // namespace
