// Payloads, rendering and a pair of analysis configuration files for the analysis view tests.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <array>
#include <memory>

#include "analysis/analysis_context.h"
#include "analysis/analysis_view.h"
#include "core/base/tc_ini_file.h"

using tsPayload = std::array<uint8_t, ANALYSIS_PAYLOAD_SIZE>;

// Every byte the same (bit 0 of the byte decides which views take it).
inline tsPayload constant_payload(uint8_t level) {
    tsPayload p;
    p.fill(level);
    return p;
}

// Oscilloscope samples: the first byte 1 (bit 0 marks samples), every other the given sample.
inline tsPayload scope_payload(int8_t sample) {
    tsPayload p;
    p.fill(static_cast<uint8_t>(sample));
    p[0] = 1;
    return p;
}

// Band b's 16 readings all at levels[b]; the first byte's bit 0 cleared as a band payload has it.
inline tsPayload band_payload(const std::array<uint8_t, 31>& levels) {
    tsPayload p{};
    for (int b = 0; b < 31; ++b)
        for (int k = 0; k < 16; ++k) p[static_cast<size_t>(b * 16 + k)] = levels[static_cast<size_t>(b)];
    p[0] &= 0xFE;
    return p;
}

inline std::array<uint8_t, 31> all_bands(uint8_t level) {
    std::array<uint8_t, 31> a;
    a.fill(level);
    return a;
}

// What nobody painted shows in this colour.
constexpr QRgb UNTOUCHED = 0xFFFF00FFu;
constexpr QRgb BLACK = 0xFF000000u;

// The view painted over a whole picture of the pane's size.
inline QImage render(tcAnalysisView& view, int width = 800, int height = 240) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(UNTOUCHED);
    QPainter painter(&image);
    view.paint(painter, image.rect());
    painter.end();
    return image;
}

inline QRgb pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

// With KR_ANALYSIS_PNG set to a folder, the picture is kept there for a person to look at.
inline void keep_png(const QImage& image, const char* name) {
    const QByteArray folder = qgetenv("KR_ANALYSIS_PNG");
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(name) + QLatin1String(".png")));
}

// The two analysis configuration files in a temporary folder, in the XML form the program uses.
class tcAnalysisFiles {
  public:
    tcAnalysisFiles() {
        EXPECT_TRUE(m_dir.isValid());
        open();
    }

    QString cfg_path() const { return m_dir.filePath(QStringLiteral("kr770xmavo_analysis_cfg.ini")); }
    QString analysis_path() const { return m_dir.filePath(QStringLiteral("kr770xmavo_analysis.ini")); }

    // Closes both (writing what is dirty) and opens them again from disk.
    void reopen() {
        m_cfg.reset();
        m_analysis.reset();
        open();
    }

    tcIniFile& cfg() { return *m_cfg; }
    tcIniFile& analysis() { return *m_analysis; }

    tsAnalysisContext context() {
        tsAnalysisContext c;
        c.cfg_ini = m_cfg.get();
        c.analysis_ini = m_analysis.get();
        return c;
    }

  private:
    void open() {
        m_cfg = std::make_unique<tcIniFile>(cfg_path(), tcIniFile::KIND_XML);
        m_analysis = std::make_unique<tcIniFile>(analysis_path(), tcIniFile::KIND_XML);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<tcIniFile> m_cfg;
    std::unique_ptr<tcIniFile> m_analysis;
};
