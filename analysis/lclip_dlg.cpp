/*
 * Adds a gradient, the vertical grid switch, a ghost switch and a legend switch to the shared view
 * settings dialog. The constructor creates the widgets and fills them last, since put_form needs
 * them to exist; read_form copies them into the candidate settings and returns the outcome of the
 * dB window check.
 */
#include "analysis/lclip_dlg.h"

#include <QCheckBox>

tcAnalysisLClipDlg::tcAnalysisLClipDlg(QWidget* parent, tcMessageBoxRunner* boxes,
                                       const tsLClipSettings& values, const tsLClipSettings& defaults)
    : tcViewSettingsDlg(parent, boxes, QStringLiteral("Lumena Clip Settings"), 478, 133, values, defaults) {
    add_gradient_edit();
    add_grid_check(VIEW_KEY_V_GRID);
    m_check_fft_ghost = add_check("check_fft_ghost", QStringLiteral("Ghost FFT"));
    m_check_legend = add_check("check_legend", QStringLiteral("Legend"));
    put_form(values);
}

void tcAnalysisLClipDlg::put_form(const tsLClipSettings& v) {
    put_view_form(v.view);
    m_check_fft_ghost->setChecked(v.ghost);
    m_check_legend->setChecked(v.legend);
}

QString tcAnalysisLClipDlg::read_form() {
    read_view_form(m_candidate.view);
    m_candidate.ghost = m_check_fft_ghost->isChecked();
    m_candidate.legend = m_check_legend->isChecked();
    return check_db_window(m_candidate.view.db_top, m_candidate.view.db_range);
}
