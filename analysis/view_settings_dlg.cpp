/*
 * Builds the form shared by the view dialogs and moves settings between it and a record. A
 * concrete dialog adds its widgets in its constructor and fills them afterwards, since filling
 * skips optional widgets that do not exist yet. OK runs read_form, which parses and checks a
 * candidate, and keep_values then makes it the result; a failure stops in between. Defaults
 * changes just the widgets, so Cancel still leaves the earlier values.
 */
#include "analysis/view_settings_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialog_form.h"
#include "ui/message_box_runner.h"

tcAnalysisViewDlg::tcAnalysisViewDlg(QWidget* parent, tcMessageBoxRunner* boxes, const QString& title,
                                     int width, int height)
    : QDialog(parent), m_boxes(boxes) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(title);
    resize(width, height);

    auto* vbox = new QVBoxLayout(this);
    vbox->setObjectName(QStringLiteral("vboxLayout"));
    m_grid = new QGridLayout();
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_checks = new QHBoxLayout();
    m_checks->setObjectName(QStringLiteral("hboxLayout"));
    QPushButton* def_button = nullptr;
    QHBoxLayout* buttons = with_object_name(defaults_ok_cancel_row(this, def_button), "hboxLayout1");
    vbox->addLayout(m_grid);
    vbox->addLayout(m_checks);
    vbox->addLayout(buttons);
    connect(def_button, &QPushButton::clicked, this, &tcAnalysisViewDlg::on_defButton_clicked);

    // Made here, not on request, so they come first in the grid and put_view_form and
    // read_view_form can use them without a null check.
    m_edit_top = add_edit("label", QStringLiteral("dBFS Top:"), "edit_top");
    m_edit_range = add_edit("label_2", QStringLiteral("db Range:"), "edit_range");
}

QString tcAnalysisViewDlg::check_db_window(int db_top, int db_range) {
    if (db_top < -30 || db_top > 0) return QStringLiteral("Invalid dbFS Top (0 to -30)");
    // The bottom of the window may reach -50 but not pass it: top -10 takes a range up to 40, and
    // 41 is refused (-51). With top -30 the largest range is 20.
    if (db_range < 12 || db_range > 50 || db_top - db_range < -50)
        return QStringLiteral("Invalid db Range (12 to 50) \nand top - range must be greater than -50");
    return QString();
}

// An empty edit therefore gives 0, which is a valid top but fails as a range, whose minimum is 12.
int tcAnalysisViewDlg::number_of(const QLineEdit* edit) { return edit->text().toInt(nullptr, 10); }

void tcAnalysisViewDlg::accept() {
    const QString failure = read_form();
    if (!failure.isEmpty()) {
        message_box_runner_or_system(m_boxes).show(this, QMessageBox::Information, QStringLiteral("Error"),
                                                   failure, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // Before QDialog::accept, which closes the dialog and signals it, so whoever reacts to that
    // already finds the new values.
    keep_values();
    QDialog::accept();
}

void tcAnalysisViewDlg::on_defButton_clicked() { show_defaults(); }

QLineEdit* tcAnalysisViewDlg::add_edit(const char* label_name, const QString& label_text,
                                       const char* edit_name) {
    // A fresh QGridLayout already counts one row, so the first edit goes to row 1 and each further
    // one below the last.
    const int row = m_grid->rowCount();
    auto* label = new QLabel(label_text, this);
    label->setObjectName(QLatin1String(label_name));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(edit_name));
    label->setBuddy(edit);
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(edit, row, 1);
    return edit;
}

QLineEdit* tcAnalysisViewDlg::add_colour_edit(const char* label_name, const QString& label_text,
                                              const char* edit_name) {
    QLineEdit* edit = add_edit(label_name, label_text, edit_name);
    // Each H takes one hexadecimal digit and the space after the semicolon marks an unfilled
    // place; text() leaves such blanks out, so it can be shorter than six.
    edit->setInputMask(QStringLiteral("HHHHHH; "));
    return edit;
}

QCheckBox* tcAnalysisViewDlg::add_check(const char* name, const QString& text) {
    auto* check = new QCheckBox(text, this);
    check->setObjectName(QLatin1String(name));
    m_checks->addWidget(check);
    return check;
}

void tcAnalysisViewDlg::set_number(QLineEdit* edit, int value) { edit->setText(QString::number(value)); }

void tcAnalysisViewDlg::add_gradient_edit() {
    m_edit_gradient = add_edit("label_5", QStringLiteral("Gradient Stops:"), "edit_gradient");
}

void tcAnalysisViewDlg::add_grid_check(unsigned key) {
    // Takes one key at a time: a combination such as VIEW_KEY_H_GRID | VIEW_KEY_V_GRID (6) matches
    // no case and adds nothing.
    switch (key) {
        case VIEW_KEY_H_GRID:
            m_check_h_grid = add_check("check_h_grid", QStringLiteral("H.Grid Lines"));
            break;
        case VIEW_KEY_V_GRID:
            m_check_v_grid = add_check("check_v_grid", QStringLiteral("V.Grid Lines"));
            break;
        case VIEW_KEY_GAXIS:
            m_check_gaxis = add_check("check_gaxis", QStringLiteral("Colored Y Axis"));
            break;
        default:
            break;
    }
}

void tcAnalysisViewDlg::put_view_form(const tsViewSettings& v) {
    set_number(m_edit_top, v.db_top);
    set_number(m_edit_range, v.db_range);
    if (m_edit_gradient) m_edit_gradient->setText(v.gradient);
    if (m_check_h_grid) m_check_h_grid->setChecked(v.h_grid);
    if (m_check_v_grid) m_check_v_grid->setChecked(v.v_grid);
    if (m_check_gaxis) m_check_gaxis->setChecked(v.gaxis);
}

void tcAnalysisViewDlg::read_view_form(tsViewSettings& v) const {
    v.db_top = number_of(m_edit_top);
    v.db_range = number_of(m_edit_range);
    // Without a widget the record's own value stays; for the candidate that is the one the dialog
    // was opened with, even after Defaults.
    if (m_edit_gradient) v.gradient = m_edit_gradient->text();
    if (m_check_h_grid) v.h_grid = m_check_h_grid->isChecked();
    if (m_check_v_grid) v.v_grid = m_check_v_grid->isChecked();
    if (m_check_gaxis) v.gaxis = m_check_gaxis->isChecked();
}
