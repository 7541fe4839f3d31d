// The version dialog: filled from the device records when they announce a reply, also one that arrives
// after the dialog opened, and emptied when the link changes; the whole road against the simulated
// processor.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/device_records.h"
#include "app/device_version_dlg.h"
#include "core/link/ap_signals.h"
#include "core/link/read_state.h"
#include "tests/sim/sim_link_fixture.h"
#include "tests/support/fake_iface.h"
#include "tests/support/qt_printers.h"
#include "tests/support/ui_fakes.h"

namespace {

struct tsRowsShown {
    QString version, text1, bootloader, text2, text3, mac;
};

// What a row shows: its text when it is not hidden, "-" when it is.
QString row(const tcDeviceVersionDlg& dialog, int r) {
    const QLabel* label = dialog.row_label(r);
    return label->isHidden() ? QStringLiteral("-") : label->text();
}

void expect_rows(const tcDeviceVersionDlg& dialog, const tsRowsShown& want) {
    EXPECT_EQ(row(dialog, tcDeviceVersionDlg::ROW_VERSION), want.version);
    EXPECT_EQ(row(dialog, tcDeviceVersionDlg::ROW_TEXT1), want.text1);
    EXPECT_EQ(row(dialog, tcDeviceVersionDlg::ROW_BOOTLOADER), want.bootloader);
    EXPECT_EQ(row(dialog, tcDeviceVersionDlg::ROW_TEXT2), want.text2);
    EXPECT_EQ(row(dialog, tcDeviceVersionDlg::ROW_TEXT3), want.text3);
    EXPECT_EQ(row(dialog, tcDeviceVersionDlg::ROW_MAC), want.mac);
}

QByteArray reply(int major, int minor, int build, const char* text1, const char* text2) {
    QByteArray r(VERSION_RECORD_SIZE, '\0');
    r[6] = static_cast<char>(major);
    r[8] = static_cast<char>(minor);
    r[10] = static_cast<char>(build);
    std::memcpy(r.data() + 12, text1, std::strlen(text1));
    std::memcpy(r.data() + 44, text2, std::strlen(text2));
    return r;
}

// What the processor has not told on this link reads "not read yet": the MAC address it never sent, and
// everything once the link changed; never the zeros of an empty record.
TEST(DeviceVersionDlg, ShowsWhatTheProcessorToldAndNotReadYetForTheRest) {
    tcDeviceRecords records;
    tcReadState state;
    tcDeviceVersionDlg dialog(nullptr, &records, &state);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Processor Version"));
    EXPECT_EQ(dialog.row_label(tcDeviceVersionDlg::ROW_TEXT1)->text(),
              QStringLiteral("Querying version info..."));

    // The reply to this dialog's request comes in after it opened; no bootloader bytes, no third text. The
    // MAC address has not come.
    records.slot_version(reply(4, 1, 22, "KR770HD <b>DSP</b>", "MCS 2"));
    state.mark(READ_VERSION);
    QCoreApplication::processEvents();
    expect_rows(dialog,
                {"Version: 4.1.22", "KR770HD <b>DSP</b>", "-", "MCS 2", "-", "MAC Address: not read yet"});
    EXPECT_EQ(dialog.row_label(tcDeviceVersionDlg::ROW_TEXT1)->textFormat(), Qt::PlainText);

    // It comes while the dialog is open.
    const uint8_t mac[6] = {0x00, 0x1B, 0xC5, 0x09, 0xA0, 0xFF};
    records.store_macaddr(mac);
    state.mark(READ_MAC);
    expect_rows(dialog, {"Version: 4.1.22", "KR770HD <b>DSP</b>", "-", "MCS 2", "-",
                         "MAC Address: 00:1B:C5:09:A0:FF"});

    // A link state change: nothing of the processor's is known any more.
    records.clear_link_records();
    state.forget_all();
    QCoreApplication::processEvents();
    expect_rows(dialog, {"Version: not read yet", "", "-", "-", "-", "MAC Address: not read yet"});
}

// The reply is stored by the records and marked read by the record of what was read, each through its own
// queued call from the link thread: the dialog may hear of the reply before the mark, or after it. Either
// way it shows the version once both are in, not "not read yet" until it is opened again.
TEST(DeviceVersionDlg, ShowsTheVersionWhicheverOfReplyAndMarkComesFirst) {
    for (const bool mark_first : {true, false}) {
        SCOPED_TRACE(mark_first ? "mark first" : "reply first");
        tcDeviceRecords records;
        tcReadState state;
        tcDeviceVersionDlg dialog(nullptr, &records, &state);
        if (mark_first) state.mark(READ_VERSION);
        records.slot_version(reply(4, 1, 22, "KR770HD DSP", "MCS 2"));
        QCoreApplication::processEvents();
        if (!mark_first) {
            EXPECT_EQ(row(dialog, tcDeviceVersionDlg::ROW_VERSION), QStringLiteral("Version: not read yet"));
            state.mark(READ_VERSION);
            QCoreApplication::processEvents();
        }
        expect_rows(dialog,
                    {"Version: 4.1.22", "KR770HD DSP", "-", "MCS 2", "-", "MAC Address: not read yet"});
    }
}

// The open window asks again on every new link, whose request it says is on its way (unless it could not
// go), and once that request went unanswered twice it says so, as it does on the first link.
TEST(DeviceVersionDlg, AsksAgainOnANewLinkAndSaysWhenThatIsNotAnsweredEither) {
    tcDeviceRecords records;
    tcReadState state;
    int64_t now = 0;
    state.set_clock([&now] { return now; });
    tsApIfaceContext link;
    link.read_state = &state;
    preset_test::tcFakeIface iface(link);
    std::function<void()> went_online;
    tcScriptedDialogs dialogs;
    std::vector<QString> texts;  // the line under the version, at each step
    dialogs.steps.push_back([&](QDialog* d) {
        QLabel* line = static_cast<tcDeviceVersionDlg*>(d)->row_label(tcDeviceVersionDlg::ROW_TEXT1);
        records.clear_link_records();  // the link went, and a new one logged in
        state.forget_all();
        QCoreApplication::processEvents();
        texts.push_back(line->text());
        iface.up = false;  // gone again before the request went
        went_online();
        texts.push_back(line->text());
        iface.up = true;
        went_online();
        texts.push_back(line->text());
        now += state.bound_ms();
        EXPECT_EQ(state.take_lapsed().size(), 1u);
        iface.tx_version_req();  // asked once anew, as the main window's watch does
        now += state.bound_ms();
        EXPECT_EQ(state.take_lapsed().size(), 1u);
        texts.push_back(line->text());
        return int(QDialog::Rejected);
    });
    tsDeviceVersionContext context;
    context.records = &records;
    context.read_state = &state;
    context.iface = [&] { return &iface; };
    context.follow_online = [&](QObject*, const std::function<void()>& fn) { went_online = fn; };
    context.dialogs = &dialogs;
    run_device_version(context);
    EXPECT_EQ(texts, (std::vector<QString>{QString(), QString(), QStringLiteral("Querying version info..."),
                                           QStringLiteral("The KR770HD did not answer the request for its "
                                                          "version.")}));
    EXPECT_EQ(iface.sent_ids(), (std::vector<uint16_t>{VERSION_REQ_MSG, VERSION_REQ_MSG, VERSION_REQ_MSG}));
}

class DeviceVersionSimTest : public sim_test::SimLinkTest {
  protected:
    void SetUp() override {
        records.listen_to(&adapter);
        state.listen_to(&adapter);
        hooks.records_to = &adapter;
    }
    tcApSignals adapter;
    tcDeviceRecords records;
    tcReadState state;
    tcScriptedDialogs dialogs;
};

TEST_F(DeviceVersionSimTest, VersionActionAsksTheProcessorAndShowsItsReply) {
    start_and_login(170);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pump_until([&] { return records.mac_text() != QStringLiteral("00:00:00:00:00:00"); }));

    bool filled = false;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* dialog = static_cast<tcDeviceVersionDlg*>(d);
        filled = pump_until([&] { return dialog->row_label(tcDeviceVersionDlg::ROW_VERSION)->text() != ""; });
        if (filled) {
            expect_rows(*dialog,
                        {"Version: 3.2.117", "KR770HD DSP 3.2.117", "Bootloader: 1.4 - 02A1F3 - 0102",
                         "MCS 1.14.2", "HD Exporter 2.0.9", "MAC Address: 02:4B:52:37:37:30"});
        }
        return QDialog::Accepted;
    });
    tsDeviceVersionContext context;
    context.records = &records;
    context.read_state = &state;
    context.iface = [this] { return iface.get(); };
    context.dialogs = &dialogs;
    EXPECT_EQ(run_device_version(context), QDialog::Accepted);
    EXPECT_TRUE(filled);
    EXPECT_EQ(dialogs.shown, (std::vector<QString>{QStringLiteral("Processor Version")}));
}

}  // namespace
