// Settings dialog of the FFT view, "FFT Settings".
#pragma once

#include "analysis/view_settings_dlg.h"

struct tsFFTSettings {
    tsViewSettings view;
    int spacing = 1;  // 0 .. 10, 0 no fill
    bool outline = false;
};

class tcAnalysisFFTDlg : public tcViewSettingsDlg<tsFFTSettings> {
  public:
    tcAnalysisFFTDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsFFTSettings& values,
                     const tsFFTSettings& defaults);

  protected:
    void put_form(const tsFFTSettings& v) override;
    // Spacing, then the dB window.
    QString read_form() override;

  private:
    QLineEdit* m_edit_space;
    QCheckBox* m_check_oline;
};
