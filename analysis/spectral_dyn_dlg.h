// Settings dialog of the spectral dynamic range view, "Spectral Dynamic Range Settings".
#pragma once

#include "analysis/view_settings_dlg.h"

struct tsSpecDynSettings {
    tsViewSettings view;  // of its grids only the horizontal one
    QString bar_colour;   // six hexadecimal digits, not checked
};

class tcAnalysisSpecDynDlg : public tcViewSettingsDlg<tsSpecDynSettings> {
  public:
    tcAnalysisSpecDynDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsSpecDynSettings& values,
                         const tsSpecDynSettings& defaults);

  protected:
    void put_form(const tsSpecDynSettings& v) override;
    QString read_form() override;

  private:
    QLineEdit* m_edit_bar_color;
};
