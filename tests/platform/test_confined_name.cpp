// The check every name from outside passes before it becomes an entry of a folder, and the join.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/confined_name.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_files.h"

TEST(ConfinedName, OnlyNamesThatStayInTheirFolderAreJoined) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString elsewhere = temp.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The toolkit reads a path that starts with ":" relative to nothing at all: whatever the working folder,
    // a refused name must give no path.
    const tcWorkingFolder working(elsewhere);

    const struct {
        QString name;
        bool ok;
    } cases[] = {
        {QStringLiteral("Drive.kr770x"), true},
        {QStringLiteral("..x"), true},
        {QStringLiteral(".hidden"), true},
        {QStringLiteral("a b"), true},
        {QStringLiteral("Caf\u00e9"), true},
        {QStringLiteral("ab:c"), true},  // a colon inside a name is an ordinary character here
        {QStringLiteral("1:x"), true},   // no drive letter
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral(":"), false},
        {QStringLiteral(":/tmp/xy.kr770x"), false},
        {QStringLiteral(":xy.kr770x"), false},
        {QStringLiteral("::"), false},
        {QStringLiteral("C:x"), false},
        {QStringLiteral("c:"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("/abs"), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("x") + QChar(0) + QStringLiteral("y"), false},
    };
    for (const auto& c : cases) {
        const std::string shown = c.name.toStdString();
        EXPECT_EQ(confined_name_ok(c.name), c.ok) << shown;
        const QString path = confined_path(folder, c.name);
        EXPECT_EQ(path, c.ok ? folder + QLatin1Char('/') + c.name : QString()) << shown;
        // A folder given in another spelling joins to the same place.
        EXPECT_EQ(confined_path(folder + QStringLiteral("/./"), c.name), path) << shown;
        EXPECT_EQ(confined_path(QString(), c.name), QString()) << shown;
    }
    // A folder named relative to the working folder joins inside that folder, as an absolute path.
    EXPECT_EQ(confined_path(QStringLiteral("sub"), QStringLiteral("x")),
              elsewhere + QStringLiteral("/sub/x"));
}
