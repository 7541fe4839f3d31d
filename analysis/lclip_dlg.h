// Settings dialog of the L-Clip view, "Lumena Clip Settings".
#pragma once

#include "analysis/view_settings_dlg.h"

struct tsLClipSettings {
    tsViewSettings view;  // of its grids only the vertical one
    bool ghost = true;
    bool legend = true;
};

class tcAnalysisLClipDlg : public tcViewSettingsDlg<tsLClipSettings> {
  public:
    tcAnalysisLClipDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsLClipSettings& values,
                       const tsLClipSettings& defaults);

  protected:
    void put_form(const tsLClipSettings& v) override;
    QString read_form() override;

  private:
    QCheckBox* m_check_fft_ghost;
    QCheckBox* m_check_legend;
};
