/*
 * Draws the title and the version text over the splash picture, each centred in a full-width band
 * placed by a fixed top plus its own offset.
 */
#include "app/splash.h"

#include <QPainter>
#include <QPixmap>

#include "app/program_version.h"
#include "ui/fonts.h"

namespace {
constexpr int BAND_TOP = 50;
constexpr int BAND_HEIGHT = 50;
}  // namespace

tcSplash::tcSplash(const QPixmap& picture, Qt::WindowFlags flags)
    : QSplashScreen(picture, flags),
      m_title(QStringLiteral("KR770HD Mavo") + QStringLiteral(" with Tallrove-IP and Talmex Technology")) {}

QString tcSplash::version_text() {
    return QString::asprintf("Version: %d.%d.%d\tBuilt: %s, %s\n", PROGRAM_VERSION_MAJOR,
                             PROGRAM_VERSION_MINOR, PROGRAM_VERSION_BUILD, program_build_date(),
                             program_build_time());
}

QRect tcSplash::title_band() const { return QRect(0, m_title_offset + BAND_TOP, width(), BAND_HEIGHT); }

// With offsets 8 and 26 the title band starts at y 58 and this one at 76; both are 50 high and
// overlap, so top alignment keeps the texts apart.
QRect tcSplash::version_band() const { return QRect(0, m_version_offset + BAND_TOP, width(), BAND_HEIGHT); }

void tcSplash::drawContents(QPainter* painter) {
    // Pen and font are changed below; the matching restore hands the painter back as it came.
    painter->save();
    painter->setPen(QColor(0, 128, 255));
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextExpandTabs;
    painter->setFont(make_font(QStringLiteral("Arial"), m_title_font_size, 75));
    painter->drawText(title_band(), flags, m_title);
    painter->setFont(make_font(QStringLiteral("Arial"), m_version_font_size, 50));
    painter->drawText(version_band(), flags, version_text());
    painter->restore();
}
