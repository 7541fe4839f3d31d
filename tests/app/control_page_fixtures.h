// Stand-ins for the tests of the model's bench and its control pages: a main window that only records what
// the pages ask of it, the model a page works on (live slots, device-wide settings, main configuration,
// settings map, message boxes and dialogs, quick-save pair, preset table and the preset tree's context),
// and a model bench that keeps its reports.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/control_page_context.h"
#include "app/control_page_host.h"
#include "app/rq9_bench.h"
#include "core/base/log_hooks.h"
#include "core/base/tc_ini_file.h"
#include "core/files/sg_maps.h"
#include "core/link/ap_signals.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "presets/preset_context.h"
#include "presets/pset_sum_table.h"
#include "presets/qsave_ab.h"
#include "skin/mq_gui_widget.h"
#include "tests/support/read_states.h"
#include "tests/support/sg_map_file.h"
#include "tests/support/ui_fakes.h"

// A notice of the live settings' change callback. The callback has no user pointer, so the notices of a
// test program collect in one list that each model empties when it is made.
struct tsLiveNotice {
    uint16_t id;
    uint16_t slot;
    int kind;
};
inline std::vector<tsLiveNotice>& live_notices() {
    static std::vector<tsLiveNotice> notices;
    return notices;
}
inline void record_live_notice(uint16_t id, uint16_t slot, int kind) {
    live_notices().push_back({id, slot, kind});
}

// A notice of the device-wide settings' change callback, collected like the live settings' notices.
struct tsGlobalNotice {
    uint16_t id;
    int kind;
};
inline std::vector<tsGlobalNotice>& global_notices() {
    static std::vector<tsGlobalNotice> notices;
    return notices;
}
inline void record_global_notice(uint16_t id, int kind) { global_notices().push_back({id, kind}); }

// The main window as the pages see it: its answers are fields, its calls are recorded.
class tcFakePageHost : public tcMQGuiWidget, public tcControlPageHost {
  public:
    QWidget* host_widget() override { return this; }
    bool tcp_meters() const override { return tcp; }
    void set_tcp_meters(bool on) override {
        calls.push_back(std::string("tcp_meters ") + (on ? "1" : "0"));
        tcp = on;
    }
    void announce_analysis(int kind, int change_kind) override {
        calls.push_back("analysis " + std::to_string(kind) + " " + std::to_string(change_kind));
    }
    void announce_analysis_chain(int chain, int change_kind) override {
        calls.push_back("analysis_chain " + std::to_string(chain) + " " + std::to_string(change_kind));
    }
    int link_state() const override { return state; }

    bool tcp = false;
    int state = 0;
    std::vector<std::string> calls;
};

// What a page works on, made fresh for each test.
class tcPageModel {
  public:
    tcPageModel()
        : live(8, record_live_notice),
          globals(record_global_notice),
          ini(dir.filePath("kr770xmavo.ini"), tcIniFile::KIND_XML),
          qsave(dir.filePath("presets")) {
        globals.init();
        live_notices().clear();
        global_notices().clear();
        presets.live_settings = &live;
        presets.globals = &globals;
        presets.table = &table;
        presets.read_state = &read_state;
        presets.online = [] { return true; };
        presets.boxes = &boxes;
        presets.dialogs = &dialogs;
        presets.announcer = &announcer;
        presets.presets_dir = dir.filePath("presets");
        presets.favorites_dir = dir.filePath("presets/favorites");
    }

    tsControlPageContext context() {
        tsControlPageContext c;
        c.live_settings = &live;
        c.globals = &globals;
        c.read_state = &read_state;
        c.online = [] { return true; };
        c.main_ini = &ini;
        c.sg_maps = maps.get();
        c.boxes = &boxes;
        c.dialogs = &dialogs;
        c.host = &host;
        c.qsave_ab = &qsave;
        c.presets = &presets;
        return c;
    }
    // A settings map read from its document (without the outer element: mapver and product are added).
    tcSgMaps* read_map(const QByteArray& body, const char* mapver = "5") {
        const QString path = dir.filePath("map.bin");
        write_sg_map(path,
                     QByteArray("<sgmap mapver=\"") + mapver + "\" product=\"Brevoxa\">" + body + "</sgmap>");
        maps = std::make_unique<tcSgMaps>(path);
        EXPECT_EQ(maps->read(), 0);
        return maps.get();
    }
    SETTINGS& current() { return *live.settings(live.current_slot()); }

    QTemporaryDir dir;
    tcLiveSettings live;
    GLOBALS globals;
    tcIniFile ini;
    std::unique_ptr<tcSgMaps> maps;
    tcRecordingBoxes boxes;
    tcScriptedDialogs dialogs;
    tcQSaveAB qsave;
    PSET_SUM_TABLE table;
    // The processor is on line and has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
    // Announces the preset table's changes as the main window does.
    tcApSignals announcer;
    tsPresetContext presets;
    tcFakePageHost host;
};

// A model bench whose reports (the debug lines of the pages among them) are kept.
class tcRecordingRQ9Bench : public tcRQ9Bench {
  public:
    using tcRQ9Bench::tcRQ9Bench;
    void vreport(const char* format, va_list args) override {
        std::string text;
        std_string_vformat(text, format, args);
        reports.push_back(text);
    }
    bool reported(const std::string& text) const {
        for (const std::string& r : reports)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> reports;
};

// Slots of a page table left empty: a bench that builds no pages.
inline const tcPageMakers& no_pages() {
    static const tcPageMakers none{};
    return none;
}
