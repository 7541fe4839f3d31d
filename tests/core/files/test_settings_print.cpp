/*
 * Checks the lines of the printed settings report and the act of printing it. The report is built
 * from settings and, for the factory view, globals, and is compared as text with the current
 * values padded to their column widths. Printing goes through a runner that stands in for the
 * dialog, so a test decides whether it is accepted and where the PDF goes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "core/base/tc_ini_file.h"
#include "core/base/text_printer.h"
#include "core/files/settings_print.h"
#include "core/model/globals.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"
#include "tests/support/pdf_print_runner.h"

namespace {

// The unnamed namespace keeps this type apart from others of the same name in the test program.
struct tsFreshSettings : SETTINGS {
    tsFreshSettings() { init(); }
};

struct tsFreshGlobals : GLOBALS {
    tsFreshGlobals() { init(); }
};

// Pads like %8s: short text moves right, and text of 8 or more characters is left uncut.
std::string right8(const tcString& text) {
    std::string s(text.text());
    return s.size() < 8 ? std::string(8 - s.size(), ' ') + s : s;
}

// Pads like %-10s, with the spaces after the text.
std::string left10(const tcString& text) {
    std::string s(text.text());
    return s.size() < 10 ? s + std::string(10 - s.size(), ' ') : s;
}

}  // namespace

TEST(SettingsReport, OrdinaryViewLeavesOutSecretsWithoutGaps) {
    tsFreshSettings settings;
    const tcStringArray lines = settings_report_lines(settings, false, nullptr);
    int secrets = 0;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        secrets += param_secret(id);
    // A fixed count guards the table itself: a parameter that loses its secret mark would
    // otherwise just appear in the report.
    ASSERT_EQ(secrets, 28);
    ASSERT_EQ(lines.count(), PARAM_DICT_COUNT - secrets);
    // "%-3d:   %-25s    %8s": number, name, current value text.
    EXPECT_EQ(std::string(lines[0].text()), "1  :   Inp Analog Gain" + std::string(10, ' ') + "    " +
                                                right8(settings.current_text(0x1001)));
    for (int i = 0; i < lines.count(); ++i) {
        // atoi() reads the leading number, so line i has to start with i + 1. Numbering by table
        // position would leave gaps where secrets are skipped.
        EXPECT_EQ(std::atoi(lines[i].text()), i + 1);
        EXPECT_EQ(std::string(lines[i].text()).find("Crip"), std::string::npos) << lines[i].text();
    }
}

// Globals come first, then all parameters including the secret ones, so the first parameter is at
// index GLOBAL_DICT_COUNT.
TEST(SettingsReport, FactoryViewShowsRangesAndFlagsButNoPasswordChecksum) {
    tsFreshSettings settings;
    tsFreshGlobals globals;
    globals.set_int(0x2008, 0x12345678, NOTIFY_NONE);
    globals.set_int(0x2009, 0x9ABCDEF0, NOTIFY_NONE);
    globals.set_int(0x4000, 0x0BADF00D, NOTIFY_NONE);
    const tcStringArray lines = settings_report_lines(settings, true, &globals);
    ASSERT_EQ(lines.count(), GLOBAL_DICT_COUNT + PARAM_DICT_COUNT);
    EXPECT_EQ(std::string(lines[0].text()),
              "G: 1   (2000)-B: [        --,         --,      False:      False] " +
                  left10(globals.current_text(0x2000)) + " S_FOLLOW");
    EXPECT_EQ(std::string(lines[GLOBAL_DICT_COUNT].text()),
              "p: 1   (1001)-F: [    -36.00,      12.00,       0.00:       0.00] " +
                  left10(settings.current_text(0x1001)) + " fs: Tf Inp Analog Gain");
    bool secret_listed = false;
    for (int i = 0; i < lines.count(); ++i) {
        // Each of the three values is searched for in hex and in decimal. 0x9ABCDEF0 is above the
        // signed maximum, so its decimal form is 2596069104 - 4294967296 = -1698898192.
        const std::string line(lines[i].text());
        for (const char* hidden :
             {"12345678", "305419896", "9ABCDEF0", "-1698898192", "0BADF00D", "195948557"})
            EXPECT_EQ(line.find(hidden), std::string::npos) << line;
        if (line.find("(1901)") != std::string::npos) {
            secret_listed = true;
            EXPECT_NE(line.find("fs: fT Crip Output"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(secret_listed);
    // The line itself is still listed with its range; only the default and current values are
    // masked.
    EXPECT_NE(std::string(lines[8].text())
                  .find("(2009)-I: [         0,         -1,   ********:   ********] ********"),
              std::string::npos)
        << lines[8].text();
}

TEST(SettingsReport, PrintsOnlyWhenTheDialogIsAccepted) {
    QTemporaryDir dir;
    tsFreshSettings settings;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));

    // The refusal runs first, while no PDF exists, so a file found afterwards could only come from
    // the cancelled run.
    tcPdfRunner cancel(pdf, false);
    tsSettingsReportSources sources;
    sources.runner = &cancel;
    EXPECT_EQ(settings_print(nullptr, settings, "Rock.kr770x", sources), -1);
    EXPECT_EQ(cancel.asked, 1);
    EXPECT_FALSE(QFile::exists(pdf));

    tcIniFile ini(dir.filePath(QStringLiteral("main.ini")), tcIniFile::KIND_XML);
    ini.write_int("FACTORY", "MAVO", 1);
    tsFreshGlobals globals;
    tcPdfRunner accept(pdf, true);
    sources.runner = &accept;
    sources.main_ini = &ini;
    sources.globals = &globals;
    EXPECT_EQ(settings_print(nullptr, settings, "Rock.kr770x", sources), 0);
    // QFile reports size 0 for a missing file, so this covers both that the PDF exists and that it
    // has content.
    EXPECT_GT(QFile(pdf).size(), 0);
}
