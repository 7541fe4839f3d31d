// The small application-modal window that shows how far a series of preset fetches or sends has come.
#pragma once

#include <QDialog>
#include <QString>

#include "core/base/tc_string.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QProgressBar;

// Made and shown by the caller before a series, updated before each preset, deleted after the last.
// While the series runs neither Escape nor the window's close button ends it: the transfer in progress
// could not be stopped by that, and the caller would go on with a window already gone.
class tcGrabPushProgress : public QDialog {
    Q_OBJECT
  public:
    explicit tcGrabPushProgress(QWidget* parent = nullptr);

    // The bar shows done x 100 / total in whole percent (0 when total is 0), the label the text. Callers
    // pass the 0-based index of the preset about to be moved, so a series never shows 100.
    void set_progress(int done, int total, const QString& text);
    void set_progress(int done, int total, const tcString& text);

    // Off once the series is over: the window may then be closed like any other.
    void set_running(bool running) { m_running = running; }
    bool running() const { return m_running; }

    QProgressBar* progress_bar() const { return m_bar; }
    QLabel* label() const { return m_label; }

  public slots:
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QProgressBar* m_bar;
    QLabel* m_label;
    bool m_running = true;
};
