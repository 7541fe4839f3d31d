/*
 * Builds the main window and keeps its panes, menus and stored state in step. The constructor lets
 * the start-up callback fill the context first, then makes the panes from it, lays them out,
 * builds the menus and applies kind, chain, pane flags and geometry in that order. Showing or
 * hiding a pane flips a flag and goes through apply_visibility, which also writes the flags. Moves
 * and resizes write the geometry. The panes can go before the window does, so code that reaches
 * them tests their pointers first.
 */
#include "analysis/analysis_wnd.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_pane.h"
#include "analysis/analysis_settings_dlg.h"
#include "analysis/analysis_spectral_dyn.h"
#include "analysis/meters_gr.h"
#include "analysis/meters_vu.h"
#include "core/base/tc_ini_file.h"
#include "core/model/globals.h"
#include "ui/dialog_runner.h"

namespace {

constexpr const char* SECTION = "ANALYSIS";
constexpr int PANEL_WIDTH = 800;
constexpr int PANEL_HEIGHT = 240;

}  // namespace

tcAnalysisWnd::tcAnalysisWnd(const tfAnalysisWndStartup& startup, QWidget* parent) : QWidget(parent) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setProperty("class", QStringLiteral("MainWindow QWidget"));
    setWindowTitle(QStringLiteral("KR770HD Mavo"));
    setWindowIcon(QApplication::windowIcon());

    // The start-up runs before the meter window exists, so nothing it does can reach the panes.
    if (startup) m_main_widget = startup(*this, m_context);
    if (m_main_widget) {
        // Equal minimum and maximum sizes fix the panel at 800 x 240, so the layout cannot stretch
        // or squeeze it.
        m_main_widget->resize(PANEL_WIDTH, PANEL_HEIGHT);
        m_main_widget->setMaximumSize(PANEL_WIDTH, PANEL_HEIGHT);
        m_main_widget->setMinimumSize(PANEL_WIDTH, PANEL_HEIGHT);
    }

    m_meter_window = new QWidget(this);
    m_meter_window->setProperty("class", QStringLiteral("MeterWindow QWidget"));

    // The panes get the two analysis files and the runners, but neither the main file nor the
    // settings: those two are read here and handed on as plain numbers.
    tsAnalysisContext views;
    views.cfg_ini = m_context.cfg_ini;
    views.analysis_ini = m_context.analysis_ini;
    views.dialogs = m_context.dialogs;
    views.boxes = m_context.boxes;
    m_analysis = new tcAnalysis(views, global_int(GLOBAL_ANALYSIS_KIND), global_int(GLOBAL_ANALYSIS_CHAIN),
                                m_meter_window);
    const tsMetersContext meters{m_context.cfg_ini, m_context.dialogs, m_context.boxes};
    m_meters_vu = new tcMetersVU(meters, m_meter_window);
    m_meters_gr = new tcMetersGR(meters, global_int(GLOBAL_ANALYSIS_CHAIN), m_meter_window);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The fixed front panel stays centred between two stretching spacers.
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(0, 10, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    if (m_main_widget) row->addWidget(m_main_widget);
    row->addItem(new QSpacerItem(0, 10, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    auto* meter_layout = new QVBoxLayout(m_meter_window);
    meter_layout->setSpacing(3);
    meter_layout->setContentsMargins(0, 0, 0, 0);
    meter_layout->addWidget(m_meters_vu);
    meter_layout->addWidget(m_analysis);
    meter_layout->addWidget(m_meters_gr);
    layout->addLayout(row);
    layout->addWidget(m_meter_window);

    // The menus head the meter column, below the front panel.
    m_menu_bar = new QMenuBar(this);
    meter_layout->setMenuBar(m_menu_bar);
    // The order matters on both sides: the menus connect to slots of the analysis pane, so it must
    // exist by now, and the calls below tick the actions without a null test, so the actions must
    // exist before them.
    build_menus();

    set_analysis_kind(global_int(GLOBAL_ANALYSIS_KIND));
    m_chain = global_int(GLOBAL_ANALYSIS_CHAIN);
    set_analysis_chain(m_chain);

    // A missing key counts as 1, so a new file shows all three panes. Without a file the members
    // keep their initial true, which gives the same result.
    if (m_context.main_ini) {
        m_vu_flag = m_context.main_ini->read_int(SECTION, "vwnd", 1) != 0;
        m_analysis_flag = m_context.main_ini->read_int(SECTION, "awnd", 1) != 0;
        m_gr_flag = m_context.main_ini->read_int(SECTION, "gwnd", 1) != 0;
    }
    // With no usable stored geometry the window opens 800 x 750, which leaves 510 pixels of height
    // for the meter window under a 240-pixel front panel.
    if (restore_geometry() != 0) resize(PANEL_WIDTH, 750);
    // Must follow the reads above, because it writes the flags back to the same keys.
    apply_visibility();
}

tcAnalysisWnd::~tcAnalysisWnd() = default;

int tcAnalysisWnd::global_int(uint16_t id) const {
    return m_context.globals ? static_cast<int>(m_context.globals->get_int(id)) : 0;
}

// The actions are connected to their triggered signal, which a user's choice emits but setChecked
// does not. Ticks set from code, as in set_analysis_kind, therefore never send the choice round
// again.
void tcAnalysisWnd::build_menus() {
    QMenu* view = m_menu_bar->addMenu(QStringLiteral("View"));
    m_action_vu = view->addAction(QStringLiteral("VU Meters"), this, &tcAnalysisWnd::slot_view_metersvu);
    m_action_analysis = view->addAction(QStringLiteral("Analysis"), this, &tcAnalysisWnd::slot_view_analysis);
    m_action_gr = view->addAction(QStringLiteral("GR Meters"), this, &tcAnalysisWnd::slot_view_metersgr);
    view->addSeparator();
    // Choices of kind and chain go through the pane's signals to the main widget, which sets the
    // device-wide setting and comes back through set_analysis_kind and set_analysis_chain.
    m_action_fm =
        view->addAction(QStringLiteral("FM Analysis"), m_analysis.data(), &tcAnalysis::slot_type_fm);
    m_action_hd =
        view->addAction(QStringLiteral("HD Analysis"), m_analysis.data(), &tcAnalysis::slot_type_hd);

    QMenu* kinds = m_menu_bar->addMenu(QStringLiteral("Analysis Type"));
    // The index in m_kind_actions is the kind number itself; kind_action relies on this.
    for (int k = 0; k < ANALYSIS_KIND_COUNT; ++k)
        m_kind_actions[k] =
            kinds->addAction(tcAnalysis::kind_name(k), m_analysis.data(), tcAnalysis::kind_slot(k));

    m_action_settings =
        m_menu_bar->addAction(QStringLiteral("Settings..."), this, &tcAnalysisWnd::slot_settings);

    // Tested once, while the window is being built, so a later change of the mode does not add or
    // remove this menu.
    if (factory_mavo_mode(m_context.main_ini)) {
        QMenu* factory = m_menu_bar->addMenu(QStringLiteral("Secret Kavel Stuff"));
        factory->addAction(QStringLiteral("Edit VU Meters..."), this, &tcAnalysisWnd::slot_setup_metersvu);
        factory->addAction(QStringLiteral("Edit Analysis..."), this, &tcAnalysisWnd::slot_setup_analysis);
        factory->addAction(QStringLiteral("Edit GR Meters..."), this, &tcAnalysisWnd::slot_setup_metersgr);
    }

    for (QAction* a : {m_action_vu, m_action_analysis, m_action_gr, m_action_fm, m_action_hd})
        a->setCheckable(true);
    // Exclusive groups keep one tick at a time: ticking a new kind clears the old one without
    // further code.
    m_kind_group = new QActionGroup(this);
    m_kind_group->setExclusive(true);
    for (QAction* a : m_kind_actions) {
        a->setCheckable(true);
        m_kind_group->addAction(a);
    }
    m_chain_group = new QActionGroup(this);
    m_chain_group->setExclusive(true);
    m_chain_group->addAction(m_action_fm);
    m_chain_group->addAction(m_action_hd);
}

// The range test matters because the kind can come straight from the settings and would otherwise
// index past the array.
QAction* tcAnalysisWnd::kind_action(int kind) const {
    return kind >= 0 && kind < ANALYSIS_KIND_COUNT ? m_kind_actions[kind] : nullptr;
}

// After the gain-reduction pane has closed, the last chain set on this window answers instead.
int tcAnalysisWnd::gr_chain() const { return m_meters_gr ? m_meters_gr->chain() : m_chain; }

// The kind is kept even when the pane is gone. A number outside the list, such as 7, is stored and
// passed on too, but finds no action, so the previous tick stays.
void tcAnalysisWnd::set_analysis_kind(int kind) {
    m_kind = kind;
    if (m_analysis) m_analysis->set_kind(kind);
    if (QAction* a = kind_action(kind)) a->setChecked(true);
}

// Hands the same chain to the analysis pane and the gain-reduction meters so that both show one
// chain. Chain 0 ticks FM and 1 ticks HD; for other values neither is ticked.
void tcAnalysisWnd::set_analysis_chain(int chain) {
    m_chain = chain;
    if (m_analysis) m_analysis->set_chain(chain);
    if (m_meters_gr) m_meters_gr->set_chain(chain);
    m_action_fm->setChecked(chain == 0);
    m_action_hd->setChecked(chain == 1);
}

void tcAnalysisWnd::apply_visibility() {
    // Hiding the last visible pane would leave an empty meter window. If only Analysis shows and
    // it is switched off, the VU meters come up in its place.
    if (!m_vu_flag && !m_analysis_flag && !m_gr_flag) m_vu_flag = true;
    if (m_meters_vu) m_meters_vu->setVisible(m_vu_flag);
    if (m_analysis) m_analysis->setVisible(m_analysis_flag);
    if (m_meters_gr) m_meters_gr->setVisible(m_gr_flag);
    // A click has already toggled the action by itself, so the ticks are set again from the flags,
    // one of which may just have been forced on.
    m_action_vu->setChecked(m_vu_flag);
    m_action_analysis->setChecked(m_analysis_flag);
    m_action_gr->setChecked(m_gr_flag);
    if (tcIniFile* ini = m_context.main_ini) {
        ini->write_int(SECTION, "vwnd", m_vu_flag ? 1 : 0);
        ini->write_int(SECTION, "awnd", m_analysis_flag ? 1 : 0);
        ini->write_int(SECTION, "gwnd", m_gr_flag ? 1 : 0);
    }
}

// The geometry is binary, so it is stored as hex digits that fit a text file. The temporary byte
// array lives until write_string returns, which keeps the pointer valid for the call.
void tcAnalysisWnd::save_geometry() {
    if (tcIniFile* ini = m_context.main_ini)
        ini->write_string(SECTION, "geometry", saveGeometry().toHex().constData());
}

// Move and resize events can still arrive while the program shuts down; with main_ini null,
// save_geometry then does nothing. The dialog and box runners are kept.
void tcAnalysisWnd::forget_program_objects() {
    m_context.main_ini = nullptr;
    m_context.analysis_ini = nullptr;
    m_context.cfg_ini = nullptr;
    m_context.globals = nullptr;
}

// Reverses the hex text of save_geometry. Qt checks the header of the decoded bytes, so damaged
// text is refused and the caller falls back to its default size.
int tcAnalysisWnd::restore_geometry() {
    if (!m_context.main_ini) return -1;
    const QString text = m_context.main_ini->read_qstring(SECTION, "geometry", QString());
    if (text.isEmpty()) return -1;
    return restoreGeometry(QByteArray::fromHex(text.toLatin1())) ? 0 : -1;
}

// Works from the flag and not from the action's tick, so a direct call toggles the pane just as a
// menu click does.
void tcAnalysisWnd::slot_view_metersvu() {
    m_vu_flag = !m_vu_flag;
    apply_visibility();
}

void tcAnalysisWnd::slot_view_metersgr() {
    m_gr_flag = !m_gr_flag;
    apply_visibility();
}

void tcAnalysisWnd::slot_view_analysis() {
    m_analysis_flag = !m_analysis_flag;
    apply_visibility();
}

void tcAnalysisWnd::setup_view(int kind) {
    if (m_analysis) m_analysis->setup_view(kind);
}

// Opens the dialog of the kind now showing, while the slots below each name a fixed kind whatever
// is showing.
void tcAnalysisWnd::slot_setup_analysis() { setup_view(m_kind); }

void tcAnalysisWnd::slot_setup_fft() { setup_view(ANALYSIS_KIND_FFT); }

void tcAnalysisWnd::slot_setup_oscope() { setup_view(ANALYSIS_KIND_OSCOPE); }

void tcAnalysisWnd::slot_setup_efield() { setup_view(ANALYSIS_KIND_EFIELD); }

void tcAnalysisWnd::slot_setup_surfplot() { setup_view(ANALYSIS_KIND_SURFPLOT); }

void tcAnalysisWnd::slot_setup_specdyn() { setup_view(ANALYSIS_KIND_SPECDYN); }

void tcAnalysisWnd::slot_setup_lclip() { setup_view(ANALYSIS_KIND_LCLIP); }

void tcAnalysisWnd::slot_setup_metersvu() {
    if (m_meters_vu) m_meters_vu->configure();
}

void tcAnalysisWnd::slot_setup_metersgr() {
    if (m_meters_gr) m_meters_gr->configure();
}

// The dialog holds on to two views of the pane, so it is not opened once the pane has closed. It
// lives on the stack and is gone when exec returns.
void tcAnalysisWnd::slot_settings() {
    if (!m_analysis) return;
    tcAnalysisSettingsDlg dialog(this, *m_analysis->efield(), *m_analysis->specdyn());
    dialog_runner_or_system(m_context.dialogs).exec(&dialog);
}

// Saving at each move and resize keeps the stored geometry current without a step at closing time.
void tcAnalysisWnd::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    save_geometry();
}

void tcAnalysisWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    save_geometry();
}
