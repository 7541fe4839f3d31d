// The seam through which the preset library shows its message boxes, so that tests can answer them
// without a display.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Shows one message box and answers the button that closed it. Escape, and the window's close button,
// answer the box's Cancel or No where it has one, and otherwise its default button: a box of OK and Ignore
// closes on Escape as OK.
class tcMessageBoxRunner {
  public:
    virtual ~tcMessageBoxRunner() = default;
    virtual QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                             const QString& text, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton default_button) = 0;
};

// The toolkit's modal message box. The text is shown as plain text: names from the processor or from
// files are never read as markup.
class tcSystemMessageBoxRunner : public tcMessageBoxRunner {
  public:
    QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) override;
};

// The runner to use when the caller gave none.
tcMessageBoxRunner& message_box_runner_or_system(tcMessageBoxRunner* runner);
