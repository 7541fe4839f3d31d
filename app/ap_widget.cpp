/*
 * Sets up the window's own timers and watches, and hands its objects to pages, preset windows and
 * the skin loader as context records. Object pointers in those records are copied when they are
 * made, so they are to be taken after startup has created the objects and are stale after
 * shutdown; questions about the link go through callbacks instead and are answered at the time of
 * asking. The remaining methods write to the Main page or emit signals.
 */
#include "app/ap_widget.h"

#include <QMenu>

#include "app/control_group.h"
#include "app/control_page_context.h"
#include "app/login_wait.h"
#include "app/rq9_bench.h"
#include "core/base/tc_ini_file.h"
#include "core/link/ap_iface.h"
#include "core/model/globals.h"
#include "presets/preset_context.h"
#include "skin/gui_display.h"

tcApWidget::tcApWidget(const tsProgramContext& context, QWidget* parent)
    : tcMQGuiWidget(parent),
      m_context(context),
      m_skin_log(context.folders.working),
      m_file_notices(context.seams.boxes, this),
      m_records(this) {
    m_objects.data_name = QStringLiteral("KR770HD");
    connect(this, &tcApWidget::sig_recv_macaddr, this, &tcApWidget::slot_recv_macaddr);
    m_login_wait =
        new tcLoginWait(context.timings.login_timeout_ms, context.timings.login_timeout_longest_ms, this);
    connect(m_login_wait, &tcLoginWait::sig_expired, this, &tcApWidget::slot_login_timeout);
    connect(m_login_wait, &tcLoginWait::sig_slow, this, &tcApWidget::slot_login_slow);
    m_read_state.set_bound_ms(context.timings.answer_wait_ms);
    m_answer_timer = new QTimer(this);
    // Fires once per start, so it has to be armed again for a later wait, which sig_wait_begun
    // below sees to.
    m_answer_timer->setSingleShot(true);
    connect(m_answer_timer, &QTimer::timeout, this, &tcApWidget::slot_answer_watch);
    connect(&m_read_state, &tcReadState::sig_wait_begun, this, &tcApWidget::arm_answer_watch);
    // Direct: how the link ended is known only as it goes.
    connect(&m_read_state, &tcReadState::sig_writes_lost, this, &tcApWidget::slot_writes_lost,
            Qt::DirectConnection);
}

// A derived window's part is already destroyed here, so virtual calls made during this shutdown
// reach this class's versions; a window that needs its own has to shut down in its own destructor.
tcApWidget::~tcApWidget() { shutdown(); }

tcIniFile* tcApWidget::main_ini() const { return m_objects.main_ini.get(); }

// The cast is unchecked and keeps null as null, so callers still have to test for a missing bench.
tcRQ9Bench* tcApWidget::rq9_bench() const {
    // Every bench this window installs is the model's.
    return static_cast<tcRQ9Bench*>(bench());
}

tsControlPageContext tcApWidget::page_context() {
    tsControlPageContext c;
    c.live_settings = m_objects.live_settings.get();
    c.globals = m_objects.globals.get();
    c.main_ini = m_objects.main_ini.get();
    c.sg_maps = m_objects.sg_maps.get();
    c.boxes = m_context.seams.boxes;
    c.dialogs = m_context.seams.dialogs;
    c.host = this;
    c.qsave_ab = m_objects.qsave_ab.get();
    c.read_state = &m_read_state;
    // The callbacks may outlive the window; the QPointer turns null with it, and they then answer
    // false rather than follow a dead pointer.
    QPointer<tcApWidget> self(this);
    c.online = [self]() { return self && self->is_online(); };
    c.login_unanswered = [self]() { return self && self->login_unanswered(); };
    // The Presets page makes its tree when the skin is loaded, later than this context is handed over, so
    // what the tree works through lives as long as the window.
    if (!m_page_presets) m_page_presets = std::make_shared<tsPresetContext>(preset_context());
    // Made on the first call and shared by later ones, so pages made anew get the object pointers
    // of that first time.
    c.presets = m_page_presets.get();
    return c;
}

tsPresetContext tcApWidget::preset_context() {
    tsPresetContext c;
    // Asked afresh at every use: the protocol object comes and goes with the link.
    QPointer<tcApWidget> self(this);
    // Can give null at one call and an object at the next, so the result is to be tested and not
    // kept.
    c.iface = [self]() { return self ? self->iface() : nullptr; };
    c.online = [self]() { return self && self->is_online(); };
    c.login_unanswered = [self]() { return self && self->login_unanswered(); };
    c.live_settings = m_objects.live_settings.get();
    c.globals = m_objects.globals.get();
    c.table = m_objects.pset_sum_table.get();
    c.read_state = &m_read_state;
    c.boxes = m_context.seams.boxes;
    c.box_parent = this;
    c.dialogs = m_context.seams.dialogs;
    c.printers = m_context.seams.printers;
    c.file_dialogs = m_context.seams.file_dialogs;
    c.drags = m_context.seams.drags;
    c.grabber = m_objects.grabber.get();
    c.pusher = m_objects.pusher.get();
    c.summary_changed = [self]() {
        if (self) emit self->sig_summary_changed();
    };
    c.update_settings_info = [self](uint16_t slot, const PSET_SUM& record) {
        if (self) self->update_settings_info(slot, record);
    };
    c.announcer = this;
    c.presets_dir = m_objects.dirs.presets;
    c.favorites_dir = m_objects.dirs.favorites;
    c.main_ini = m_objects.main_ini.get();
    c.icons = &m_objects.icons;
    return c;
}

tsSkinFileContext tcApWidget::skin_file_context() const {
    tsSkinFileContext c;
    c.data_dir = m_objects.dirs.data;
    c.working_dir = m_context.folders.working;
    c.program_dir = m_context.folders.program;
    c.processes = m_context.seams.processes;
    c.start_limit_ms = m_context.timings.pack_start_limit_ms;
    c.finish_limit_ms = m_context.timings.pack_finish_limit_ms;
    return c;
}

void tcApWidget::show_on_main_page(int key, const QString& text, int state) {
    tcRQ9Bench* b = rq9_bench();
    tcControlGroup* main = b ? b->page(PAGE_MAIN) : nullptr;
    // Before the first skin load, after shut-down or with a skin that has no Main page the text is
    // dropped here; this method does not store it for later.
    if (!main) return;
    const QByteArray latin = text.toLatin1();
    main->set_text(key, tcString(latin.constData()));
    main->set_display_state(key, state);
}

void tcApWidget::set_online_box(bool on) {
    tcRQ9Bench* b = rq9_bench();
    if (tcControlGroup* main = b ? b->page(PAGE_MAIN) : nullptr) main->toggle_changed(MAINWND_KEY_ONLINE, on);
}

// Emits and does nothing else; pages reach it through tcControlPageHost and need not know the
// window's signals.
void tcApWidget::announce_analysis(int kind, int change_kind) { emit sig_set_analysis(kind, change_kind); }

void tcApWidget::announce_analysis_chain(int chain, int change_kind) {
    emit sig_set_analysis_chain(chain, change_kind);
}
