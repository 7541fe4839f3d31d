/*
 * Checks how text is shortened for quoting: up to the limit it stays whole, and beyond it the kept
 * part is followed by three dots. The QString cases run from a table, with the limit given each
 * time; the byte cases mostly rely on the default of 256.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/base/quoted_text.h"

namespace {

// The limit counts UTF-16 units and leaves out the dots, so a cut result may be three longer. With
// "ab", a pair and "cd", a limit of 3 would keep half the pair, so only "ab" stays; 4 keeps it
// whole.
TEST(QuotedText, LongTextsAreCutWithThreeDots) {
    const QString pair = QString::fromUtf8("\xF0\x9F\x8E\xB5");  // one character, two UTF-16 units
    struct tsCase {
        const char* what;
        QString text;
        int most;
        QString quoted;
    } cases[] = {
        {"short", QStringLiteral("abc"), 256, QStringLiteral("abc")},
        {"empty", QString(), 256, QString()},
        {"exactly the most", QString(256, 'x'), 256, QString(256, 'x')},
        {"one more", QString(257, 'x'), 256, QString(256, 'x') + QStringLiteral("...")},
        {"megabytes", QString(4 << 20, 'x'), 256, QString(256, 'x') + QStringLiteral("...")},
        {"a pair is never split", QStringLiteral("ab") + pair + QStringLiteral("cd"), 3,
         QStringLiteral("ab...")},
        {"a whole pair is kept", QStringLiteral("ab") + pair + QStringLiteral("cd"), 4,
         QStringLiteral("ab") + pair + QStringLiteral("...")},
        {"nothing quoted", QStringLiteral("abc"), 0, QStringLiteral("...")},
    };
    for (const tsCase& c : cases) {
        EXPECT_EQ(quoted_text(c.text, c.most), c.quoted) << c.what;
    }
    // Byte text counts bytes, whatever they are.
    EXPECT_EQ(quoted_bytes(QByteArray(300, '\xE9')), QByteArray(256, '\xE9') + "...");
    // Exactly 256 bytes is still uncut.
    EXPECT_EQ(quoted_bytes(QByteArray(256, '\xE9')), QByteArray(256, '\xE9'));
    EXPECT_EQ(quoted_bytes(QByteArray("abc")), QByteArray("abc"));
    EXPECT_EQ(quoted_bytes(QByteArray("abcd"), 2), QByteArray("ab..."));
    // The program's single-byte strings the same.
    EXPECT_EQ(quoted_bytes(tcString(std::string(300, 'x').c_str())), QByteArray(256, 'x') + "...");
    EXPECT_EQ(quoted_bytes(tcString("abc")), QByteArray("abc"));
}

}  // namespace
