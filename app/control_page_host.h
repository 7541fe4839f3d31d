// The narrow interface through which the control pages reach the main window besides their signals: the
// window itself as the parent of their boxes and child windows, the TCP-meters switch, and the two
// announcements of the analysis selection. The main window implements it; tests give a fake.
#pragma once

class QWidget;

class tcControlPageHost {
  public:
    virtual ~tcControlPageHost() = default;

    // The main window: parent of the pages' message boxes and of child windows they place on the panel.
    virtual QWidget* host_widget() = 0;
    // Whether the meters come over the TCP link instead of UDP.
    virtual bool tcp_meters() const = 0;
    // Switches the meter transport, saves the choice and asks the processor for meters again.
    virtual void set_tcp_meters(bool on) = 0;
    // The processor reported a new analysis kind or analysis chain (change kind as the model's notices);
    // the main window announces them to its own slots, queued.
    virtual void announce_analysis(int kind, int change_kind) = 0;
    virtual void announce_analysis_chain(int chain, int change_kind) = 0;
};
