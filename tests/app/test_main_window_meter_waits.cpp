// The waits on the meter stream, through the whole program: a meter request's records may come late over a
// long way to the processor, a time setting held up on the link holds up the meter request behind it, and a
// second time setting may go before the first one's records came. A notice says only what really did not
// come.
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "app/control_group_system.h"
#include "app/device_clock.h"
#include "app/rq9_bench.h"
#include "core/link/meter_receiver.h"
#include "tests/app/panel_drive.h"
#include "tests/app/panel_input.h"
#include "tests/support/typed_keys.h"

using namespace main_window_test;

namespace {

constexpr int BOUND_MS = 1000;

class MainWindowMeterWaitsTest : public MainWindowDriveTest {
  protected:
    void SetUp() override {
        MainWindowDriveTest::SetUp();
        adjust_context = [](tsProgramContext& c) { c.timings.answer_wait_ms = BOUND_MS; };
    }
    int boxes_titled(const QString& title) const {
        int n = 0;
        for (const auto& b : boxes.boxes) n += b.title == title ? 1 : 0;
        return n;
    }
    int meter_requests() { return received(METERS_UDP_REQ_MSG) + received(METERS_TCP_REQ_MSG); }
    // Set Time..., Manual by keys, the offset and the server typed where the processor has not shown them,
    // and OK by Return.
    void set_manual_time() {
        dialogs.steps.push_back([this](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            auto* manual = d->findChild<QRadioButton*>(QStringLiteral("radioManual"));
            manual->setFocus();
            QTest::keyClick(manual, Qt::Key_Space);
            auto* offset = d->findChild<QLineEdit*>(QStringLiteral("editTzOffset"));
            if (offset->isVisible() && offset->text().trimmed().isEmpty()) {
                offset->setFocus();
                QTest::keyClicks(offset, QStringLiteral("1"));
                auto* address = d->findChild<QLineEdit*>(QStringLiteral("editSntpServer"));
                address->setFocus();
                address->setCursorPosition(0);
                QTest::keyClicks(address, QStringLiteral("010.001.002.003"));
            }
            press_return();
            const int result = d->result();
            if (d->isVisible()) d->reject();
            return result;
        });
        main()->slot_time_set();
    }
};

// Over a long way to the processor the records a meter request asks for come a little after the bound, so
// the request is asked once anew; the records of the first ask, when they come, are the answer, and the
// meters run: no notice that none came, over datagrams or over the link.
TEST_F(MainWindowMeterWaitsTest, RecordsOfTheFirstAskAnswerTheReadAskedAnew) {
    for (const bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "over the link" : "datagrams");
        const int host = tcp ? 1541 : 1540;
        start_sim(host);
        sim->set_fault(tcSimFault::SLOW_METERS, true, BOUND_MS * 3 / 2);
        seed_online_device(host);
        if (tcp) {
            seed_main_ini([](tcIniFile& ini) {
                ini.write_string("DEVICE", "name", "Simulator");
                ini.write_int("OPTIONS", "ONLINE", 1);
                ini.write_int("OPTIONS", "TCPMETERS", 1);
            });
        }
        start_program();
        ASSERT_TRUE(wait_online());
        ASSERT_TRUE(pump_until([&] { return meter_requests() == 2; }, 5000)) << "asked once anew";
        ASSERT_TRUE(pump_until([&] { return main()->read_state().is_read(READ_CLOCK); }, 5000));
        settle(3 * BOUND_MS);
        EXPECT_EQ(boxes_titled(QStringLiteral("Meters")), 0);
        EXPECT_EQ(meter_requests(), 2);
        EXPECT_TRUE(boxes.boxes.empty());
        program.reset();
        sim->stop();
        boxes.boxes.clear();
    }
}

// A time setting the processor takes in only after the bound, and with it the meter request behind it: the
// meter stream goes on answering the request before, and the meters are not told as missing; the setting
// is told once as not taken in time.
TEST_F(MainWindowMeterWaitsTest, ATimeSettingHeldUpOnTheLinkIsToldAsSuchNotAsMissingMeters) {
    start_sim(1542);
    seed_online_device(1542);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(wait_read(READ_CLOCK));
    sim->set_fault(tcSimFault::LATE_TIME_SET, true, 4 * BOUND_MS);

    set_manual_time();
    ASSERT_TRUE(pump_until([&] { return boxes_titled(QStringLiteral("Set Time")) == 1; }, 4 * BOUND_MS));
    // Past the time the processor takes the setting in, and past two bounds of the meter request behind it.
    settle(5 * BOUND_MS);
    EXPECT_TRUE(main()->read_state().is_read(READ_CLOCK));
    EXPECT_EQ(boxes_titled(QStringLiteral("Meters")), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// A second time setting sent while the first one's records are still held up on the link: the first is not
// lost but replaced, and the second's records, once they come, show it: nothing is told.
TEST_F(MainWindowMeterWaitsTest, ASecondTimeSettingReplacesTheFirstsWait) {
    start_sim(1543);
    seed_online_device(1543);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(wait_read(READ_CLOCK));
    sim->set_fault(tcSimFault::LATE_TIME_SET, true, 3 * BOUND_MS / 2);

    set_manual_time();
    settle(3 * BOUND_MS / 4);
    set_manual_time();
    ASSERT_TRUE(pump_until([&] { return received(TIME_SET_MSG) == 2; }, 4 * BOUND_MS));
    ASSERT_TRUE(pump_until([&] { return main()->read_state().is_read(READ_CLOCK); }, 4 * BOUND_MS));
    EXPECT_FALSE(main()->records().device_clock().sntp);
    settle(2 * BOUND_MS);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().title.toStdString() << ": "
                                     << boxes.boxes.front().text.toStdString();
}

// A processor that sends no meter record: the meters moved over the link (System page, TCP meters, by the
// mouse) while the first request waits. The second request stands for both: its read is asked once anew and
// then told once, not the first one's beside it.
TEST_F(MainWindowMeterWaitsTest, ASecondMeterRequestStandsForTheFirst) {
    start_sim(1544);
    sim->set_fault(tcSimFault::WITHHOLD_METERS, true);
    seed_online_device(1544);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(pump_until([&] { return meter_requests() == 1; }));
    bench()->show_group(PAGE_KIND_SYSTEM);
    tcGuiObject* tcp = panel_object(PAGE_SYSTEM, SYSTEM_KEY_TCP_METERS, GUI_KIND_CHECKBOX);
    ASSERT_NE(tcp, nullptr);
    click_on(*main(), tcp->object_rect());
    ASSERT_TRUE(pump_until([&] { return received(METERS_TCP_REQ_MSG) == 1; }));
    ASSERT_TRUE(pump_until([&] { return boxes_titled(QStringLiteral("Meters")) == 1; }, 5 * BOUND_MS));
    settle(2 * BOUND_MS);
    EXPECT_EQ(boxes_titled(QStringLiteral("Meters")), 1);
    EXPECT_EQ(meter_requests(), 3) << "the first, the one over the link, and that one asked anew";
}

}  // namespace
