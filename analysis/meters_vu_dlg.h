// Settings dialog of the level panel, "VU Meter Settings".
#pragma once

#include "analysis/meters_dlg.h"

class tcMetersVUDlg : public tcMetersDlg {
  public:
    tcMetersVUDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsMetersSettings& values);
};
