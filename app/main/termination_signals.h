// SIGINT, SIGTERM and SIGHUP (Ctrl+C in a terminal, the session ending, kill) close the program's window
// like its own exit, so it shuts down in order and writes its configuration back. The signal handler only
// writes a byte to a pipe; the event loop reads it and closes the window on the GUI thread.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

class tcTerminationSignals : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers; the window is closed when one of the signals arrives.
    explicit tcTerminationSignals(QWidget* window);
    // Puts the default handlers back.
    ~tcTerminationSignals() override;

  private:
    void on_signal();

    QWidget* m_window;
    QSocketNotifier* m_notifier = nullptr;
};
