// The small frameless entry box that a display or a combo opens on a double click: a line edit whose
// input the display's pattern limits, the units beside it, and "Ok" and "Cancel" under it.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class tcDisplayEditDlg : public QDialog {
  public:
    // The pattern must be a valid regular expression; the caller checks it.
    tcDisplayEditDlg(QWidget* parent, const QString& units, const QString& pattern);

    QString text() const;
    QLineEdit* line_edit() const { return m_edit; }
    QLabel* units_label() const { return m_units; }
    QPushButton* ok_button() const { return m_ok; }
    QPushButton* cancel_button() const { return m_cancel; }

  private:
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_units;
};
