// Settings dialog of the 3-D plot view, "3D Surface Plot Settings".
#pragma once

#include "analysis/view_settings_dlg.h"

struct tsSurfPlotSettings {
    tsViewSettings view;
    int x_shift = 2;  // 1 .. 5 pixels per frame
    int y_shift = 2;
};

class tcAnalysisSurfPlotDlg : public tcViewSettingsDlg<tsSurfPlotSettings> {
  public:
    tcAnalysisSurfPlotDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsSurfPlotSettings& values,
                          const tsSurfPlotSettings& defaults);

  protected:
    void put_form(const tsSurfPlotSettings& v) override;
    // X shift, Y shift, then the dB window.
    QString read_form() override;

  private:
    QLineEdit* m_edit_xshift;
    QLineEdit* m_edit_yshift;
};
