/*
 * Extends the shared view settings dialog with fill spacing, a gradient, three grid switches and
 * an outline switch. The constructor creates the widgets before put_form fills them, and read_form
 * collects them into the candidate settings and validates the numbers.
 */
#include "analysis/fft_dlg.h"

#include <QCheckBox>
#include <QLineEdit>

tcAnalysisFFTDlg::tcAnalysisFFTDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsFFTSettings& values,
                                   const tsFFTSettings& defaults)
    : tcViewSettingsDlg(parent, boxes, QStringLiteral("FFT Settings"), 478, 159, values, defaults) {
    m_edit_space = add_edit("label_3", QStringLiteral("Fill Spacing (0=no fill):"), "edit_space");
    add_gradient_edit();
    add_grid_check(VIEW_KEY_H_GRID);
    add_grid_check(VIEW_KEY_V_GRID);
    add_grid_check(VIEW_KEY_GAXIS);
    m_check_oline = add_check("check_oline", QStringLiteral("Outline"));
    put_form(values);
}

void tcAnalysisFFTDlg::put_form(const tsFFTSettings& v) {
    put_view_form(v.view);
    set_number(m_edit_space, v.spacing);
    m_check_oline->setChecked(v.outline);
}

QString tcAnalysisFFTDlg::read_form() {
    read_view_form(m_candidate.view);
    m_candidate.spacing = number_of(m_edit_space);
    m_candidate.outline = m_check_oline->isChecked();
    // Both 0 and 10 pass. This test returns first, so when the dB window is wrong too, only the
    // spacing is reported.
    if (m_candidate.spacing < 0 || m_candidate.spacing > 10)
        return QStringLiteral("Invalid Spacing (0 to 10)");
    return check_db_window(m_candidate.view.db_top, m_candidate.view.db_range);
}
