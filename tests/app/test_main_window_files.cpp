// The program and the files of its data folder, end to end: configuration and device files that cannot be
// read whole are copied aside and named to the user once; a data folder that cannot be written is named at
// start-up and the packed default skin gives way to its folder form; writes that fail later are told once per
// kind of file and every one of them is logged.
#include <QApplication>

#include "core/model/live_settings.h"
#include "presets/qsave_ab.h"
#include "tests/app/main_window_fixture.h"
#include "tests/platform/write_failure.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/hostile_ini.h"

using namespace main_window_test;

namespace {

const char* const DAMAGED_TITLE = "Damaged files";
const char* const DATA_FOLDER_TITLE = "Data folder";
const char* const WRITE_ERROR_TITLE = "Write error";

}  // namespace

class MainWindowFilesTest : public MainWindowTest {
  protected:
    std::vector<tcRecordingBoxes::tsBox> boxes_titled(const char* title) const {
        std::vector<tcRecordingBoxes::tsBox> out;
        for (const auto& b : boxes.boxes)
            if (b.title == QString::fromLatin1(title)) out.push_back(b);
        return out;
    }
    // A configuration and a device file as the program writes them: the device Studio selected.
    void seed_good_files() {
        seed_device("Studio", "10.0.0.7");
        ASSERT_TRUE(tcDeviceList(data_path("maps")).at(0)->set_login_crc(0x1234));
        seed_main_ini([](tcIniFile& ini) {
            ini.write_string("DEVICE", "name", "Studio");
            ini.write_int("OPTIONS", "TIME24HOUR", 1);
            ini.write_string("SKIN", "name", "default");
        });
        tcIniFile analysis(data_path("kr770xmavo_analysis_cfg.ini"), tcIniFile::KIND_XML);
        analysis.write_int("FFT", "bands", 31);
        ASSERT_TRUE(analysis.flush());
    }
    QString skin_log() const { return QString::fromLatin1(file_bytes(working_path("skin.log"))); }
};

// A file cut short or replaced by garbage is copied to "<name>.damaged" (an older copy is replaced) before
// anything can write over it, the user is told once which file and where the copy is, and the program goes
// on with what it read: a configuration cut after its device section still selects the device. At the next
// close the file is written whole, so the next start says nothing. Good files are never named.
TEST_F(MainWindowFilesTest, DamagedConfigurationAndDeviceFilesAreKeptAsideAndNamedOnce) {
    struct tsCase {
        const char* what;
        const char* file;  // in the data folder
        bool cut;          // else garbage
        const char* device_text;
    };
    const tsCase cases[] = {
        {"cut configuration", "kr770xmavo.ini", true, "Studio"},
        {"garbage configuration", "kr770xmavo.ini", false, "????????"},
        {"garbage analysis settings", "kr770xmavo_analysis_cfg.ini", false, "Studio"},
        {"cut device file", "maps/Studio.cfg", true, "Studio"},
        {"garbage device file", "maps/Studio.cfg", false, "Studio"},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(data_path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(data_path()));
        seed_good_files();
        const QString path = data_path(c.file);
        const QString copy = path + QStringLiteral(".damaged");
        put_file(copy, "an older copy");
        const QByteArray good = file_bytes(path);
        // Cut inside the section after the first: the first is read whole.
        const QByteArray damaged = c.cut ? good.left(good.indexOf("/>") + 12)
                                         : QByteArray("\x1f\x8b\x08\x00 not xml at all \xff\xfe");
        put_file(path, damaged);

        boxes.boxes.clear();
        start_program();
        ASSERT_TRUE(pump_until([&] { return !boxes_titled(DAMAGED_TITLE).empty(); }));
        settle();
        const auto told = boxes_titled(DAMAGED_TITLE);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(told[0].text.contains(path)) << told[0].text.toStdString();
        EXPECT_TRUE(told[0].text.contains(copy)) << told[0].text.toStdString();
        EXPECT_EQ(boxes.boxes.size(), 1u) << "nothing else is said";
        EXPECT_EQ(file_bytes(copy), damaged);
        EXPECT_EQ(main()->device_text(), QString::fromLatin1(c.device_text));
        ASSERT_NE(bench(), nullptr);
        EXPECT_TRUE(bench()->has_pages());

        program.reset();
        boxes.boxes.clear();
        start_program();
        settle();
        EXPECT_TRUE(boxes.boxes.empty()) << "written whole at the close";
        EXPECT_EQ(file_bytes(copy), damaged);
        program.reset();
    }
}

// Files that are no configuration however they came there: one whose DTD would hand the reader millions of
// attributes is refused like a damaged one, and kept aside; one of 2 GB (a few kilobytes on disk) is refused
// unread, and not copied, as it is too large to keep. Either way the user is told which file and what became
// of it, and the program goes on.
TEST_F(MainWindowFilesTest, HostileConfigurationAndDeviceFilesAreRefusedAtTheCostOfTheirSize) {
    struct tsCase {
        const char* what;
        const char* file;    // in the data folder
        qint64 sparse_size;  // else the DTD
        const char* told;
    };
    const tsCase cases[] = {
        {"configuration with a DTD", "kr770xmavo.ini", 0, "A copy is kept as "},
        {"device file with a DTD", "maps/Studio.cfg", 0, "A copy is kept as "},
        {"configuration of 2 GB", "kr770xmavo.ini", 2LL * 1024 * 1024 * 1024,
         "No copy could be kept: the file is too large to keep"},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(data_path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(data_path()));
        seed_good_files();
        const QString path = data_path(c.file);
        const QString copy = path + QStringLiteral(".damaged");
        const QByteArray dtd = hostile_ini::dtd_default_attributes(1000, 12000);
        put_file(path, c.sparse_size ? QByteArray("<INI>") : dtd);
        if (c.sparse_size) {
            ASSERT_TRUE(QFile::resize(path, c.sparse_size));
        }

        boxes.boxes.clear();
        start_program();
        ASSERT_TRUE(pump_until([&] { return !boxes_titled(DAMAGED_TITLE).empty(); }));
        settle();
        const auto told = boxes_titled(DAMAGED_TITLE);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.contains(path)) << told[0].text.toStdString();
        EXPECT_TRUE(told[0].text.contains(QLatin1String(c.told))) << told[0].text.toStdString();
        EXPECT_EQ(file_bytes(copy), c.sparse_size ? QByteArray("<missing>") : dtd);
        ASSERT_NE(bench(), nullptr);
        EXPECT_TRUE(bench()->has_pages());
        program.reset();
    }
}

// The optional style sheet of the working folder is read only when it is a plain file of a sane size: a
// FIFO of that name (which would hold the start-up until somebody wrote to it), a folder or a file larger
// than any style sheet is passed over as if it were missing, and the program starts all the same. A sheet
// is at most 64 KiB of at most 1,024 rules, selectors and declarations: the toolkit matches every rule
// against every widget it polishes, and 1 MB of "*{}" held the start-up for minutes.
TEST_F(MainWindowFilesTest, TheStyleSheetIsReadOnlyFromAPlainFileOfASaneSize) {
    const QByteArray sheet = "QWidget { color: #102030; }";
    const QByteArray largest = sheet + "/*" + QByteArray(64 * 1024 - sheet.size() - 4, 'x') + "*/";
    const QString path = working_path("gl_kr770hd.qss");
    struct tsCase {
        const char* what;
        QByteArray written;
        QByteArray taken;
    };
    const tsCase cases[] = {
        {"plain file", sheet, sheet},
        {"FIFO", "", ""},
        {"folder", "", ""},
        {"sparse file of 2 GB", sheet, ""},
        {"64 KiB", largest, largest},
        {"a byte more", largest + " ", ""},
        {"1,024 rules", QByteArray("*{}").repeated(1024), QByteArray("*{}").repeated(1024)},
        {"1,025 rules", QByteArray("*{}").repeated(1025), ""},
        {"1,024 selectors and declarations",
         QByteArray("QLabel,").repeated(511) + "QLabel{" + QByteArray("color:red;").repeated(512) + "}",
         QByteArray("QLabel,").repeated(511) + "QLabel{" + QByteArray("color:red;").repeated(512) + "}"},
        {"1,025 selectors and declarations",
         QByteArray("QLabel,").repeated(512) + "QLabel{" + QByteArray("color:red;").repeated(512) + "}", ""}};
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QDir(path).removeRecursively();
        qApp->setStyleSheet(QString());
        std::unique_ptr<tcFifoWatch> fifo;
        if (c.what == std::string("FIFO")) {
            fifo = std::make_unique<tcFifoWatch>(path);
            ASSERT_TRUE(fifo->made());
        } else if (c.what == std::string("folder")) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            put_file(path, c.written);
            if (c.what == std::string("sparse file of 2 GB")) {
                ASSERT_TRUE(QFile::resize(path, 2LL * 1024 * 1024 * 1024));
            }
        }
        start_program();
        settle();
        ASSERT_NE(bench(), nullptr);
        EXPECT_TRUE(bench()->has_pages());
        EXPECT_EQ(qApp->styleSheet(), QString::fromLatin1(c.taken));
        EXPECT_FALSE(fifo && fifo->opened());
        program.reset();
        fifo.reset();
    }
    QFile::remove(path);
    QDir(path).removeRecursively();
    qApp->setStyleSheet(QString());
}

// The quick-save memories are read at start-up from the presets folder only when their files are plain files
// of a preset file's size: a FIFO of that name (which would hold the start-up until somebody wrote to it), a
// folder or a 2 GB file leaves the memory holding nothing saved, and the program starts all the same.
TEST_F(MainWindowFilesTest, QuickSaveMemoriesAreReadOnlyFromPlainFilesOfAPresetsSize) {
    const QString presets = data_path("presets");
    const QString path = QDir(presets).filePath(QString::fromLatin1(QSAVE_FILE_A));
    enum class teAt { preset, fifo, folder, sparse };
    struct tsCase {
        const char* what;
        teAt at;
        bool saved;
    };
    const tsCase cases[] = {{"preset file", teAt::preset, true},
                            {"FIFO", teAt::fifo, false},
                            {"folder", teAt::folder, false},
                            {"sparse file of 2 GB", teAt::sparse, false}};
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(presets).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(presets));
        std::unique_ptr<tcFifoWatch> fifo;
        if (c.at == teAt::fifo) {
            fifo = std::make_unique<tcFifoWatch>(path);
            ASSERT_TRUE(fifo->made());
        } else if (c.at == teAt::folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            SETTINGS values;
            values.init();
            ASSERT_EQ(tcQSaveAB(presets).save_to_slot(0, &values), 0);
            if (c.at == teAt::sparse) {
                ASSERT_TRUE(QFile::resize(path, 2LL * 1024 * 1024 * 1024));
            }
        }
        start_program();
        settle();
        ASSERT_NE(bench(), nullptr);
        EXPECT_TRUE(bench()->has_pages());
        EXPECT_EQ(main()->objects().qsave_ab->holds_saved(0), c.saved);
        EXPECT_FALSE(main()->objects().qsave_ab->holds_saved(1));
        EXPECT_FALSE(fifo && fifo->opened());
        program.reset();
        fifo.reset();
    }
}

// A data folder that takes no file (a full disk here, whoever runs the test): the user is told once at
// start-up that settings will not be kept; the packed default skin, which cannot be unpacked, gives way to
// the default skin's folder form, so the front panel is whole; the failed write-back at the close adds no
// second box.
TEST_F(MainWindowFilesTest, FullDataFolderIsNamedOnceAndTheSkinComesFromItsFolder) {
    {
        tcFullDiskScope full;
        start_program();
        ASSERT_TRUE(pump_until([&] { return !boxes.boxes.empty(); }));
        settle();
        ASSERT_NE(bench(), nullptr);
        EXPECT_TRUE(bench()->has_pages());
        EXPECT_EQ(main()->skin_name(), QStringLiteral("default"));
        EXPECT_TRUE(main()->skin_packed());
        program.reset();
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QString::fromLatin1(DATA_FOLDER_TITLE));
    EXPECT_TRUE(boxes.boxes[0].text.contains(data_path())) << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("Settings will not be kept")))
        << boxes.boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data_path("kr770xmavo.ini")));
}

// The same with a data folder its owner may not write (permissions stop everyone but root).
TEST_F(MainWindowFilesTest, ReadOnlyDataFolderIsNamedOnceAndTheSkinComesFromItsFolder) {
    if (!tcReadOnlyFolderScope::can_protect())
        GTEST_SKIP() << "running as root: folder permissions do not stop root";
    {
        tcReadOnlyFolderScope read_only(data_path());
        start_program();
        ASSERT_TRUE(pump_until([&] { return !boxes.boxes.empty(); }));
        settle();
        ASSERT_NE(bench(), nullptr);
        EXPECT_TRUE(bench()->has_pages());
        program.reset();
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QString::fromLatin1(DATA_FOLDER_TITLE));
    EXPECT_TRUE(boxes.boxes[0].text.contains(data_path())) << boxes.boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data_path("kr770xmavo.ini")));
    EXPECT_TRUE(skin_log().contains(QStringLiteral("fl_skins/default/skin.xml - SUCCESS")))
        << skin_log().toStdString();
}

// Writes that fail while the program runs (each file here stands where a folder took its place) are told
// once for each kind of file, naming the first file that failed, and each failure is in the skin log; the
// configuration's failed write-back at the close is logged too and adds no box.
TEST_F(MainWindowFilesTest, LaterWriteFailuresAreToldOncePerKindAndAllLogged) {
    seed_good_files();
    start_program();
    settle();
    ASSERT_TRUE(boxes.boxes.empty());
    tcProgramObjects& o = main()->objects();
    ASSERT_NE(o.device_list->current(), nullptr);
    const QString qsave = QDir(data_path("presets")).filePath(QString::fromLatin1(QSAVE_FILE_A));
    const QString qsave_b = QDir(data_path("presets")).filePath(QString::fromLatin1(QSAVE_FILE_B));
    for (const QString& path : {data_path("kr770xmavo.ini"), data_path("maps/Studio.cfg"), qsave, qsave_b}) {
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(path));
    }

    // Two of each: the on-line switch saves the configuration, the login password the device file, and
    // switching the quick-save pair the preset it leaves.
    for (int round = 0; round < 2; ++round) {
        main()->set_online(false);
        EXPECT_FALSE(o.device_list->current()->set_login_crc(0x5678 + round));
        EXPECT_NE(o.qsave_ab->select_slot(round == 0 ? 1 : 0, o.live_settings.get()), 0);
    }
    settle();
    struct tsKind {
        const char* starts;
        QString path;
        const char* logged;
    };
    const tsKind kinds[] = {
        {"A configuration file", data_path("kr770xmavo.ini"), "Error writing configuration file"},
        {"A device file", data_path("maps/Studio.cfg"), "Error writing device file"},
        {"A preset file", qsave, "Error writing preset file"},
    };
    const auto told = boxes_titled(WRITE_ERROR_TITLE);
    EXPECT_EQ(told.size(), 3u);
    EXPECT_EQ(boxes.boxes.size(), told.size());
    for (const tsKind& k : kinds) {
        SCOPED_TRACE(k.starts);
        int boxes_of_kind = 0;
        for (const auto& b : told) {
            if (!b.text.startsWith(QString::fromLatin1(k.starts))) continue;
            ++boxes_of_kind;
            EXPECT_TRUE(b.text.contains(k.path)) << b.text.toStdString();
        }
        EXPECT_EQ(boxes_of_kind, 1);
        EXPECT_GE(skin_log().count(QString::fromLatin1(k.logged)), 2) << skin_log().toStdString();
    }

    const qsizetype before_close = skin_log().count(QStringLiteral("Error writing configuration file"));
    program.reset();
    EXPECT_EQ(boxes.boxes.size(), 3u);
    EXPECT_GT(skin_log().count(QStringLiteral("Error writing configuration file")), before_close)
        << skin_log().toStdString();
}

// A change that would make a file larger than its reader takes is not made: the user is told it was not
// made (not that it is kept while the program runs), once, and the file and the store read as before.
TEST_F(MainWindowFilesTest, AChangeThatWouldPassTheFilesBoundIsToldAsNotMade) {
    seed_good_files();
    start_program();
    settle();
    ASSERT_TRUE(boxes.boxes.empty());
    tcIniFile& ini = *main()->objects().main_ini;
    const QByteArray huge(tcIniFile::MAX_XML_FILE_BYTES, 'x');
    for (int round = 0; round < 2; ++round) EXPECT_FALSE(ini.write_string("SKIN", "note", huge.constData()));
    settle();
    const auto told = boxes_titled(WRITE_ERROR_TITLE);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.startsWith(QStringLiteral("A change to a configuration file was not made")))
        << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.contains(data_path("kr770xmavo.ini")));
    EXPECT_FALSE(told[0].text.contains(QStringLiteral("kept while")));
    EXPECT_TRUE(ini.read_qstring("SKIN", "note", QStringLiteral("none")) == QStringLiteral("none"));
    program.reset();
    const tcIniFile again(data_path("kr770xmavo.ini"), tcIniFile::KIND_XML);
    EXPECT_FALSE(again.damaged());
    EXPECT_EQ(again.read_qstring("SKIN", "name", QString()), QStringLiteral("default"));
    EXPECT_EQ(again.read_qstring("SKIN", "note", QStringLiteral("none")), QStringLiteral("none"));
}
