// The link's receive side: a byte stream from the processor through the frame assembler into the protocol
// object's dispatcher and every receive handler, with the program's own preset table, signal adapter and
// device records behind them, and every received value shown as a page would show it.
//
// The stream is also cut into small pieces and fed again: the frames must not depend on where the
// socket happened to split the bytes.
#include <QObject>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "app/device_records.h"
#include "core/link/ap_iface.h"
#include "core/link/ap_signals.h"
#include "core/link/meter_receiver.h"
#include "core/model/change_flags.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "core/model/param_dict.h"
#include "platform/sockets.h"
#include "presets/pset_sum_table.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/fake_iface.h"

namespace {

using Frame = std::vector<uint8_t>;

// Ids changed by received values, as the main window's change callbacks would see them.
std::set<std::pair<uint16_t, uint16_t>> g_changed_settings;  // slot, id
std::set<uint16_t> g_changed_globals;

void on_settings_change(uint16_t id, uint16_t slot, int) { g_changed_settings.insert({slot, id}); }
void on_globals_change(uint16_t id, int) { g_changed_globals.insert(id); }

// Collects the frames the assembler completes, checking the promise it makes for each.
class tcFrameLog : public tcIddApGui::tcCmndRecvState {
  public:
    void on_frame(const uint8_t* frame, int length) override {
        FUZZ_CHECK(length >= FRAME_MIN_LENGTH && length <= FRAME_MAX_LENGTH);
        FUZZ_CHECK(frame[0] == FRAME_SYNC_BYTE && frame[1] == FRAME_SYNC_BYTE);
        FUZZ_CHECK(frame_get_u16(frame + 2) == length);
        frames.emplace_back(frame, frame + length);
    }
    std::vector<Frame> frames;
};

// The protocol object with its socket replaced; it keeps every frame its assembler completes.
class tcFuzzIface : public preset_test::tcFakeIface {
  public:
    using tcFakeIface::tcFakeIface;
    void on_frame(const uint8_t* frame, int length) override {
        frames.emplace_back(frame, frame + length);
        tcApIface::on_frame(frame, length);
    }
    std::vector<Frame> frames;
};

// A preset fetch and a preset send, each waiting for one slot.
class tcWaitingGrabber : public tcApGrabTarget {
  public:
    tcWaitingGrabber() { settings.init(); }
    int waiting_preset() const override { return 3; }
    tcSettings* grab_settings() override { return &settings; }
    void set_done(int preset) override { FUZZ_CHECK(preset == 3); }
    SETTINGS settings;
};

class tcWaitingPusher : public tcApPushTarget {
  public:
    int waiting_preset() const override { return 4; }
    void set_done(int preset) override { FUZZ_CHECK(preset == 4); }
};

// The model lives as long as the process, as in the program; each input starts from its defaults again.
// Building the model costs far more than the frames of one input.
struct tsModel {
    tsModel() : live(8, on_settings_change), send_flags(1), globals(on_globals_change) {
        globals.init();
        default_globals.init();
        default_settings.init();
        // Port 0: whatever port is free. The link hands its meters in directly; a datagram from anywhere
        // but this machine is never taken.
        meters = std::make_unique<METERIFACE>(nullptr, nullptr, 0, 50);
        meters->set_expected_sender(sock_ipv4(127, 0, 0, 1));
        map_version = static_cast<uint16_t>(live.get_map_version(0));
    }
    // Undoes what the last input changed.
    void restore() {
        std::set<uint16_t> touched;
        for (const auto& change : g_changed_settings) touched.insert(change.first);
        for (uint16_t slot : touched) live.settings(slot)->assign(default_settings);
        for (uint16_t id : g_changed_globals) globals.set_raw(id, default_globals.get_raw(id), NOTIFY_NONE);
        grabber.settings.assign(default_settings);
        live.set_map_version(0, map_version);
        g_changed_settings.clear();
        g_changed_globals.clear();
        uint8_t meter[METER_DATAGRAM_SIZE];
        meters->take_latest(meter);
    }

    tcLiveSettings live;
    tcLiveSettingsDirty send_flags;
    GLOBALS globals;
    GLOBALS default_globals;
    SETTINGS default_settings;
    tcWaitingGrabber grabber;
    std::unique_ptr<METERIFACE> meters;
    uint16_t map_version = 0;
};

tsModel* g_model = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    g_model = new tsModel;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tsModel& model = *g_model;
    PSET_SUM_TABLE table;
    tcApSignals adapter;
    tcDeviceRecords records;
    // Direct, so the records take every report within this input.
    QObject::connect(&adapter, &tcApSignals::sig_recv_version, &records, &tcDeviceRecords::slot_version,
                     Qt::DirectConnection);
    QObject::connect(&adapter, &tcApSignals::sig_recv_macaddr, &records, &tcDeviceRecords::slot_macaddr,
                     Qt::DirectConnection);
    QObject::connect(&adapter, &tcApSignals::sig_add_event, &records, &tcDeviceRecords::slot_add_event,
                     Qt::DirectConnection);
    QObject::connect(&adapter, &tcApSignals::sig_clear_events, &records, &tcDeviceRecords::slot_clear_events,
                     Qt::DirectConnection);
    tcWaitingPusher pusher;

    tsApIfaceContext context;
    context.live_settings = &model.live;
    context.send_flags = &model.send_flags;
    context.globals = &model.globals;
    context.meters = model.meters.get();
    context.hooks = &adapter;
    context.preset_table = &table;
    context.grabber = &model.grabber;
    context.pusher = &pusher;

    tcFuzzIface iface(context);
    iface.feed(data, static_cast<long>(size));

    // The same stream in pieces of 1 to 13 bytes.
    tcFrameLog pieces;
    size_t at = 0;
    for (size_t i = 0; at < size; ++i) {
        const size_t piece = std::min(size - at, 1 + (i * 7 + size) % 13);
        pieces.feed(data + at, static_cast<long>(piece));
        at += piece;
    }
    FUZZ_CHECK(pieces.frames == iface.frames);

    // What the windows would show of everything received.
    for (const auto& change : g_changed_settings)
        model.live.settings(change.first)->current_text(change.second);
    for (uint16_t id : g_changed_globals) model.globals.current_text(id);
    for (uint16_t slot = 0; slot < PSET_TABLE_SIZE; ++slot) table.record(slot).name_text();
    const VERSION_INFO version = records.get_version();
    FUZZ_CHECK(version.text1[VERSION_TEXT_SIZE] == '\0' && version.text2[VERSION_TEXT_SIZE] == '\0' &&
               version.text3[VERSION_TEXT_SIZE] == '\0');
    records.mac_text();
    for (int i = 0; i < records.event_count(); ++i) records.get_event(i);
    FUZZ_CHECK(records.event_count() <= EVENT_TABLE_SIZE);
    model.restore();
    return 0;
}
