// The program's command line: "-data NAME" chooses the data folder <documents>/Pellmaston/NAME; the last one
// wins, one without a name after it is ignored, and a name that is not a plain folder name is refused with a
// warning, so no folder is made or used outside Pellmaston.
#include <QDir>

#include "tests/app/main_window_fixture.h"

using namespace main_window_test;

TEST_F(MainWindowTest, TheDataArgumentChoosesThePlainFolderNamedLast) {
    const struct {
        const char* what;
        QStringList arguments;
        const char* data_name;
        bool warned;
    } cases[] = {
        {"no data argument", {}, "KR770HD", false},
        {"a name", {"-data", "Studio2"}, "Studio2", false},
        {"a name with a blank", {"-data", "Studio 2"}, "Studio 2", false},
        {"among other arguments", {"-style", "x", "-data", "Studio2", "extra"}, "Studio2", false},
        {"the last one wins", {"-data", "Studio1", "-data", "Studio2"}, "Studio2", false},
        {"a trailing -data is ignored", {"-data", "Studio2", "-data"}, "Studio2", false},
        {"-data alone", {"-data"}, "KR770HD", false},
        {"upward", {"-data", "../Elsewhere"}, "KR770HD", true},
        {"downward", {"-data", "Studio/Sub"}, "KR770HD", true},
        {"absolute", {"-data", "/tmp/Elsewhere"}, "KR770HD", true},
        {"a backslash", {"-data", "Studio\\Sub"}, "KR770HD", true},
        {"a drive colon", {"-data", "C:Studio"}, "KR770HD", true},
        {"the folder itself", {"-data", "."}, "KR770HD", true},
        {"the folder above", {"-data", ".."}, "KR770HD", true},
        {"empty", {"-data", ""}, "KR770HD", true},
        {"a refused name before a plain one", {"-data", "..", "-data", "Studio2"}, "Studio2", true},
        {"a refused name after a plain one", {"-data", "Studio2", "-data", ".."}, "Studio2", true},
    };
    const QDir documents(root.filePath(QStringLiteral("documents")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(documents.path()).removeRecursively());
        arguments = QStringList{QStringLiteral("kr770xmavo")} + c.arguments;
        tcDebugRecorder debug;
        start_program();
        const QString name = QString::fromLatin1(c.data_name);
        EXPECT_EQ(main()->objects().data_name, name);
        EXPECT_EQ(main()->objects().dirs.data, documents.filePath(QStringLiteral("Pellmaston/") + name));
        program.reset();
        // Nothing was made anywhere but in the chosen folder.
        EXPECT_EQ(documents.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Pellmaston"});
        EXPECT_EQ(QDir(documents.filePath(QStringLiteral("Pellmaston")))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{name});
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("Elsewhere"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/Elsewhere")));
        EXPECT_EQ(!debug.lines_starting(QStringLiteral("The data name")).empty(), c.warned);
    }
}
