/*
 * Adds a bar colour and the horizontal grid switch to the shared dB window form; the widgets are
 * made first and filled last, and reading goes into the candidate before the check.
 */
#include "analysis/spectral_dyn_dlg.h"

#include <QLineEdit>

tcAnalysisSpecDynDlg::tcAnalysisSpecDynDlg(QWidget* parent, tcMessageBoxRunner* boxes,
                                           const tsSpecDynSettings& values, const tsSpecDynSettings& defaults)
    : tcViewSettingsDlg(parent, boxes, QStringLiteral("Spectral Dynamic Range Settings"), 508, 133, values,
                        defaults) {
    m_edit_bar_color = add_colour_edit("label_3", QStringLiteral("Bar Color:"), "edit_bar_color");
    add_grid_check(VIEW_KEY_H_GRID);
    // Has to come after the widgets exist, as put_form writes to them without a null check.
    put_form(values);
}

void tcAnalysisSpecDynDlg::put_form(const tsSpecDynSettings& v) {
    put_view_form(v.view);
    m_edit_bar_color->setText(v.bar_colour);
}

QString tcAnalysisSpecDynDlg::read_form() {
    read_view_form(m_candidate.view);
    m_candidate.bar_colour = m_edit_bar_color->text();
    return check_db_window(m_candidate.view.db_top, m_candidate.view.db_range);
}
