// The splash screen shown while the program starts and as the About box: a picture with the product title
// and the program's version drawn over it.
#pragma once

#include <QSplashScreen>
#include <QString>

class QPainter;
class QPixmap;

class tcSplash : public QSplashScreen {
    Q_OBJECT
  public:
    explicit tcSplash(const QPixmap& picture, Qt::WindowFlags flags = Qt::WindowFlags());

    const QString& title() const { return m_title; }
    // "Version: 2.8.0\tBuilt: <date>, <time>\n"
    static QString version_text();

    // The bands the two texts are centred in, across the whole picture.
    QRect title_band() const;
    QRect version_band() const;

  protected:
    void drawContents(QPainter* painter) override;

  private:
    QString m_title;
    int m_version_font_size = 8;  // points
    int m_title_offset = 8;       // pixels
    int m_title_font_size = 11;   // points
    int m_version_offset = 26;    // pixels
};
