/*
 * Shows a window of fixed height with a bar above a line of text, and holds it open while a series
 * runs. m_running is true from construction, and until the caller clears it reject, the Escape key
 * and close events are all stopped here; after that they go to QDialog. Both set_progress forms
 * end in the same clamped percentage.
 */
#include "presets/grab_push_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Used as both the minimum and the maximum height, so the user can stretch the window in width
// alone.
constexpr int PROGRESS_HEIGHT = 75;
constexpr int QWIDGETSIZE_LIMIT = 16777215;
}  // namespace

tcGrabPushProgress::tcGrabPushProgress(QWidget* parent)
    : QDialog(parent), m_bar(new QProgressBar(this)), m_label(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Preset Transfer"));
    setMinimumSize(16, PROGRESS_HEIGHT);
    setMaximumSize(QWIDGETSIZE_LIMIT, PROGRESS_HEIGHT);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);

    m_bar->setAutoFillBackground(false);
    m_bar->setMaximum(100);
    m_bar->setValue(0);
    m_bar->setAlignment(Qt::AlignLeft);
    m_bar->setTextVisible(true);
    m_bar->setOrientation(Qt::Horizontal);
    m_bar->setInvertedAppearance(false);
    m_bar->setTextDirection(QProgressBar::TopToBottom);
    layout->addWidget(m_bar);

    // Preset names come from the processor or from files: never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    layout->addWidget(m_label);

    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);

    // The 110 asked for here is above the maximum height, so Qt cuts it to 75; the width starts at
    // 305 or at the layout's minimum if that is larger.
    resize(QSize(305, 110).expandedTo(minimumSizeHint()));

    // A title bar without the system menu, and so without its close button, and without context help.
    // The hints must be named: flags that name none get the platform's defaults back.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QApplication::windowIcon());
    // Modality set on a visible window has no effect until it is shown again, so it is set before
    // the caller shows it.
    setWindowModality(Qt::ApplicationModal);
}

void tcGrabPushProgress::set_progress(int done, int total, const QString& text) {
    int percent = 0;
    if (total > 0) {
        // Widened before the multiplication so a large done cannot overflow an int. 3 of 8 gives
        // 300 / 8 = 37; a negative done ends at 0 and a done above total at 100.
        const long long scaled = static_cast<long long>(done) * 100 / total;
        percent = scaled < 0 ? 0 : (scaled > 100 ? 100 : static_cast<int>(scaled));
    }
    m_bar->setValue(percent);
    m_label->setText(text);
}

void tcGrabPushProgress::set_progress(int done, int total, const tcString& text) {
    set_progress(done, total, QString::fromLatin1(text.text(), text.length()));
}

void tcGrabPushProgress::reject() {
    if (!m_running) QDialog::reject();
}

void tcGrabPushProgress::keyPressEvent(QKeyEvent* event) {
    if (m_running && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void tcGrabPushProgress::closeEvent(QCloseEvent* event) {
    if (m_running) {
        // An ignored close event leaves the window open, so close() called by the program is
        // refused as well while m_running is set.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
