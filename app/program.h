// The program as main runs it, without the event loop: the top-level window with the started main window,
// change notices switched on, the first skin loaded, and the window shown. Tests build the same.
#pragma once

#include <memory>

#include "app/program_context.h"

class RQ9Widget;
class tcRackTopWindow;

class tcProgram {
  public:
    // Builds the top-level window (whose construction runs the main window's start-up), connects the
    // meter window's panes, switches the model's change notices on and loads the start-up skin.
    explicit tcProgram(const tsProgramContext& context);
    // Closes the window when it is still open, which shuts the main window down, and deletes it.
    ~tcProgram();
    tcProgram(const tcProgram&) = delete;
    tcProgram& operator=(const tcProgram&) = delete;

    void show();
    tcRackTopWindow* top_window() const { return m_top.get(); }
    RQ9Widget* main_window() const;

  private:
    std::unique_ptr<tcRackTopWindow> m_top;
};
