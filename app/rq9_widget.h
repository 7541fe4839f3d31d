// The model's main window: the main window with the settings map, the optional style sheet, the front
// panel's share of the change road, and the meter window's panes fed from every meter record.
#pragma once

#include <QPointer>

#include "app/ap_widget.h"

class tcAnalysisWnd;

class RQ9Widget : public tcApWidget {
    Q_OBJECT
  public:
    explicit RQ9Widget(const tsProgramContext& context, QWidget* parent = nullptr);

    // The base start-up, then the style sheet "gl_kr770hd.qss" and the settings map of the working folder.
    // A map that cannot be read is reported in a box shown after the start signals have run.
    void startup() override;
    // The top-level window places this window itself.
    void center_on_screen() override {}
    // A user's change of a tweak position marks a factory preset with the map's version first.
    void settings_changed(uint16_t id, uint16_t slot, int kind) override;
    void meter_record(const METER_DATAGRAM& record) override;
    // The VU and gain-reduction bars at their floor and the analysis views cleared.
    void show_no_meter_signal() override;
    // Main configuration [SKIN] menu.
    bool skin_choice_allowed() const override;
    bool menu_is_view() const override { return true; }
    // The page entries of the "View" menu (rq9_widget_menu.cpp).
    void add_view_menu_items(QMenu* view) override;

    // Takes the top-level window's panes (asked afresh at every use: a closed pane is gone) and follows
    // the analysis pane's choices of kind and chain.
    void connect_analysis(tcAnalysisWnd* window);
    tcAnalysisWnd* analysis_window() const { return m_analysis_wnd.data(); }

  public slots:
    void slot_exitMenu() override {}
    void slot_minimize() override {}
    void slot_gui_settings_dirty(int slot) override;
    void slot_gui_globals_dirty() override;
    void slot_set_analysis(int kind, int change_kind) override;
    void slot_set_analysis_chain(int chain, int change_kind) override;
    // The "View" menu's pages and the Presets page's tree (rq9_widget_menu.cpp).
    void slot_show_cg_input();
    void slot_show_cg_output();
    void slot_show_cg_fm_plex();
    void slot_show_cg_presets();
    void slot_show_cg_system();
    void slot_show_cg_tweek();
    void slot_ptree_change() override;

  private:
    void show_page(int kind);
    void read_style_sheet();
    void read_settings_map();

    QPointer<tcAnalysisWnd> m_analysis_wnd;
    // The last meter record was drawn by the analysis pane: the analysis kind and chain were known.
    bool m_analysis_known = false;
};
