/*
 * Adds three colour fields, the horizontal grid switch and two peak switches to the shared view
 * settings dialog, and moves their values between widgets and settings. The constructor creates
 * the widgets and then fills them; read_form goes the other way, into the candidate settings, and
 * reports the result of the dB window check.
 */
#include "analysis/efield_dlg.h"

#include <QCheckBox>
#include <QLineEdit>

tcAnalysisEFieldDlg::tcAnalysisEFieldDlg(QWidget* parent, tcMessageBoxRunner* boxes,
                                         const tsEFieldSettings& values, const tsEFieldSettings& defaults)
    : tcViewSettingsDlg(parent, boxes, QStringLiteral("E vs F Settings"), 508, 133, values, defaults) {
    m_edit_bar_color = add_colour_edit("label_3", QStringLiteral("Bar Color:"), "edit_bar_color");
    m_edit_lpk_color = add_colour_edit("label_4", QStringLiteral("Lo Color:"), "edit_lpk_color");
    m_edit_hpk_color = add_colour_edit("label_5", QStringLiteral("Hi Color:"), "edit_hpk_color");
    add_grid_check(VIEW_KEY_H_GRID);
    m_check_lopkhld = add_check("check_lopkhld", QStringLiteral("Show Lo Pk"));
    m_check_hipkhld = add_check("check_hipkhld", QStringLiteral("Show Hi Pk"));
    // This has to come last, because put_form dereferences the widget pointers set above.
    put_form(values);
}

void tcAnalysisEFieldDlg::put_form(const tsEFieldSettings& v) {
    put_view_form(v.view);
    m_edit_bar_color->setText(v.bar_colour);
    m_edit_lpk_color->setText(v.low_peak_colour);
    m_edit_hpk_color->setText(v.high_peak_colour);
    m_check_lopkhld->setChecked(v.show_low_peak);
    m_check_hipkhld->setChecked(v.show_high_peak);
}

QString tcAnalysisEFieldDlg::read_form() {
    // The candidate is overwritten before the check, so after a refused window it holds the
    // refused values. The colour texts go in exactly as typed.
    read_view_form(m_candidate.view);
    m_candidate.show_high_peak = m_check_hipkhld->isChecked();
    m_candidate.show_low_peak = m_check_lopkhld->isChecked();
    m_candidate.bar_colour = m_edit_bar_color->text();
    m_candidate.low_peak_colour = m_edit_lpk_color->text();
    m_candidate.high_peak_colour = m_edit_hpk_color->text();
    return check_db_window(m_candidate.view.db_top, m_candidate.view.db_range);
}
