/*
 * Builds a dialog of two groups whose sliders and check box work straight on the typed values of
 * the two views, with no copy kept here. The constructor fills each control from its value and
 * only then connects the signals, so opening the dialog writes nothing back. After that a move
 * passes the slider's raw number through a slot into the view's value, and the label beside it is
 * rewritten from the text that value then gives.
 */
#include "analysis/analysis_settings_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_spectral_dyn.h"
#include "core/model/map_type.h"
#include "ui/dialog_form.h"

namespace {

// The wording comes from the value itself, so nothing here formats numbers or units; its bytes are
// taken as Latin-1.
QString text_of(const MAP_TYPE& value) { return QString::fromLatin1(value.current_text().c_str()); }

// A slider over the value's raw range at its raw value.
QSlider* value_slider(QWidget* parent, const char* name, const MAP_TYPE& value) {
    auto* slider = with_object_name(new QSlider(Qt::Horizontal, parent), name);
    slider->setMinimumSize(80, 20);
    // The range has to come before the value: a new QSlider spans 0 to 99 and would hold a raw
    // value of 150 down to 99.
    slider->setRange(static_cast<int>(value.get_min()), static_cast<int>(value.get_max()));
    slider->setValue(static_cast<int>(value.get()));
    return slider;
}

QLabel* value_label(QWidget* parent, const char* name, const MAP_TYPE& value) {
    auto* label = with_object_name(new QLabel(text_of(value), parent), name);
    // Left to itself QLabel guesses the format, and a text that looks like markup would be shown
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

tcAnalysisSettingsDlg::tcAnalysisSettingsDlg(QWidget* parent, tcAnalysisEField& efield,
                                             tcAnalysisSpecDyn& specdyn)
    : QDialog(parent), m_efield(efield), m_specdyn(specdyn) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(QStringLiteral("Analysis Settings"));
    resize(286, 216);

    auto* vbox = with_object_name(new QVBoxLayout(this), "vboxLayout");

    auto* evf_box = with_object_name(new QGroupBox(QStringLiteral("E vs F Display"), this), "groupBox_2");
    auto* evf_grid = with_object_name(new QGridLayout(evf_box), "gridLayout");
    evf_grid->addWidget(with_object_name(new QLabel(QStringLiteral("Integration Time:"), evf_box), "label"),
                        0, 0);
    m_slide_evf_intg = value_slider(evf_box, "slideEVFIntgTime", *efield.intg_time());
    evf_grid->addWidget(m_slide_evf_intg, 0, 1);
    m_label_evf_intg = value_label(evf_box, "labelEVFIntgTime", *efield.intg_time());
    evf_grid->addWidget(m_label_evf_intg, 0, 2);
    m_check_evf_peak =
        with_object_name(new QCheckBox(QStringLiteral("Peak View"), evf_box), "cboxEVFPeakHold");
    // Any non-zero value counts as on, while the slot for the box stores exactly 1 or 0.
    m_check_evf_peak->setChecked(efield.peak_view()->get() != 0);
    // The box takes row 1 across all three columns, which puts the release rate on row 2; the
    // other group has no such box and uses row 1 for it.
    evf_grid->addWidget(m_check_evf_peak, 1, 0, 1, 3);
    evf_grid->addWidget(with_object_name(new QLabel(QStringLiteral("Release Rate:"), evf_box), "label_4"), 2,
                        0);
    m_slide_evf_rls = value_slider(evf_box, "slideEVFPeakHold", *efield.rls_rate());
    evf_grid->addWidget(m_slide_evf_rls, 2, 1);
    m_label_evf_rls = value_label(evf_box, "labelEVFPeakHold", *efield.rls_rate());
    evf_grid->addWidget(m_label_evf_rls, 2, 2);
    vbox->addWidget(evf_box);

    auto* sdr_box =
        with_object_name(new QGroupBox(QStringLiteral("Spectral Dynamic Range Display"), this), "groupBox_3");
    auto* sdr_grid = with_object_name(new QGridLayout(sdr_box), "gridLayout1");
    sdr_grid->addWidget(with_object_name(new QLabel(QStringLiteral("Integration Time:"), sdr_box), "label_3"),
                        0, 0);
    m_slide_sdr_intg = value_slider(sdr_box, "slideSDRIntgTime", *specdyn.intg_time());
    sdr_grid->addWidget(m_slide_sdr_intg, 0, 1);
    m_label_sdr_intg = value_label(sdr_box, "labelSDRIntgTime", *specdyn.intg_time());
    sdr_grid->addWidget(m_label_sdr_intg, 0, 2);
    sdr_grid->addWidget(with_object_name(new QLabel(QStringLiteral("Release Rate:"), sdr_box), "label_6"), 1,
                        0);
    m_slide_sdr_rls = value_slider(sdr_box, "slideSDRPeakHold", *specdyn.rls_rate());
    sdr_grid->addWidget(m_slide_sdr_rls, 1, 1);
    m_label_sdr_rls = value_label(sdr_box, "labelSDRPeakHold", *specdyn.rls_rate());
    sdr_grid->addWidget(m_label_sdr_rls, 1, 2);
    vbox->addWidget(sdr_box);

    connect(m_slide_evf_intg, &QSlider::valueChanged, this,
            qOverload<int>(&tcAnalysisSettingsDlg::slot_EVFIntgTime));
    // slot_EVFPeakHold exists for int and for bool, so its address is ambiguous unless qOverload
    // names the parameter type.
    connect(m_slide_evf_rls, &QSlider::valueChanged, this,
            qOverload<int>(&tcAnalysisSettingsDlg::slot_EVFPeakHold));
    // setChecked does not emit clicked, so code that ticks the box through check_evf_peak_view()
    // leaves the view's value alone. The sliders differ: valueChanged also fires when code calls
    // setValue with a new value.
    connect(m_check_evf_peak, &QCheckBox::clicked, this,
            qOverload<bool>(&tcAnalysisSettingsDlg::slot_EVFPeakHold));
    connect(m_slide_sdr_intg, &QSlider::valueChanged, this, &tcAnalysisSettingsDlg::slot_SDRIntgTime);
    connect(m_slide_sdr_rls, &QSlider::valueChanged, this, &tcAnalysisSettingsDlg::slot_SDRPeakHold);
}

// The label is set from the value after the store and not from raw, so it shows what the value
// holds. The other slider slots keep the same order.
void tcAnalysisSettingsDlg::slot_EVFIntgTime(int raw) {
    m_efield.intg_time()->set(static_cast<uint32_t>(raw));
    m_label_evf_intg->setText(text_of(*m_efield.intg_time()));
}

// This overload sets the release rate; switching the peak view itself goes through the bool one.
void tcAnalysisSettingsDlg::slot_EVFPeakHold(int raw) {
    m_efield.rls_rate()->set(static_cast<uint32_t>(raw));
    m_label_evf_rls->setText(text_of(*m_efield.rls_rate()));
}

void tcAnalysisSettingsDlg::slot_EVFPeakHold(bool on) { m_efield.peak_view()->set(on ? 1u : 0u); }

void tcAnalysisSettingsDlg::slot_SDRIntgTime(int raw) {
    m_specdyn.intg_time()->set(static_cast<uint32_t>(raw));
    m_label_sdr_intg->setText(text_of(*m_specdyn.intg_time()));
}

void tcAnalysisSettingsDlg::slot_SDRPeakHold(int raw) {
    m_specdyn.rls_rate()->set(static_cast<uint32_t>(raw));
    m_label_sdr_rls->setText(text_of(*m_specdyn.rls_rate()));
}
