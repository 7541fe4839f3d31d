// The analysis pane of the meter window: it owns one view of each kind, hands every new analysis payload to
// the view of the current kind and paints it, and offers a right-click menu to change the kind and chain.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "analysis/analysis_context.h"

class QAction;
class QActionGroup;
class QMenu;
class tcAnalysisEField;
class tcAnalysisSpecDyn;
class tcAnalysisView;

class tcAnalysis : public QWidget {
    Q_OBJECT
  public:
    // context: the configuration files and seams the views read and run their dialogs through (its parent,
    // chain and repaint are the pane's own); kind and chain: the device-wide settings Analysis and
    // AnalysCh, stored as they are. The pane deletes itself when closed.
    tcAnalysis(const tsAnalysisContext& context, int kind, int chain, QWidget* parent);
    ~tcAnalysis() override;

    // "FFT", "O-Scope", "E vs F", "3-D Plot", "SDR", "L-Clip"; "FFT" for any other number.
    static QString kind_name(int kind);
    // The slot that asks for a kind 0 .. 5 (slot_type_fft ...), for the menus of the pane and the window;
    // null for any other number.
    using tfSlot = void (tcAnalysis::*)();
    static tfSlot kind_slot(int kind);

    // The 500 analysis bytes of a meter record, valid during the call, to the current kind's view; then a
    // repaint.
    void set_data(const uint8_t* payload);
    // Every view forgets its payloads, the ones not shown too (any may be chosen before records come again),
    // and the pane repaints: the processor's records have stopped.
    void clear();
    // A new kind or chain clears the history of the view shown; the menu's ticks follow in every case.
    void set_kind(int kind);
    void set_chain(int chain);
    // The settings dialog of a kind's view; other numbers do nothing.
    void setup_view(int kind);

    int kind() const { return m_kind; }
    int chain() const { return m_chain; }
    // The view of a kind 0 .. 5; null for any other number.
    tcAnalysisView* view(int kind) const;
    tcAnalysisView* current_view() const { return view(m_kind); }
    tcAnalysisEField* efield() const;
    tcAnalysisSpecDyn* specdyn() const;
    QMenu* menu() const { return m_menu; }
    QAction* chain_action(int chain) const;
    QAction* kind_action(int kind) const;

  signals:
    // (kind or chain, change kind): the main window sets the device-wide setting and comes back through
    // the analysis window.
    void sig_set_analysis(int kind, int notify);
    void sig_set_analysis_chain(int chain, int notify);

  public slots:
    void slot_type_fm();
    void slot_type_hd();
    void slot_type_fft();
    void slot_type_oscope();
    void slot_type_efield();
    void slot_type_surfplot();
    void slot_type_specdyn();
    void slot_type_lclip();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void resize_views(int width, int height);
    void tick_kind();
    void tick_chain();

    QMenu* m_menu;
    int m_kind;
    int m_chain;
    std::unique_ptr<tcAnalysisView> m_views[ANALYSIS_KIND_COUNT];
    QAction* m_action_fm;
    QAction* m_action_hd;
    QAction* m_kind_actions[ANALYSIS_KIND_COUNT];
    QActionGroup* m_chain_group;
    QActionGroup* m_kind_group;
};
