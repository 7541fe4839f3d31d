/*
 * Passes payloads and paint events to the view of the current kind, and sizes to all the views. A
 * menu choice changes nothing here: its slot emits a signal, and the pane switches when its owner
 * calls set_kind() or set_chain(). Both setters clear the history of the view then shown and bring
 * the menu's ticks into line. The kind is stored unchecked, so a number out of range yields no
 * current view and nothing is painted.
 */
#include "analysis/analysis_pane.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_spectral_dyn.h"
#include "analysis/analysis_views.h"

namespace {

// The change-notice kind of a choice made here: the setting goes to the processor.
constexpr int NOTIFY_TO_DEVICE = 2;

// Guards the arrays indexed by kind, since the numbers come from outside the pane.
bool is_kind(int kind) { return kind >= 0 && kind < ANALYSIS_KIND_COUNT; }

// The order in which the views are sized.
constexpr int RESIZE_ORDER[ANALYSIS_KIND_COUNT] = {ANALYSIS_KIND_FFT,      ANALYSIS_KIND_EFIELD,
                                                   ANALYSIS_KIND_OSCOPE,   ANALYSIS_KIND_SPECDYN,
                                                   ANALYSIS_KIND_SURFPLOT, ANALYSIS_KIND_LCLIP};

}  // namespace

tcAnalysis::tcAnalysis(const tsAnalysisContext& context, int kind, int chain, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_chain(chain) {
    setAttribute(Qt::WA_DeleteOnClose);

    // The menu and the action groups have the pane as parent, so Qt deletes them with it.
    m_menu = new QMenu(this);
    m_action_fm = m_menu->addAction(QStringLiteral("FM"), this, &tcAnalysis::slot_type_fm);
    m_action_hd = m_menu->addAction(QStringLiteral("HD"), this, &tcAnalysis::slot_type_hd);
    m_menu->addSeparator();
    // Actions are stored under their kind number, which tick_kind() and kind_action() rely on.
    for (int k = 0; k < ANALYSIS_KIND_COUNT; ++k)
        m_kind_actions[k] = m_menu->addAction(kind_name(k), this, kind_slot(k));
    m_chain_group = new QActionGroup(this);
    m_chain_group->setExclusive(true);
    m_action_fm->setCheckable(true);
    m_action_hd->setCheckable(true);
    m_chain_group->addAction(m_action_fm);
    m_chain_group->addAction(m_action_hd);
    m_action_fm->setChecked(true);
    m_kind_group = new QActionGroup(this);
    // Exclusive, so ticking one kind unticks the one before it.
    m_kind_group->setExclusive(true);
    for (QAction* a : m_kind_actions) {
        a->setCheckable(true);
        m_kind_group->addAction(a);
    }

    // The views ask the pane for its chain and for repaints; their dialogs open over the pane.
    tsAnalysisContext views_context = context;
    // The files and runners of the caller's context pass through, while parent, chain and repaint
    // are replaced. The callbacks capture the pane, which owns the views and so outlives them.
    views_context.parent = this;
    // Read at each call, so a view sees a new chain without being told.
    views_context.chain = [this] { return m_chain; };
    views_context.repaint = [this] { update(); };
    // Each kind must get a view here, because clear() and resize_views() use every entry without a
    // null check.
    for (int k : {ANALYSIS_KIND_LCLIP, ANALYSIS_KIND_FFT, ANALYSIS_KIND_EFIELD, ANALYSIS_KIND_OSCOPE,
                  ANALYSIS_KIND_SPECDYN, ANALYSIS_KIND_SURFPLOT})
        m_views[k] = make_analysis_view(k, views_context);

    // Each view sized itself to the pane's starting 800 x 240 when it was made.
    setMinimumSize(460, 160);
}

// Defined here, where the view type is complete, as the unique_ptr array requires. The views are
// destroyed before the QWidget part that their callbacks refer to.
tcAnalysis::~tcAnalysis() = default;

QString tcAnalysis::kind_name(int kind) {
    switch (kind) {
        case ANALYSIS_KIND_OSCOPE:
            return QStringLiteral("O-Scope");
        case ANALYSIS_KIND_EFIELD:
            return QStringLiteral("E vs F");
        case ANALYSIS_KIND_SURFPLOT:
            return QStringLiteral("3-D Plot");
        case ANALYSIS_KIND_SPECDYN:
            return QStringLiteral("SDR");
        case ANALYSIS_KIND_LCLIP:
            return QStringLiteral("L-Clip");
        default:
            return QStringLiteral("FFT");
    }
}

tcAnalysis::tfSlot tcAnalysis::kind_slot(int kind) {
    // Indexed by kind, so the order has to follow the ANALYSIS_KIND_ numbers: FFT 0, O-Scope 1, E
    // vs F 2, 3-D Plot 3, SDR 4, L-Clip 5.
    static const tfSlot table[ANALYSIS_KIND_COUNT] = {
        &tcAnalysis::slot_type_fft,      &tcAnalysis::slot_type_oscope,  &tcAnalysis::slot_type_efield,
        &tcAnalysis::slot_type_surfplot, &tcAnalysis::slot_type_specdyn, &tcAnalysis::slot_type_lclip};
    return is_kind(kind) ? table[kind] : nullptr;
}

tcAnalysisView* tcAnalysis::view(int kind) const { return is_kind(kind) ? m_views[kind].get() : nullptr; }

tcAnalysisEField* tcAnalysis::efield() const {
    // The cast is unchecked and depends on make_analysis_view() returning this class for this
    // kind; specdyn() depends on it in the same way.
    return static_cast<tcAnalysisEField*>(m_views[ANALYSIS_KIND_EFIELD].get());
}

tcAnalysisSpecDyn* tcAnalysis::specdyn() const {
    return static_cast<tcAnalysisSpecDyn*>(m_views[ANALYSIS_KIND_SPECDYN].get());
}

QAction* tcAnalysis::chain_action(int chain) const {
    return chain == 0 ? m_action_fm : chain == 1 ? m_action_hd : nullptr;
}

QAction* tcAnalysis::kind_action(int kind) const { return is_kind(kind) ? m_kind_actions[kind] : nullptr; }

void tcAnalysis::set_data(const uint8_t* payload) {
    // The other views receive nothing and keep what they last took, which is why set_kind() resets
    // the history of the view it brings up.
    if (tcAnalysisView* v = current_view()) v->set_data(payload);
    update();
}

void tcAnalysis::clear() {
    for (const std::unique_ptr<tcAnalysisView>& v : m_views) v->clear();
    update();
}

void tcAnalysis::set_kind(int kind) {
    if (kind != m_kind) {
        m_kind = kind;
        // m_kind is already the new one, so this clears the view coming into sight, not the one
        // being left.
        if (tcAnalysisView* v = current_view()) v->reset_history();
        update();
    }
    // Outside the test on purpose: clicking a checkable action moves the tick at once, so a call
    // with an unchanged kind puts it back where it belongs.
    tick_kind();
}

void tcAnalysis::set_chain(int chain) {
    if (chain != m_chain) {
        m_chain = chain;
        // Levels gathered from one chain must not run on into the history of the other.
        if (tcAnalysisView* v = current_view()) v->reset_history();
        update();
    }
    tick_chain();
}

// setChecked() does not emit triggered, so moving the ticks does not run the slots and send the
// setting out again. A kind out of range leaves every entry unticked.
void tcAnalysis::tick_kind() {
    for (int k = 0; k < ANALYSIS_KIND_COUNT; ++k) m_kind_actions[k]->setChecked(k == m_kind);
}

void tcAnalysis::tick_chain() {
    m_action_fm->setChecked(m_chain == 0);
    m_action_hd->setChecked(m_chain == 1);
}

void tcAnalysis::setup_view(int kind) {
    if (tcAnalysisView* v = view(kind)) v->setup();
}

// These slots report the wish and leave m_kind and m_chain alone, so the pane keeps showing the
// old choice until the setting comes back through the setters.
void tcAnalysis::slot_type_fm() { emit sig_set_analysis_chain(0, NOTIFY_TO_DEVICE); }
void tcAnalysis::slot_type_hd() { emit sig_set_analysis_chain(1, NOTIFY_TO_DEVICE); }
void tcAnalysis::slot_type_fft() { emit sig_set_analysis(ANALYSIS_KIND_FFT, NOTIFY_TO_DEVICE); }
void tcAnalysis::slot_type_oscope() { emit sig_set_analysis(ANALYSIS_KIND_OSCOPE, NOTIFY_TO_DEVICE); }
void tcAnalysis::slot_type_efield() { emit sig_set_analysis(ANALYSIS_KIND_EFIELD, NOTIFY_TO_DEVICE); }
void tcAnalysis::slot_type_surfplot() { emit sig_set_analysis(ANALYSIS_KIND_SURFPLOT, NOTIFY_TO_DEVICE); }
void tcAnalysis::slot_type_specdyn() { emit sig_set_analysis(ANALYSIS_KIND_SPECDYN, NOTIFY_TO_DEVICE); }
void tcAnalysis::slot_type_lclip() { emit sig_set_analysis(ANALYSIS_KIND_LCLIP, NOTIFY_TO_DEVICE); }

void tcAnalysis::paintEvent(QPaintEvent* event) {
    if (tcAnalysisView* v = current_view()) {
        QPainter painter(this);
        v->paint(painter, event->rect());
    }
    event->accept();
}

// Hidden views are sized as well, so a change of kind can paint straight away. A view may raise a
// small size to its own minimum.
void tcAnalysis::resize_views(int width, int height) {
    for (int k : RESIZE_ORDER) m_views[k]->resize_view(width, height);
}

void tcAnalysis::resizeEvent(QResizeEvent* event) {
    resize_views(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void tcAnalysis::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    // popup() returns without waiting for a choice, which arrives later through the slots.
    m_menu->popup(mapToGlobal(event->position().toPoint()));
}
