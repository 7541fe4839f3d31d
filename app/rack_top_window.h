// The top-level window of the program: the front panel (the model's main window, made and started inside
// the construction) above the meter window, closed as a whole.
#pragma once

#include "analysis/analysis_wnd.h"
#include "app/program_context.h"

class RQ9Widget;

class tcRackTopWindow : public tcAnalysisWnd {
    Q_OBJECT
  public:
    // Makes the main window as its child and runs its start-up before the meter window exists, so the
    // start-up reaches no pane.
    explicit tcRackTopWindow(const tsProgramContext& context);
    // Shuts the main window down while this window still stands.
    ~tcRackTopWindow() override;

    RQ9Widget* main_window() const;

  protected:
    void showEvent(QShowEvent* event) override;
    // The main window first (its shut-down writes the configuration back), then the three panes.
    void closeEvent(QCloseEvent* event) override;
};
