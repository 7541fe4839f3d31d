// "Analysis Settings": the time behaviour of the two band views (integration time, peak view, release
// rate), edited on the views' own typed values so every move takes effect at once.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QSlider;
class tcAnalysisEField;
class tcAnalysisSpecDyn;
class MAP_TYPE;

class tcAnalysisSettingsDlg : public QDialog {
    Q_OBJECT
  public:
    // The views must outlive the dialog. It has no OK or Cancel: closing it in any way keeps every change.
    tcAnalysisSettingsDlg(QWidget* parent, tcAnalysisEField& efield, tcAnalysisSpecDyn& specdyn);

    QSlider* slide_evf_intg_time() const { return m_slide_evf_intg; }
    QSlider* slide_evf_rls_rate() const { return m_slide_evf_rls; }
    QSlider* slide_sdr_intg_time() const { return m_slide_sdr_intg; }
    QSlider* slide_sdr_rls_rate() const { return m_slide_sdr_rls; }
    QCheckBox* check_evf_peak_view() const { return m_check_evf_peak; }
    QLabel* label_evf_intg_time() const { return m_label_evf_intg; }
    QLabel* label_evf_rls_rate() const { return m_label_evf_rls; }
    QLabel* label_sdr_intg_time() const { return m_label_sdr_intg; }
    QLabel* label_sdr_rls_rate() const { return m_label_sdr_rls; }

  public slots:
    void slot_EVFIntgTime(int raw);
    void slot_EVFPeakHold(int raw);
    void slot_EVFPeakHold(bool on);
    void slot_SDRIntgTime(int raw);
    void slot_SDRPeakHold(int raw);

  private:
    tcAnalysisEField& m_efield;
    tcAnalysisSpecDyn& m_specdyn;
    QSlider* m_slide_evf_intg;
    QLabel* m_label_evf_intg;
    QCheckBox* m_check_evf_peak;
    QSlider* m_slide_evf_rls;
    QLabel* m_label_evf_rls;
    QSlider* m_slide_sdr_intg;
    QLabel* m_label_sdr_intg;
    QSlider* m_slide_sdr_rls;
    QLabel* m_label_sdr_rls;
};
