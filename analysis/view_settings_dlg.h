// The form and the checks every analysis view's settings dialog shares: labelled line edits in a grid (the
// dB top and range first), a row of check boxes, the buttons "Defaults", "OK" and "Cancel", and the dB
// window check.
#pragma once

#include <QDialog>
#include <QString>

#include "analysis/view_settings.h"

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class tcMessageBoxRunner;

// The view fills the dialog with its values and runs it; OK reads the form, runs the dialog's checks in
// their fixed order and either reports the first failure in a box titled "Error" (the dialog stays open
// with the form as it was) or keeps the values and closes accepted. "Defaults" only changes the form.
class tcAnalysisViewDlg : public QDialog {
    Q_OBJECT
  public:
    // boxes: who shows the error boxes; null: the toolkit's own.
    tcAnalysisViewDlg(QWidget* parent, tcMessageBoxRunner* boxes, const QString& title, int width,
                      int height);

    // The common checks, in their order: the first failure's message, or an empty text.
    static QString check_db_window(int db_top, int db_range);
    // A number as the form reads it: base 10, text that is not a number reads as 0.
    static int number_of(const QLineEdit* edit);

  public slots:
    void accept() override;
    void on_defButton_clicked();

  protected:
    // Reads the form into the dialog's candidate values and checks them; an empty text when all pass.
    virtual QString read_form() = 0;
    // The candidate values become the dialog's values.
    virtual void keep_values() = 0;
    // The view's defaults into the form.
    virtual void show_defaults() = 0;

    // One row of the grid: a label and a line edit, with the object names the form is known by.
    QLineEdit* add_edit(const char* label_name, const QString& label_text, const char* edit_name);
    // A line edit for six hexadecimal digits.
    QLineEdit* add_colour_edit(const char* label_name, const QString& label_text, const char* edit_name);
    QCheckBox* add_check(const char* name, const QString& text);
    // The base's own widgets a dialog shows besides the dB window: "Gradient Stops:" and the check boxes
    // "H.Grid Lines", "V.Grid Lines" and "Colored Y Axis" (VIEW_KEY_H_GRID, _V_GRID, _GAXIS).
    void add_gradient_edit();
    void add_grid_check(unsigned key);

    // The base's values into the widgets the dialog has, and back; what it has no widget for is left.
    void put_view_form(const tsViewSettings& v);
    void read_view_form(tsViewSettings& v) const;
    static void set_number(QLineEdit* edit, int value);

  private:
    tcMessageBoxRunner* m_boxes;
    QGridLayout* m_grid;
    QHBoxLayout* m_checks;
    QLineEdit* m_edit_top;
    QLineEdit* m_edit_range;
    QLineEdit* m_edit_gradient = nullptr;
    QCheckBox* m_check_h_grid = nullptr;
    QCheckBox* m_check_v_grid = nullptr;
    QCheckBox* m_check_gaxis = nullptr;
};

// A dialog over one view's settings record S, whose first member `view` holds the base's values.
template <class S>
class tcViewSettingsDlg : public tcAnalysisViewDlg {
  public:
    // The values of an accepted dialog.
    const S& values() const { return m_values; }

  protected:
    // values fill the form (the concrete dialog calls put_form once its widgets exist); defaults are what
    // "Defaults" shows.
    tcViewSettingsDlg(QWidget* parent, tcMessageBoxRunner* boxes, const QString& title, int width, int height,
                      const S& values, const S& defaults)
        : tcAnalysisViewDlg(parent, boxes, title, width, height),
          m_values(values),
          m_defaults(defaults),
          m_candidate(values) {}

    virtual void put_form(const S& v) = 0;
    void keep_values() override { m_values = m_candidate; }
    void show_defaults() override { put_form(m_defaults); }

    S m_values;
    S m_defaults;
    S m_candidate;
};
