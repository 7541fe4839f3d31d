// The window that holds the whole visible program: the front panel on top and, below it, the meter window
// with the VU meters, the analysis pane and the gain-reduction meters under the menus "View", "Analysis
// Type" and "Settings...". It keeps which panes show and its own geometry in the main configuration file.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "analysis/analysis_context.h"
#include "analysis/analysis_pane.h"
#include "analysis/meters_gr.h"
#include "analysis/meters_vu.h"

class GLOBALS;
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class tcAnalysisWnd;
class tcDialogRunner;
class tcIniFile;
class tcMessageBoxRunner;

// What the window and its panes use. The program's start-up makes these, so the start-up callback fills
// them in; every member may be null (no file: defaults and nothing stored; no settings: kind 0 and chain 0;
// no runners: the toolkit's own dialogs and boxes).
struct tsAnalysisWndContext {
    tcIniFile* main_ini = nullptr;      // "kr770xmavo.ini": ANALYSIS vwnd, awnd, gwnd, geometry; FACTORY MAVO
    tcIniFile* analysis_ini = nullptr;  // "kr770xmavo_analysis.ini"
    tcIniFile* cfg_ini = nullptr;       // "kr770xmavo_analysis_cfg.ini"
    const GLOBALS* globals = nullptr;   // Analysis (0x200C) and AnalysCh (0x200D)
    tcDialogRunner* dialogs = nullptr;
    tcMessageBoxRunner* boxes = nullptr;
};

// Runs inside the window's constructor before anything of the meter window exists: creates the main
// widget as a child of the window, runs the program's start-up, fills the context and answers the widget
// (null: the window goes on without a front panel).
using tfAnalysisWndStartup = std::function<QWidget*(tcAnalysisWnd& window, tsAnalysisWndContext& context)>;

constexpr uint16_t GLOBAL_ANALYSIS_KIND = 0x200C;   // Analysis
constexpr uint16_t GLOBAL_ANALYSIS_CHAIN = 0x200D;  // AnalysCh

class tcAnalysisWnd : public QWidget {
    Q_OBJECT
  public:
    explicit tcAnalysisWnd(const tfAnalysisWndStartup& startup, QWidget* parent = nullptr);
    ~tcAnalysisWnd() override;

    // Called by the main widget once it has set the device-wide setting.
    void set_analysis_kind(int kind);
    void set_analysis_chain(int chain);

    // At least the VU meters show; shows the panes by the flags, ticks "View" and writes the flags.
    void apply_visibility();
    void save_geometry();
    // The program's configuration files and settings are about to go: nothing of them is read or written
    // through this window from now on (its geometry and pane flags stay where they are).
    void forget_program_objects();
    // 0 when the stored geometry was taken, -1 when there was none or it was refused.
    int restore_geometry();

    QWidget* main_widget() const { return m_main_widget; }
    QWidget* meter_window() const { return m_meter_window; }
    // The panes; null once closed.
    tcAnalysis* analysis() const { return m_analysis; }
    tcMetersVU* meters_vu() const { return m_meters_vu; }
    tcMetersGR* meters_gr() const { return m_meters_gr; }
    // The chain the gain-reduction meters show: the layout of the GR block to cut.
    int gr_chain() const;
    int analysis_kind() const { return m_kind; }
    int analysis_chain() const { return m_chain; }
    bool vu_flag() const { return m_vu_flag; }
    bool analysis_flag() const { return m_analysis_flag; }
    bool gr_flag() const { return m_gr_flag; }
    const tsAnalysisWndContext& context() const { return m_context; }

    QMenuBar* menu_bar() const { return m_menu_bar; }
    QAction* action_vu() const { return m_action_vu; }
    QAction* action_gr() const { return m_action_gr; }
    QAction* action_analysis() const { return m_action_analysis; }
    QAction* action_fm() const { return m_action_fm; }
    QAction* action_hd() const { return m_action_hd; }
    QAction* kind_action(int kind) const;
    QAction* action_settings() const { return m_action_settings; }

  public slots:
    void slot_view_metersvu();
    void slot_view_metersgr();
    void slot_view_analysis();
    void slot_setup_analysis();
    void slot_setup_fft();
    void slot_setup_oscope();
    void slot_setup_efield();
    void slot_setup_surfplot();
    void slot_setup_specdyn();
    void slot_setup_lclip();
    void slot_setup_metersvu();
    void slot_setup_metersgr();
    void slot_settings();

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void build_menus();
    // The settings dialog of a kind's view, while the pane lives.
    void setup_view(int kind);
    int global_int(uint16_t id) const;

    tsAnalysisWndContext m_context;
    int m_kind = 0;
    int m_chain = 0;
    bool m_analysis_flag = true;
    bool m_vu_flag = true;
    bool m_gr_flag = true;
    QWidget* m_main_widget = nullptr;
    QWidget* m_meter_window = nullptr;
    // Guarded: a pane deletes itself when closed, and a late call must not reach it.
    QPointer<tcAnalysis> m_analysis;
    QPointer<tcMetersVU> m_meters_vu;
    QPointer<tcMetersGR> m_meters_gr;
    QMenuBar* m_menu_bar = nullptr;
    QAction* m_action_vu = nullptr;
    QAction* m_action_gr = nullptr;
    QAction* m_action_analysis = nullptr;
    QAction* m_action_fm = nullptr;
    QAction* m_action_hd = nullptr;
    QAction* m_kind_actions[ANALYSIS_KIND_COUNT] = {};
    QAction* m_action_settings = nullptr;
    QActionGroup* m_kind_group = nullptr;
    QActionGroup* m_chain_group = nullptr;
};
