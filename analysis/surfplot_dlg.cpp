/*
 * Extends the shared dB window form with two shift edits, a gradient and three check boxes, then
 * fills them from the given values. On OK the whole form is copied into the candidate first and
 * checked afterwards, so a refused form leaves the dialog's kept values alone.
 */
#include "analysis/surfplot_dlg.h"

#include <QLineEdit>

tcAnalysisSurfPlotDlg::tcAnalysisSurfPlotDlg(QWidget* parent, tcMessageBoxRunner* boxes,
                                             const tsSurfPlotSettings& values,
                                             const tsSurfPlotSettings& defaults)
    : tcViewSettingsDlg(parent, boxes, QStringLiteral("3D Surface Plot Settings"), 476, 159, values,
                        defaults) {
    m_edit_xshift = add_edit("label_3", QStringLiteral("X Shift:"), "edit_xshift");
    m_edit_yshift = add_edit("label_4", QStringLiteral("Y Shift:"), "edit_yshift");
    add_gradient_edit();
    add_grid_check(VIEW_KEY_H_GRID);
    add_grid_check(VIEW_KEY_V_GRID);
    add_grid_check(VIEW_KEY_GAXIS);
    put_form(values);
}

void tcAnalysisSurfPlotDlg::put_form(const tsSurfPlotSettings& v) {
    put_view_form(v.view);
    set_number(m_edit_xshift, v.x_shift);
    set_number(m_edit_yshift, v.y_shift);
}

QString tcAnalysisSurfPlotDlg::read_form() {
    read_view_form(m_candidate.view);
    m_candidate.x_shift = number_of(m_edit_xshift);
    m_candidate.y_shift = number_of(m_edit_yshift);
    // Text that is no number reads as 0 and so fails here as well; with both shifts wrong, the X
    // message is the one shown.
    if (m_candidate.x_shift < 1 || m_candidate.x_shift > 5) return QStringLiteral("Invalid X Shift (1 to 5)");
    if (m_candidate.y_shift < 1 || m_candidate.y_shift > 5) return QStringLiteral("Invalid Y Shift (1 to 5)");
    return check_db_window(m_candidate.view.db_top, m_candidate.view.db_range);
}
