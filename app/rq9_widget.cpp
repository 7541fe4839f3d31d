#include "app/rq9_widget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

#include "analysis/analysis_wnd.h"
#include "analysis/meter_blocks.h"
#include "app/control_group.h"
#include "app/rq9_bench.h"
#include "app/sgmap_version.h"
#include "app/style_sheet_file.h"
#include "core/base/log_hooks.h"
#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "core/files/sg_maps.h"
#include "core/link/meter_receiver.h"
#include "core/model/change_flags.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "ui/message_box_runner.h"

namespace {

// The access checksums and flags: the login checksum is never shown, the lock checksum and flags belong
// to the selected device.
constexpr uint16_t GLOBAL_LOGIN_CHECKSUM_ID = 0x2008;
constexpr uint16_t GLOBAL_ACCESS_CHECKSUM_ID = 0x2009;
constexpr uint16_t GLOBAL_ACCESS_FLAGS_ID = 0x200A;
// Access flag that keeps a locked front panel on the System page.
constexpr uint32_t ACCESS_FLAG_SYSTEM_ONLY = 0x10;

}  // namespace

RQ9Widget::RQ9Widget(const tsProgramContext& context, QWidget* parent) : tcApWidget(context, parent) {}

void RQ9Widget::startup() {
    tcApWidget::startup();
    m_analysis_wnd = nullptr;
    read_style_sheet();
    read_settings_map();
}

void RQ9Widget::read_style_sheet() {
    apply_style_sheet_file(
        QDir(program_context().folders.working).absoluteFilePath(QString::fromLatin1(STYLE_SHEET_FILE)));
}

void RQ9Widget::read_settings_map() {
    const QDir working(program_context().folders.working);
    tcProgramObjects& o = objects();
    o.sg_maps = std::make_unique<tcSgMaps>(working.absoluteFilePath(QStringLiteral("kr770hd_sgmap.bin")),
                                           working.absoluteFilePath(QStringLiteral("kr770hd_sgmap.log")));
    if (o.sg_maps->read() == 0) return;
    // Shown once the start signals have run, so a saved on-line mode still connects after the first skin
    // load instead of finding no front panel from inside this box's loop. The map stays in place.
    const QString text = QStringLiteral("Error reading KR770HD Mavo map file.\nFor details see:\n") +
                         QFileInfo(o.sg_maps->log_path()).absoluteFilePath();
    tcMessageBoxRunner* boxes = program_context().seams.boxes;
    QPointer<RQ9Widget> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, boxes, text]() {
            if (!self || self->shut_down()) return;
            message_box_runner_or_system(boxes).show(nullptr, QMessageBox::Warning, QStringLiteral("ERROR"),
                                                     text, QMessageBox::Ok, QMessageBox::Ok);
        },
        Qt::QueuedConnection);
}

bool RQ9Widget::skin_choice_allowed() const {
    const tcIniFile* ini = objects().main_ini.get();
    return ini && ini->read_bool("SKIN", "menu", false);
}

void RQ9Widget::settings_changed(uint16_t id, uint16_t slot, int kind) {
    const tcSgMaps* maps = objects().sg_maps.get();
    if (maps && tweak_marks_preset(id, kind, objects().main_ini.get()))
        emit sig_sgmap_version_update(slot, maps->mapver());
    tcApWidget::settings_changed(id, slot, kind);
}

void RQ9Widget::slot_gui_settings_dirty(int slot) {
    tcLiveSettingsDirty* flags = objects().gui_settings_dirty.get();
    if (shut_down() || !flags || slot < 0 || slot >= flags->slot_count()) return;
    const auto s = static_cast<uint16_t>(slot);
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        if (!flags->test(s, id)) continue;
        flags->clear(s, id);
        // Looked up after each notice: a page's answer may reach this window's own slots.
        if (tcRQ9Bench* b = rq9_bench()) b->setting_changed(id, slot);
    }
}

void RQ9Widget::slot_gui_globals_dirty() {
    tcProgramObjects& o = objects();
    GLOBALS_FLAGS* flags = o.gui_globals_dirty.get();
    if (shut_down() || !flags || !o.globals) return;
    tcDeviceEntry* device = o.device_list ? o.device_list->current() : nullptr;
    // The access checksum and flags go into the device file together: each must be the processor's, just
    // reported (flagged now, its read mark still on the way) or read before on this link.
    const auto known = [&](uint16_t id) { return flags->test(id) || read_state().is_read(READ_GLOBALS, id); };
    const bool access_known = known(GLOBAL_ACCESS_CHECKSUM_ID) && known(GLOBAL_ACCESS_FLAGS_ID);
    for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
        if (!flags->test(id)) continue;
        flags->clear(id);
        tcRQ9Bench* b = rq9_bench();
        // Without a front panel or a device the value is not shown.
        if (!b || !device || id == GLOBAL_LOGIN_CHECKSUM_ID) continue;
        if (id != GLOBAL_ACCESS_CHECKSUM_ID && id != GLOBAL_ACCESS_FLAGS_ID) {
            b->global_changed(id);
            continue;
        }
        if (!access_known) continue;
        const uint32_t checksum = o.globals->get_raw(GLOBAL_ACCESS_CHECKSUM_ID);
        const uint32_t access = o.globals->get_raw(GLOBAL_ACCESS_FLAGS_ID);
        const bool lock = device->ulck();
        device->set_access(checksum, access, lock);
        b->set_lock_state(checksum, access, lock);
        if (lock && checksum != 0 && (access & ACCESS_FLAG_SYSTEM_ONLY)) b->show_group(PAGE_KIND_SYSTEM);
    }
}

void RQ9Widget::connect_analysis(tcAnalysisWnd* window) {
    m_analysis_wnd = window;
    if (!window || !window->analysis()) return;
    connect(window->analysis(), &tcAnalysis::sig_set_analysis, this, &RQ9Widget::slot_set_analysis);
    connect(window->analysis(), &tcAnalysis::sig_set_analysis_chain, this,
            &RQ9Widget::slot_set_analysis_chain);
}

void RQ9Widget::meter_record(const METER_DATAGRAM& record) {
    tcApWidget::meter_record(record);
    tcAnalysisWnd* window = m_analysis_wnd.data();
    if (!window) return;
    // The analysis bytes are what the processor's analysis kind and chain make of the audio, and the
    // gain-reduction block is picked by the chain: read as another kind or chain they would show what is
    // not there, so they wait until both settings are read on this link.
    const tcReadState& state = read_state();
    const bool chain_read = state.is_read(READ_GLOBALS, GLOBAL_ANALYSIS_CHAIN);
    const bool analysis_read = chain_read && state.is_read(READ_GLOBALS, GLOBAL_ANALYSIS_KIND);
    // Blanked once when they stop being known, not at every record.
    const bool blank = m_analysis_known && !analysis_read;
    m_analysis_known = analysis_read;
    tcAnalysis* pane = window->analysis();
    if (pane && analysis_read)
        pane->set_data(record.analysis);
    else if (pane && blank)
        pane->clear();
    if (tcMetersVU* vu = window->meters_vu()) {
        VU_METER_BLOCK block;
        build_vu_block(record, block);
        vu->set_levels(block);
    }
    if (tcMetersGR* gr = window->meters_gr()) {
        if (!chain_read) {
            if (blank) gr->show_no_signal();
            return;
        }
        GR_METER_BLOCK block;
        build_gr_block(record, gr->chain(), block);
        gr->set_levels(block);
    }
}

void RQ9Widget::show_no_meter_signal() {
    tcAnalysisWnd* window = m_analysis_wnd.data();
    if (!window) return;
    if (tcAnalysis* pane = window->analysis()) pane->clear();
    if (tcMetersVU* vu = window->meters_vu()) vu->show_no_signal();
    if (tcMetersGR* gr = window->meters_gr()) gr->show_no_signal();
}

void RQ9Widget::slot_set_analysis(int kind, int change_kind) {
    if (shut_down()) return;
    if (GLOBALS* globals = objects().globals.get())
        globals->set_raw(GLOBAL_ANALYSIS_KIND, static_cast<uint32_t>(kind), change_kind);
    if (tcAnalysisWnd* window = m_analysis_wnd.data()) window->set_analysis_kind(kind);
    tcRQ9Bench* b = rq9_bench();
    if (tcControlGroup* system = b ? b->page(PAGE_SYSTEM) : nullptr) system->refresh_values();
}

void RQ9Widget::slot_set_analysis_chain(int chain, int change_kind) {
    if (shut_down()) return;
    const int hd = chain == 1 ? 1 : 0;
    if (GLOBALS* globals = objects().globals.get())
        globals->set_raw(GLOBAL_ANALYSIS_CHAIN, static_cast<uint32_t>(hd), change_kind);
    if (tcAnalysisWnd* window = m_analysis_wnd.data()) window->set_analysis_chain(hd);
    tcRQ9Bench* b = rq9_bench();
    if (tcControlGroup* system = b ? b->page(PAGE_SYSTEM) : nullptr) system->refresh_values();
}
