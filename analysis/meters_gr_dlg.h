// Settings dialog of the gain-reduction panel, "Gain Reduction Meter Settings".
#pragma once

#include "analysis/meters_dlg.h"

class tcMetersGRDlg : public tcMetersDlg {
  public:
    tcMetersGRDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsMetersSettings& values);
};
