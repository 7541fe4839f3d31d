// Skin files in the program: unpacking for loading into "SkinTemp" of the data folder, unpacking into a
// folder of the caller, finding a packed skin by name, and packing through our packing tool, the real one
// and stand-ins for its failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <map>
#include <vector>

#include "skin/skin_file.h"
#include "tests/packer/skin_bytes.h"
#include "tests/skin/skin_fixtures.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/test_files.h"

namespace {

// The files of a skin folder that a pack carries, as the folder holds them.
tsFolderTree packable_files(const QString& folder) {
    tsFolderTree files;
    const QStringList patterns = {QStringLiteral("*.xml"), QStringLiteral("*.qss"), QStringLiteral("*.bmp"),
                                  QStringLiteral("*.png")};
    for (const QString& name : QDir(folder).entryList(patterns, QDir::Files))
        files[name] = file_bytes(QDir(folder).filePath(name));
    return files;
}

void make_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    put_file(path, bytes);
}

class SkinFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        make_file(path("data/kr770xmavo.ini"), "<INI>\n<SKIN name=\"default\" file=\"1\"/>\n</INI>\n");
        make_file(path("data/maps/studio.cfg"), "[Device]\nIPAddr=10.0.0.7\n");
        QDir().mkpath(path("work/fl_skins"));
        m_context.data_dir = path("data");
        m_context.working_dir = path("work");
        m_context.program_dir = QFileInfo(QStringLiteral(VELLOMAT_PATH)).absolutePath();
    }

    QString path(const QString& rel) const { return QDir(m_root.path()).filePath(rel); }
    QString skin_temp() const { return path("data/SkinTemp"); }
    // Everything below the temporary root but SkinTemp.
    tsFolderTree outside_skin_temp() const {
        return folder_snapshot(m_root.path(), QStringLiteral("data/SkinTemp"));
    }

    // A stand-in packing tool in its own program folder.
    void use_stand_in_tool(const QByteArray& script) {
        make_file(path("prog/Vellomat"), "#!/bin/sh\n" + script);
        ASSERT_TRUE(QFile::setPermissions(path("prog/Vellomat"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_context.program_dir = path("prog");
    }

    QTemporaryDir m_root;
    tsSkinFileContext m_context;
};

}  // namespace

// The packed default skin, unpacked for loading, holds the very files it was packed from and loads; the
// folder is emptied of whatever an earlier run left first, and goes away afterwards without a trace in the
// data folder.
TEST_F(SkinFileTest, DefaultSkinUnpacksIntoSkinTempReadyToLoad) {
    make_file(path("data/SkinTemp/stale.png"), "from an earlier run");
    const tsFolderTree data_before = outside_skin_temp();

    tcSkinFile skin_file(m_context);
    ASSERT_EQ(skin_file.unpack_to_skin_temp(QStringLiteral(KR_DEFAULT_SKIN_FILE)), 0)
        << skin_file.error_text().toStdString();
    EXPECT_TRUE(skin_file.error_text().isEmpty());
    EXPECT_EQ(skin_file.temp_dir(), QDir(skin_temp()).absolutePath());
    const tsFolderTree expected = packable_files(QStringLiteral(KR_DEFAULT_SKIN_DIR));
    ASSERT_TRUE(expected.count(QStringLiteral("skin.xml")));
    EXPECT_EQ(folder_snapshot(skin_temp()), expected);

    tcRecordingBench bench(skin_file.temp_dir(), path("work/skin_images"));
    EXPECT_EQ(bench.load_skin(), 0);
    EXPECT_TRUE(bench.errors().empty()) << bench.errors().front();

    skin_file.remove_temp_dir();
    EXPECT_TRUE(skin_file.temp_dir().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(skin_temp()));
    EXPECT_EQ(folder_snapshot(m_root.path()), data_before);
}

// SkinTemp that is not a folder of the program's own fails the unpack before anything is written or
// deleted: the data folder, and wherever a link points, stay as they were.
TEST_F(SkinFileTest, OccupiedSkinTempFailsAndLeavesTheDataFolderAlone) {
    make_file(path("elsewhere/keep.png"), "keep");
    struct tsCase {
        const char* what;
        const char* link_target;  // SkinTemp becomes a link to this; none: a plain file
        const char* error;
    };
    const tsCase cases[] = {
        {"a file", nullptr, "it is not a folder"},
        {"a link to the data folder", ".", "it is not a folder"},
        {"a link to another folder", "../elsewhere", "it is not a folder"},
        {"a dangling link", "../nowhere", "it is not a folder"},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(skin_temp());
        if (c.link_target)
            ASSERT_TRUE(QFile::link(QString::fromLatin1(c.link_target), skin_temp()));
        else
            make_file(skin_temp(), "not a folder");
        const tsFolderTree before = folder_snapshot(m_root.path());
        {
            tcSkinFile skin_file(m_context);
            EXPECT_EQ(skin_file.unpack_to_skin_temp(QStringLiteral(KR_DEFAULT_SKIN_FILE)), -1);
            EXPECT_TRUE(skin_file.error_text().contains(QString::fromLatin1(c.error)))
                << skin_file.error_text().toStdString();
            EXPECT_TRUE(skin_file.temp_dir().isEmpty());
            skin_file.remove_temp_dir();
        }
        EXPECT_EQ(folder_snapshot(m_root.path()), before);
        QString error;
        EXPECT_TRUE(make_skin_temp_dir(m_context.data_dir, &error).isEmpty());
        EXPECT_FALSE(remove_dir_files(skin_temp()));
        EXPECT_EQ(folder_snapshot(m_root.path()), before);
    }

    // The data folder itself may be reached through a link.
    QFile::remove(skin_temp());
    ASSERT_TRUE(QFile::link(path("data"), path("data-link")));
    m_context.data_dir = path("data-link");
    {
        tcSkinFile skin_file(m_context);
        EXPECT_EQ(skin_file.unpack_to_skin_temp(QStringLiteral(KR_DEFAULT_SKIN_FILE)), 0)
            << skin_file.error_text().toStdString();
        EXPECT_TRUE(QFileInfo(skin_temp()).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(skin_temp()));

    // Without a data folder there is nowhere to make SkinTemp.
    m_context.data_dir = path("no-such-data");
    tcSkinFile skin_file(m_context);
    EXPECT_EQ(skin_file.unpack_to_skin_temp(QStringLiteral(KR_DEFAULT_SKIN_FILE)), -1);
    EXPECT_EQ(skin_file.error_text(), QStringLiteral("Failed attempting to create temporary skin directory"));
    EXPECT_FALSE(QFileInfo::exists(path("no-such-data")));
}

// Broken and hostile skin files fail with their reason or have the bad entry passed over; nothing lands
// outside SkinTemp, and SkinTemp is gone once the skin file object is, whatever happened.
TEST_F(SkinFileTest, HostileSkinFilesFailCleanly) {
    using namespace skin_bytes;
    const QByteArray after = entry("after.png", "after");
    const QString cut = QStringLiteral(
        "Failed attempting to read file \"%1\" from skin \"hostile.skin\": the skin ends inside it");
    struct tsCase {
        const char* what;
        QByteArray skin;
        int result;
        QString error;
        tsFolderTree files;  // in SkinTemp before it is removed
    };
    const std::vector<tsCase> cases = {
        {"10 bytes",
         header().left(10),
         -1,
         QStringLiteral("Failed attempting to read header of skin \"hostile.skin\""),
         {}},
        {"bad magic",
         header("SKIn") + after,
         -1,
         QStringLiteral("Failed attempting to parse header of skin \"hostile.skin\""),
         {}},
        {"header only", header(), 0, QString(), {}},
        {"../x", header() + entry("../x.png", "evil") + after, 0, QString(), {{"after.png", "after"}}},
        {"absolute name",
         header() + entry(path("x.png").toUtf8(), "evil") + after,
         0,
         QString(),
         {{"after.png", "after"}}},
        {"truncated entry",
         header() + after + raw_entry("cut.png", 100, "0123456789"),
         -1,
         cut.arg(QStringLiteral("cut.png")),
         {{"after.png", "after"}, {"cut.png", "0123456789"}}},
        {"truncated name",
         header() + after + raw_entry("long-name.png", 0, "").left(8 + 5),
         -1,
         cut.arg(QStringLiteral("long-")),
         {{"after.png", "after"}}},
        // The box that shows the error quotes at most 256 characters of the entry's name.
        {"entry of a name too long for a file",
         header() + entry(QByteArray(60000, 'n'), "0123456789"),
         -1,
         QStringLiteral("Failed attempting to create file \"%1\" in directory \"%2\"")
             .arg(QString(256, 'n') + QStringLiteral("..."), skin_temp()),
         {}},
    };
    const QString skin = path("work/fl_skins/hostile.skin");
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        make_file(skin, c.skin);
        const tsFolderTree before = outside_skin_temp();
        {
            tcSkinFile skin_file(m_context);
            EXPECT_EQ(skin_file.unpack_to_skin_temp(skin), c.result);
            EXPECT_EQ(skin_file.error_text(), c.error);
            EXPECT_EQ(folder_snapshot(skin_temp()), c.files);
            EXPECT_EQ(outside_skin_temp(), before);
        }
        EXPECT_FALSE(QFileInfo::exists(skin_temp()));
        EXPECT_EQ(folder_snapshot(m_root.path()), before);
    }
}

// Unpacking into a folder of the caller (the chooser's road): its own failures, and the folder is the
// caller's to keep.
TEST_F(SkinFileTest, UnpackIntoTheCallersFolder) {
    using namespace skin_bytes;
    const QString skins = path("work/fl_skins");
    make_file(path("work/fl_skins/good.skin"), header() + entry("skin.xml", "<skin/>") + entry("a.png", "a"));
    make_file(path("work/fl_skins/folder-in-the-way.skin"), header() + entry("sub.png", "x"));
    QDir().mkpath(path("work/fl_skins/folder.skin"));
    const tcFifoWatch fifo(path("work/fl_skins/fifo.skin"));
    ASSERT_TRUE(fifo.made());
    // A folder of the skins folder that leads elsewhere is never written through.
    QDir().mkpath(path("work/elsewhere"));
    ASSERT_TRUE(QFile::link(path("work/elsewhere"), path("work/fl_skins/linked")));
    struct tsCase {
        const char* file;
        const char* target;
        int result;
        QString error;
        tsFolderTree files;  // in the target afterwards, besides its sub-folder "sub.png"
    };
    const QString target = QDir(path("work/fl_skins/out")).absolutePath();
    const std::vector<tsCase> cases = {
        {"good.skin", "out", 0, QString(), {{"skin.xml", "<skin/>"}, {"a.png", "a"}}},
        {"good.skin",
         "missing",
         -1,
         QStringLiteral("Failed attempting to create temporary skin directory"),
         {}},
        {"none.skin",
         "out",
         -1,
         QStringLiteral("Failed attempting to open skin \"%1\":\"none.skin\"")
             .arg(QDir(skins).absolutePath()),
         {}},
        {"folder.skin",
         "out",
         -1,
         QStringLiteral("Failed attempting to open skin \"%1\":\"folder.skin\"")
             .arg(QDir(skins).absolutePath()),
         {}},
        {"folder-in-the-way.skin",
         "out",
         -1,
         QStringLiteral("Failed attempting to create file \"sub.png\" in directory \"%1\"").arg(target),
         {}},
        {"fifo.skin",
         "out",
         -1,
         QStringLiteral("Failed attempting to open skin \"%1\":\"fifo.skin\"")
             .arg(QDir(skins).absolutePath()),
         {}},
        {"good.skin",
         "linked",
         -1,
         QStringLiteral("Failed attempting to use skin directory \"%1\": it is a symbolic link")
             .arg(QDir(skins).filePath(QStringLiteral("linked"))),
         {}},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.file);
        QDir(path("work/fl_skins/out")).removeRecursively();
        QDir().mkpath(path("work/fl_skins/out/sub.png"));
        {
            tcSkinFile skin_file(m_context);
            EXPECT_EQ(skin_file.unpack(QDir(skins).filePath(QString::fromLatin1(c.file)),
                                       QDir(skins).filePath(QString::fromLatin1(c.target))),
                      c.result);
            EXPECT_EQ(skin_file.error_text(), c.error);
            EXPECT_TRUE(skin_file.temp_dir().isEmpty());
        }
        tsFolderTree expected = c.files;
        expected[QStringLiteral("sub.png")] = "<dir>";
        EXPECT_EQ(folder_snapshot(path("work/fl_skins/out")), expected);
        EXPECT_FALSE(QFileInfo::exists(path("work/fl_skins/missing")));
    }
    EXPECT_TRUE(folder_snapshot(path("work/elsewhere")).empty());
    EXPECT_FALSE(fifo.opened());
}

// A packed skin is found as the file of its name, else that name with ".skin"; a skin folder by its name;
// a name that would leave the skins folder finds nothing.
TEST_F(SkinFileTest, PackedSkinAndSkinFolderByName) {
    const QString skins = skins_folder(m_context);
    EXPECT_EQ(skins, path("work/fl_skins"));
    QDir().mkpath(path("work/fl_skins/default"));
    make_file(path("work/fl_skins/default.skin"), "packed");
    make_file(path("work/fl_skins/Night"), "packed without extension");
    make_file(path("work/fl_skins/Night.skin"), "also packed");
    make_file(path("work/fl_skins/B.SKIN"), "capitals");
    make_file(path("work/fl_skins/x.skin.skin"), "twice");
    make_file(path("work/outside.skin"), "outside");
    struct tsCase {
        const char* name;
        const char* packed;  // relative to the skins folder; empty: none
        const char* folder;
    };
    const tsCase cases[] = {
        {"default", "default.skin", "default"},
        {"default.skin", "default.skin", ""},
        {"Night", "Night", ""},
        {"B.SKIN", "B.SKIN", ""},
        {"B", "", ""},
        {"x.skin", "x.skin.skin", ""},
        {"x.skin.skin", "x.skin.skin", ""},
        {"missing", "", ""},
        {"", "", ""},
        {"..", "", ""},
        {"../outside", "", ""},
        {"../fl_skins/default", "", ""},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString packed = QString::fromLatin1(c.packed);
        const QString folder = QString::fromLatin1(c.folder);
        EXPECT_EQ(packed_skin_file(skins, name), packed.isEmpty() ? QString() : QDir(skins).filePath(packed));
        EXPECT_EQ(skin_folder_path(skins, name), folder.isEmpty() ? QString() : QDir(skins).filePath(folder));
    }
}

// Our packing tool packs a skin folder, with the shared image folder two levels up when there is one, into
// a skin file that our unpacker reads back whole; the tool's report lands in the working folder.
TEST_F(SkinFileTest, PacksThroughTheRealPackingTool) {
    make_file(path("work/fl_skins/studio/skin.xml"), "<skin/>\n");
    make_file(path("work/fl_skins/studio/knob.png"), "knob from the skin");
    make_file(path("work/fl_skins/studio/notes.txt"), "not packed");
    const QString skin = path("work/fl_skins/studio.skin");
    const QString results = path("work/vellomat_results.txt");
    ASSERT_TRUE(packing_tool_present(m_context));

    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "with skin_images" : "without skin_images");
        tsFolderTree expected = {{"skin.xml", "<skin/>\n"}, {"knob.png", "knob from the skin"}};
        if (shared) {
            make_file(path("work/skin_images/lamp.png"), "shared lamp");
            expected[QStringLiteral("lamp.png")] = "shared lamp";
        }
        make_file(results, "an earlier report");

        tcSkinFile skin_file(m_context);
        ASSERT_EQ(skin_file.pack(skin, path("work/fl_skins/studio")), 0) << file_bytes(results).constData();
        EXPECT_EQ(file_bytes(results), "WARNING: Packing all images, not just those being used.\n");

        QDir(path("work/check")).removeRecursively();
        QDir().mkpath(path("work/check"));
        ASSERT_EQ(skin_file.unpack(skin, path("work/check")), 0) << skin_file.error_text().toStdString();
        EXPECT_EQ(folder_snapshot(path("work/check")), expected);
    }
}

// The tool is the one beside our executable, started with an argument list and no shell; only a normal
// exit with code 0 is a success, and a tool that takes too long is killed and reaped.
TEST_F(SkinFileTest, PackingToolFailuresAndArguments) {
    // The folder name would do harm if a shell ever read it.
    const QString folder = path("work/fl_skins/my skin;$(touch pwned)");
    make_file(QDir(folder).filePath(QStringLiteral("skin.xml")), "<skin/>");
    const QString skin = folder + QStringLiteral(".skin");
    const QString results = path("work/vellomat_results.txt");
    const QString pid_file = path("tool.pid");

    struct tsCase {
        const char* what;
        QByteArray script;  // empty: no tool at all
        int result;
        int finish_limit_ms;
    };
    const std::vector<tsCase> cases = {
        {"no tool", QByteArray(), -1, SKIN_PACK_FINISH_LIMIT_MS},
        {"exit code 3", "exit 3\n", -1, SKIN_PACK_FINISH_LIMIT_MS},
        {"killed by a signal", "kill -KILL $$\n", -1, SKIN_PACK_FINISH_LIMIT_MS},
        {"too slow", "echo $$ > \"" + pid_file.toUtf8() + "\"\nexec sleep 60\n", -1, 500},
        {"arguments", "for a in \"$@\"; do echo \"$a\"; done\n", 0, SKIN_PACK_FINISH_LIMIT_MS},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(results);
        QFile::remove(path("prog/Vellomat"));
        if (c.script.isEmpty()) {
            m_context.program_dir = path("prog");
            QDir().mkpath(path("prog"));
        } else {
            use_stand_in_tool(c.script);
        }
        m_context.finish_limit_ms = c.finish_limit_ms;
        EXPECT_EQ(packing_tool_present(m_context), !c.script.isEmpty());
        tcSkinFile skin_file(m_context);
        EXPECT_EQ(skin_file.pack(skin, folder), c.result);
        EXPECT_TRUE(skin_file.error_text().isEmpty());
        EXPECT_EQ(QFileInfo::exists(results), !c.script.isEmpty());
    }
    EXPECT_EQ(file_bytes(results), "-p\n-d\n" + QDir(folder).absolutePath().toUtf8() + "\n-f\n" +
                                       QFileInfo(skin).absoluteFilePath().toUtf8() + "\n");
    EXPECT_FALSE(QFileInfo::exists(path("work/pwned")));
    EXPECT_FALSE(QFileInfo::exists(path("work/fl_skins/pwned")));

    // The slow tool is gone, reaped: no process of its number is left, not even a zombie.
    const QByteArray pid = file_bytes(pid_file).trimmed();
    ASSERT_GT(pid.toInt(), 1) << pid.constData();
    errno = 0;
    EXPECT_EQ(::kill(pid.toInt(), 0), -1);
    EXPECT_EQ(errno, ESRCH);
}
