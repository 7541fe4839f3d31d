// Settings dialog of the E vs F view, "E vs F Settings".
#pragma once

#include "analysis/view_settings_dlg.h"

struct tsEFieldSettings {
    tsViewSettings view;  // of its grids only the horizontal one
    bool show_high_peak = true;
    bool show_low_peak = false;
    QString bar_colour;  // six hexadecimal digits, not checked
    QString low_peak_colour;
    QString high_peak_colour;
};

class tcAnalysisEFieldDlg : public tcViewSettingsDlg<tsEFieldSettings> {
  public:
    tcAnalysisEFieldDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsEFieldSettings& values,
                        const tsEFieldSettings& defaults);

  protected:
    void put_form(const tsEFieldSettings& v) override;
    QString read_form() override;

  private:
    QLineEdit* m_edit_bar_color;
    QLineEdit* m_edit_lpk_color;
    QLineEdit* m_edit_hpk_color;
    QCheckBox* m_check_lopkhld;
    QCheckBox* m_check_hipkhld;
};
