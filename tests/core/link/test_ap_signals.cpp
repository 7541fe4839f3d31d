// The protocol's signal adapter: reports made on a link thread reach a receiver on the GUI thread queued,
// in order, each with its own copy of the data.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/link/ap_signals.h"
#include "core/link/wire_codec.h"

namespace {

// Calls the adapter's hooks from a second thread and checks what the connected lambdas record on
// the test's own thread. Each lambda turns its arguments into one string in `got`, so a single
// vector comparison covers values, flags and order. The phases must keep their sequence: connect,
// report on the thread, join, check that nothing ran, then process events. The test thread reads
// `got` and the flag only after the join, so they need no lock.
TEST(ApSignals, ReportsFromTheLinkThreadArriveQueuedOnTheGuiThread) {
    tcApSignals adapter;
    QObject receiver;  // lives on this (the GUI) thread
    std::vector<std::string> got;
    bool all_on_gui_thread = true;
    auto note = [&](const std::string& s) {
        if (QThread::currentThread() != receiver.thread()) all_on_gui_thread = false;
        got.push_back(s);
    };
    // Passing `receiver` as context makes Qt queue the call when the emitting thread is not the
    // receiver's; without it the lambda would run directly on the link thread.
    QObject::connect(&adapter, &tcApSignals::sig_connect_accepted, &receiver, [&] { note("accepted"); });
    QObject::connect(&adapter, &tcApSignals::sig_connect_rejected, &receiver, [&] { note("rejected"); });
    // Byte 6 is the one the link thread overwrites after the call: 4 proves a copy made during the
    // call, 9 would mean a shared buffer.
    QObject::connect(&adapter, &tcApSignals::sig_recv_version, &receiver, [&](QByteArray r) {
        note("version:" + std::to_string(r.size()) + ":" + std::to_string(r[6]));
    });
    QObject::connect(&adapter, &tcApSignals::sig_recv_macaddr, &receiver,
                     [&](QByteArray m) { note("mac:" + m.toHex().toStdString()); });
    // Both flags go into the text, so swapped arguments would show: true, false gives ",clear" and
    // false, true gives ",signal".
    QObject::connect(
        &adapter, &tcApSignals::sig_add_event, &receiver, [&](QByteArray e, bool clear, bool last) {
            note("event:" + e.toHex().toStdString() + (clear ? ",clear" : "") + (last ? ",signal" : ""));
        });
    QObject::connect(&adapter, &tcApSignals::sig_clear_events, &receiver, [&] { note("clear_events"); });
    QObject::connect(&adapter, &tcApSignals::sig_settings_info, &receiver, [&](int slot, PSET_SUM record) {
        note("info:" + std::to_string(slot) + ":" + record.name_text().text());
    });
    QObject::connect(&adapter, &tcApSignals::sig_download_reply, &receiver,
                     [&](int block, int blocks, int kind, QByteArray text) {
                         note("download:" + std::to_string(block) + "/" + std::to_string(blocks) + ":" +
                              std::to_string(kind) + ":" + text.toStdString());
                     });
    QObject::connect(&adapter, &tcApSignals::sig_summary_changed, &receiver, [&] { note("summary"); });
    QObject::connect(&adapter, &tcApSignals::sig_state_report_taken, &receiver, [&] { note("report"); });

    std::thread link([&] {
        tcApHooks& hooks = adapter;
        uint8_t record[VERSION_RECORD_SIZE] = {0};
        record[6] = 4;
        hooks.store_version(record);
        record[6] = 9;  // the link thread reuses its buffer at once: the receiver still sees its own copy
        // These arrays end with the thread's lambda, before any receiver runs, so a queued bare
        // pointer would dangle.
        const uint8_t mac[6] = {0xAA, 1, 2, 3, 4, 5};
        hooks.store_macaddr(mac);
        const uint8_t event[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        hooks.add_event(event, true, false);
        hooks.add_event(event, false, true);
        hooks.clear_events();
        PSET_SUM sum;
        sum.init();
        pset_set_name(sum.name, "Live");
        hooks.update_settings_info(0, sum);
        // The percent sign must arrive unchanged, as it would not if the text were used as a
        // format string.
        hooks.forward_download_reply(3, 7, 4, "50%");
        hooks.summary_changed();
        hooks.connect_accepted();
        hooks.state_report_taken();
        hooks.connect_rejected();
    });
    // After the join every report has been posted, so the emptiness check does not depend on
    // timing.
    link.join();
    EXPECT_TRUE(got.empty());  // nothing runs on the link thread: every report waits for the GUI loop

    QCoreApplication::processEvents();
    EXPECT_TRUE(all_on_gui_thread);
    // The order is that of the hook calls, not of the connects: "accepted" is connected first yet
    // comes ninth.
    EXPECT_EQ(got,
              (std::vector<std::string>{"version:116:4", "mac:aa0102030405", "event:0102030405060708,clear",
                                        "event:0102030405060708,signal", "clear_events", "info:0:Live",
                                        "download:3/7:4:50%", "summary", "accepted", "report", "rejected"}));
}

}  // namespace
