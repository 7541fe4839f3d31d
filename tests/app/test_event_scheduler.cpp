// The event scheduler on a protocol object whose socket is replaced: what it asks for, how it lists and
// filters the schedule, how the upload is cut into pages, and that a schedule that could not be sent is never
// taken as saved.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTreeWidget>
#include <memory>

#include "app/device_records.h"
#include "app/event_scheduler.h"
#include "app/event_week_dlg.h"
#include "core/base/tc_ini_file.h"
#include "core/link/read_state.h"
#include "tests/app/event_fixtures.h"
#include "tests/presets/preset_fakes.h"
#include "tests/support/qt_printers.h"
#include "tests/support/ui_fakes.h"

using namespace event_test;
using preset_test::Bytes;
using preset_test::tcFakeIface;

namespace {

struct tsPage {
    int page, pages, count;
    std::vector<tsAPEvent> events;
};

std::vector<tsPage> event_pages(const tcFakeIface& iface) {
    std::vector<tsPage> pages;
    for (const Bytes& f : iface.sent()) {
        tsWireEvents e;
        if (wire_frame_id(f.data(), static_cast<int>(f.size())) != EVENTS_MSG) continue;
        EXPECT_EQ(f.size(), size_t(EVENTS_LENGTH));
        if (!wire_read_events(f.data(), static_cast<int>(f.size()), e)) continue;
        tsPage p{e.page, e.pages, e.announced, {}};
        for (int i = 0; i < e.count; ++i) p.events.push_back(tsAPEvent::from_bytes(e.records + i * 8));
        pages.push_back(p);
    }
    return pages;
}

class EventSchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ini.reset(new tcIniFile(folder.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML));
        fill_presets(table);
        state.mark(READ_PRESET_TABLE);
        iface.reset(new tcFakeIface(tsApIfaceContext()));
        context.records = &records;
        context.read_state = &state;
        context.presets = &table;
        context.main_ini = ini.get();
        context.iface = [this] { return iface.get(); };
        context.online = [this] { return online; };
        context.boxes = &boxes;
        context.dialogs = &dialogs;
        context.now = [this] { return now; };
    }

    tcEventScheduler& open() {
        scheduler.reset(new tcEventScheduler(nullptr, context));
        finished.reset(new QSignalSpy(scheduler.get(), &QDialog::finished));
        return *scheduler;
    }
    // The processor's reply to the request, as the records take it, then noted as read.
    void reply(const std::vector<tsAPEvent>& events) {
        if (events.empty()) records.clear_events();
        for (size_t i = 0; i < events.size(); ++i)
            records.add_event(events[i], i == 0, i + 1 == events.size());
        state.mark(READ_EVENTS);
    }
    // The processor's clock, from a meter record taken at the fixture's "now".
    void report_clock(const tsDeviceClock& clock) {
        records.store_clock(clock, context.now());
        state.mark(READ_CLOCK);
    }
    QTreeWidget* list(const char* name) { return tree(scheduler.get(), name); }
    QStringList row(const char* name, int r) {
        QTreeWidgetItem* item = list(name)->topLevelItem(r);
        return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList();
    }
    void click(const char* name) { event_test::click(scheduler.get(), name); }
    std::vector<tsAPEvent> dialog_events() {
        std::vector<tsAPEvent> events;
        for (int i = 0; i < scheduler->event_count(); ++i) events.push_back(scheduler->event_at(i));
        return events;
    }
    bool closed() const { return finished->count() > 0; }

    QTemporaryDir folder;
    std::unique_ptr<tcIniFile> ini;
    PSET_SUM_TABLE table;
    tcDeviceRecords records;
    tcReadState state;
    QDateTime now = QDateTime(QDate(2025, 6, 10), QTime(9, 0));
    std::unique_ptr<tcFakeIface> iface;
    bool online = true;
    tcRecordingBoxes boxes;
    tcScriptedDialogs dialogs;
    tsEventSchedulerContext context;
    std::unique_ptr<tcEventScheduler> scheduler;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(EventSchedulerTest, OpeningAsksForTheScheduleAndTheReplyFillsBothLists) {
    tsAPEvent odd = week(0x3E, 6, 0, 0, 30);
    odd.set_kind(5);
    records.add_event(week(0x7F, 1, 0, 0, 4), true, false);  // an older table: not shown until the reply

    open();
    EXPECT_EQ(scheduler->windowTitle(), QStringLiteral("Event Scheduler"));
    EXPECT_EQ(iface->sent_ids(), (std::vector<uint16_t>{EVENTS_REQ_MSG}));
    EXPECT_EQ(scheduler->event_count(), 0);
    EXPECT_EQ(
        list("treeWeek")->headerItem()->toolTip(0),
        QStringLiteral("Sun______\n_Mon_____\n__Tue____\n___Wed___\n____Thu__\n_____Fri_\n______Sat\n"));

    reply({week(0x3E, 6, 0, 0, 30), long_term(3, 3, 14, 5, 9, 40), odd, week(0x41, 18, 0, 0, 31)});
    EXPECT_EQ(row("treeWeek", 0), (QStringList{"_MTWTF_", "06:00:00 am", "031 - Morning Drive"}));
    EXPECT_EQ(row("treeWeek", 1), (QStringList{"S_____S", "06:00:00 pm", "032 - Afternoon"}));
    EXPECT_EQ(row("treeLong", 0), (QStringList{"Mar 3", "02:05:09 pm", "041 - ????"}));
    // The odd kind is neither shown nor kept for the upload.
    EXPECT_EQ(dialog_events(), (std::vector<tsAPEvent>{week(0x3E, 6, 0, 0, 30), week(0x41, 18, 0, 0, 31),
                                                       long_term(3, 3, 14, 5, 9, 40)}));

    // Without a protocol object nothing is asked for.
    iface.reset();
    open();
    EXPECT_EQ(scheduler->event_count(), 0);
}

TEST_F(EventSchedulerTest, TheScheduleIsSentWholeInPagesOf128) {
    const struct {
        int events;
        QMessageBox::StandardButton answer;  // to the box about more than 1000 events
        std::vector<int> page_counts;
        bool closes;
    } cases[] = {
        {0, QMessageBox::NoButton, {0}, true},
        {128, QMessageBox::NoButton, {128}, true},
        {129, QMessageBox::NoButton, {128, 1}, true},
        {1001, QMessageBox::Yes, {128, 128, 128, 128, 128, 128, 128, 104}, true},
        {1001, QMessageBox::No, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events);
        iface.reset(new tcFakeIface(tsApIfaceContext()));
        boxes.boxes.clear();
        open();
        std::vector<tsAPEvent> events;
        const int from_processor = std::min(c.events, 1000);
        for (int i = 0; i < from_processor; ++i)
            events.push_back(i % 3 ? week(0x3E, i % 24, i % 60, 0, static_cast<uint16_t>(i % 80))
                                   : long_term(1 + i % 12, 1 + i % 28, 6, 0, 0, 30));
        reply(events);
        for (int i = from_processor; i < c.events; ++i) {
            dialogs.steps.push_back([](QDialog*) { return QDialog::Accepted; });
            click("btnWeekAdd");
        }
        ASSERT_EQ(scheduler->event_count(), c.events);
        const std::vector<tsAPEvent> order = dialog_events();
        if (c.answer != QMessageBox::NoButton) boxes.answers.push_back(c.answer);

        click("pushButton_5");
        EXPECT_EQ(closed(), c.closes);
        EXPECT_EQ(scheduler->result(), c.closes ? QDialog::Accepted : QDialog::Rejected);
        const std::vector<tsPage> pages = event_pages(*iface);
        ASSERT_EQ(pages.size(), c.page_counts.size());
        std::vector<tsAPEvent> sent;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].page, int(p) + 1);
            EXPECT_EQ(pages[p].pages, int(pages.size()));
            EXPECT_EQ(pages[p].count, c.page_counts[p]);
            sent.insert(sent.end(), pages[p].events.begin(), pages[p].events.end());
        }
        if (c.closes) {
            EXPECT_EQ(sent, std::vector<tsAPEvent>(order.begin(), order.begin() + sent.size()));
        }
        if (c.events > 1000) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
            EXPECT_EQ(boxes.boxes[0].text,
                      QStringLiteral("You have entered more than the maximum allowed 1000 events.\nWould you "
                                     "like to send what will fit, and discard the remainder?"));
            EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(scheduler->event_count(), c.events);  // declining keeps every event
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
}

TEST_F(EventSchedulerTest, AScheduleThatCannotBeSentKeepsTheDialogOpenWithItsLists) {
    const struct {
        const char* what;
        bool online;
        bool has_iface;
        bool link_up;
        int fail_after;  // frames the link takes before it fails; -1 never
    } cases[] = {
        {"off line", false, true, true, -1},
        {"no protocol object", true, false, true, -1},
        {"link down", true, true, false, -1},
        {"link lost after the first page", true, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        iface.reset(new tcFakeIface(tsApIfaceContext()));
        online = true;
        boxes.boxes.clear();
        open();
        std::vector<tsAPEvent> events(129, week(0x3E, 6, 0, 0, 30));
        events.push_back(long_term(2, 29, 6, 0, 0, 4));
        reply(events);
        const std::vector<tsAPEvent> before = dialog_events();

        online = c.online;
        iface->up = c.link_up;
        int taken = 0;
        if (c.fail_after >= 0) {
            iface->answer = [&](tcFakeIface& self, const Bytes& frame) {
                if (wire_frame_id(frame.data(), int(frame.size())) == EVENTS_MSG && ++taken >= c.fail_after)
                    self.up = false;
            };
        }
        if (!c.has_iface) iface.reset();
        click("pushButton_5");

        EXPECT_FALSE(closed());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Event Scheduler"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You must be online to perform this action."));
        EXPECT_EQ(dialog_events(), before);
    }
}

TEST_F(EventSchedulerTest, TheDayFilterHidesWeeklyEventsThatAreStillSent) {
    open();
    const tsAPEvent sunday = week(0x01, 8, 0, 0, 4), weekdays = week(0x3E, 6, 0, 0, 30),
                    none = week(0x00, 7, 0, 0, 31), monday = week(0x02, 9, 0, 0, 31);
    const tsAPEvent christmas = long_term(12, 24, 18, 0, 0, 30);
    reply({sunday, weekdays, christmas, none, monday});
    // A weekly event without days is hidden under every filter, "All" included.
    EXPECT_EQ(list("treeWeek")->topLevelItemCount(), 3);
    EXPECT_EQ(dialog_events(), (std::vector<tsAPEvent>{sunday, weekdays, monday, none, christmas}));

    click("radioButton_MON");
    EXPECT_EQ(scheduler->day_filter(), 2);
    EXPECT_EQ(list("treeWeek")->topLevelItemCount(), 2);
    EXPECT_EQ(dialog_events(), (std::vector<tsAPEvent>{weekdays, monday, sunday, none, christmas}));

    // An edited item stays where it is until a filter is picked again, whatever its new days.
    list("treeWeek")->topLevelItem(1)->setSelected(true);
    dialogs.steps.push_back([](QDialog* d) {
        d->findChild<QCheckBox*>(QStringLiteral("checkMon"))->setChecked(false);
        d->findChild<QCheckBox*>(QStringLiteral("checkSat"))->setChecked(true);
        d->accept();
        return QDialog::Accepted;
    });
    click("btnWeekEdit");
    const tsAPEvent saturday = week(0x40, 9, 0, 0, 31);
    EXPECT_EQ(row("treeWeek", 1)[0], QStringLiteral("______S"));
    click("radioButton_ALL");
    EXPECT_EQ(dialog_events(), (std::vector<tsAPEvent>{weekdays, saturday, sunday, none, christmas}));

    // A new event the filter does not show goes straight to the hidden ones.
    click("radioButton_SUN");
    dialogs.steps.push_back([](QDialog* d) {
        d->accept();
        return QDialog::Accepted;
    });
    click("btnWeekAdd");
    EXPECT_EQ(list("treeWeek")->topLevelItemCount(), 1);
    EXPECT_EQ(scheduler->hidden_week_count(), 4);
}

TEST_F(EventSchedulerTest, EditAndDeleteWorkOnEverySelectedItem) {
    open();
    reply({week(0x3E, 6, 0, 0, 30), week(0x3E, 7, 0, 0, 30), week(0x3E, 8, 0, 0, 30),
           long_term(1, 1, 0, 0, 0, 4), long_term(7, 4, 0, 0, 0, 4)});
    QTreeWidget* weekly = list("treeWeek");
    weekly->topLevelItem(0)->setSelected(true);
    weekly->topLevelItem(2)->setSelected(true);
    // The first selected item is edited to 06:30, the second dialog is cancelled.
    dialogs.steps.push_back([](QDialog* d) {
        d->findChild<QTimeEdit*>(QStringLiteral("timeEdit"))->setTime(QTime(6, 30, 0));
        d->accept();
        return QDialog::Accepted;
    });
    dialogs.steps.push_back([](QDialog*) { return QDialog::Rejected; });
    click("btnWeekEdit");
    EXPECT_EQ(dialogs.shown, (std::vector<QString>{"Weekly Rotation", "Weekly Rotation"}));
    EXPECT_EQ(scheduler->event_at(0), week(0x3E, 6, 30, 0, 30));
    EXPECT_EQ(scheduler->event_at(2), week(0x3E, 8, 0, 0, 30));

    // Add starts from the first selected item.
    dialogs.steps.push_back([](QDialog* d) {
        EXPECT_EQ(static_cast<tcEventWeekDlg*>(d)->event(), week(0x3E, 6, 30, 0, 30));
        return QDialog::Rejected;
    });
    click("btnWeekAdd");

    click("btnWeekDelete");
    list("treeLong")->topLevelItem(1)->setSelected(true);
    click("btnLongDelete");
    EXPECT_EQ(dialog_events(),
              (std::vector<tsAPEvent>{week(0x3E, 7, 0, 0, 30), long_term(1, 1, 0, 0, 0, 4)}));
}

TEST_F(EventSchedulerTest, AScheduleArrivingDuringAnEditLeavesTheListsAndTheEditAlone) {
    open();
    reply({week(0x3E, 6, 0, 0, 30), week(0x3E, 7, 0, 0, 30)});
    list("treeWeek")->topLevelItem(0)->setSelected(true);
    list("treeWeek")->topLevelItem(1)->setSelected(true);
    // While the first dialog runs, another schedule comes in: it replaces nothing the user sees or edits.
    dialogs.steps.push_back([this](QDialog* d) {
        reply({long_term(1, 1, 0, 0, 0, 4)});
        d->findChild<QTimeEdit*>(QStringLiteral("timeEdit"))->setTime(QTime(6, 30, 0));
        d->accept();
        return QDialog::Accepted;
    });
    dialogs.steps.push_back([](QDialog* d) {
        d->accept();
        return QDialog::Accepted;
    });
    click("btnWeekEdit");
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialog_events(), (std::vector<tsAPEvent>{week(0x3E, 6, 30, 0, 30), week(0x3E, 7, 0, 0, 30)}));
    EXPECT_TRUE(scheduler->edited());
}

TEST_F(EventSchedulerTest, TwentyFourHourSwitchIsStoredAtOnceAndRenewsEveryText) {
    tsDeviceClock clock = device_clock(26, 3, 3, 2, 14, 5, 9);
    report_clock(clock);
    open();
    reply({week(0x3E, 14, 5, 9, 30), long_term(3, 3, 14, 5, 9, 40)});
    auto* line = scheduler->findChild<QLabel*>(QStringLiteral("labelTime"));
    EXPECT_EQ(line->text(), QStringLiteral("KR770HD Time:  Tue, Mar 3, 2026  -  02:05:09 pm"));

    scheduler->findChild<QCheckBox*>(QStringLiteral("check24Hour"))->setChecked(true);
    EXPECT_TRUE(ini->read_bool("OPTIONS", "TIME24HOUR", false));
    EXPECT_EQ(row("treeWeek", 0)[1], QStringLiteral("14:05:09"));
    EXPECT_EQ(row("treeLong", 0)[1], QStringLiteral("14:05:09"));
    EXPECT_EQ(line->text(), QStringLiteral("KR770HD Time:  Tue, Mar 3, 2026  -  14:05:09"));

    // The clock follows the processor's.
    clock.second = 10;
    report_clock(clock);
    EXPECT_EQ(line->text(), QStringLiteral("KR770HD Time:  Tue, Mar 3, 2026  -  14:05:10"));

    click("pushCancel");
    EXPECT_TRUE(closed());
    EXPECT_TRUE(ini->read_bool("OPTIONS", "TIME24HOUR", false));
    open();  // the next scheduler starts in 24-hour time
    EXPECT_TRUE(scheduler->hour24());
}

TEST_F(EventSchedulerTest, ColumnsSortByTimeAndDateNotByText) {
    open();
    reply({week(0x3E, 11, 0, 0, 4), week(0x3E, 14, 5, 9, 4), week(0x3E, 9, 0, 0, 4),
           long_term(12, 1, 0, 0, 0, 4), long_term(2, 15, 0, 0, 0, 4), long_term(10, 3, 0, 0, 0, 4)});
    emit list("treeWeek")->header()->sectionClicked(1);
    EXPECT_EQ(row("treeWeek", 0)[1], QStringLiteral("09:00:00 am"));
    EXPECT_EQ(row("treeWeek", 1)[1], QStringLiteral("11:00:00 am"));
    EXPECT_EQ(row("treeWeek", 2)[1], QStringLiteral("02:05:09 pm"));
    // A new event takes its place in the sorted list.
    dialogs.steps.push_back([](QDialog* d) {
        d->findChild<QTimeEdit*>(QStringLiteral("timeEdit"))->setTime(QTime(10, 0, 0));
        d->accept();
        return QDialog::Accepted;
    });
    click("btnWeekAdd");
    EXPECT_EQ(row("treeWeek", 1)[1], QStringLiteral("10:00:00 am"));
    emit list("treeLong")->header()->sectionClicked(0);
    EXPECT_EQ(row("treeLong", 0)[0], QStringLiteral("Feb 15"));
    EXPECT_EQ(row("treeLong", 1)[0], QStringLiteral("Oct 3"));
    EXPECT_EQ(row("treeLong", 2)[0], QStringLiteral("Dec 1"));
}

TEST_F(EventSchedulerTest, SetTimeOpensOffLineFromTheDeviceClockAndSendsOnceOnLine) {
    tsDeviceClock clock = device_clock(26, 3, 3, 2, 14, 0, 0);
    clock.sntp = true;
    clock.server = {192, 168, 1, 10};
    clock.tz_offset = -18000;
    report_clock(clock);
    online = false;
    open();
    // Opened off line; sent once the link is up when OK is pressed.
    dialogs.steps.push_back([this](QDialog* d) {
        online = true;
        d->accept();
        return d->result();
    });
    click("btnTimeSet");
    EXPECT_EQ(dialogs.shown, (std::vector<QString>{QStringLiteral("Time Date Set")}));
    // Off line the schedule is not asked for: the processor takes no request before a login.
    EXPECT_EQ(iface->sent_ids(), (std::vector<uint16_t>{TIME_SET_MSG}));
    tsWireTime sent;
    const Bytes frame = iface->sent().back();
    ASSERT_TRUE(wire_read_time_set(frame.data(), int(frame.size()), sent));
    EXPECT_EQ(sent.year, 2026);
    EXPECT_EQ(sent.month, 3);
    EXPECT_EQ(sent.day, 3);
    EXPECT_EQ(sent.hour, 14);
    EXPECT_EQ(sent.clock_mode, 1);
    EXPECT_EQ(sent.sntp_address[0], 192);
    EXPECT_EQ(sent.sntp_address[3], 10);
    EXPECT_EQ(sent.tz_offset, -18000);
    EXPECT_FALSE(closed());
}

// The scheduler asks once: while the schedule has not come, its tick asks nothing more (the record of what
// the program waits for asks once anew when the answer does not come in time), and off line nothing is
// asked; once the schedule is shown, nothing more either.
TEST_F(EventSchedulerTest, AScheduleOnItsWayIsNotAskedForAgainByTheScheduler) {
    open();
    ASSERT_EQ(iface->sent_ids(), std::vector<uint16_t>{EVENTS_REQ_MSG});
    for (int tick = 0; tick < 10; ++tick) {
        now = now.addSecs(5);
        scheduler->slot_tick();
    }
    EXPECT_EQ(iface->sent_ids().size(), 1u);
    online = false;
    scheduler->slot_tick();
    EXPECT_EQ(iface->sent_ids().size(), 1u) << "off line nothing is asked";
    online = true;
    reply({week(0x3E, 6, 0, 0, 30)});
    EXPECT_TRUE(scheduler->schedule_shown());
    scheduler->slot_tick();
    EXPECT_EQ(iface->sent_ids().size(), 1u);
}

// Opened while the link is not on line (its login not yet accepted), the scheduler asks nothing: the
// processor would drop it. The request goes as the link goes on line, and the tick asks nothing more while
// it is on its way; once the schedule is shown, going on line asks nothing more.
TEST_F(EventSchedulerTest, AScheduleAwaitedOffLineIsAskedForAsTheLinkGoesOnLine) {
    std::function<void()> went_online;
    context.follow_online = [&](QObject*, const std::function<void()>& f) { went_online = f; };
    online = false;
    open();
    scheduler->slot_tick();
    EXPECT_TRUE(iface->sent_ids().empty());
    ASSERT_TRUE(went_online);
    online = true;
    went_online();
    EXPECT_EQ(iface->sent_ids(), std::vector<uint16_t>{EVENTS_REQ_MSG});
    now = now.addSecs(60);
    scheduler->slot_tick();
    EXPECT_EQ(iface->sent_ids().size(), 1u);
    reply({week(0x3E, 6, 0, 0, 30)});
    went_online();
    EXPECT_EQ(iface->sent_ids().size(), 1u);
}

// Without the preset list read on this link the preset column names no preset, and the event dialogs offer
// every slot by its number with the event's own preset chosen: nothing is put in its place.
TEST_F(EventSchedulerTest, WithoutThePresetListEverySlotIsOfferedByItsNumber) {
    state.forget(READ_PRESET_TABLE);
    open();
    reply({week(0x3E, 6, 0, 0, 30)});
    EXPECT_EQ(row("treeWeek", 0)[2], QStringLiteral("031 - ????"));
    int offered = 0;
    QString chosen;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* box = d->findChild<QComboBox*>(QStringLiteral("comboPreset"));
        offered = box->count();
        chosen = box->currentText();
        d->accept();
        return d->result();
    });
    list("treeWeek")->topLevelItem(0)->setSelected(true);
    click("btnWeekEdit");
    EXPECT_EQ(offered, 80);
    EXPECT_EQ(chosen, QStringLiteral("031 - ????"));
    EXPECT_EQ(dialog_events(), std::vector<tsAPEvent>{week(0x3E, 6, 0, 0, 30)});
}

}  // namespace
