// The default skin as the build writes it: its description and images in fl_skins/default, and the packed
// form fl_skins/default.skin.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "tests/support/test_files.h"
#include "tests/tools/skin_checks.h"
#include "tests/tools/skin_description_reader.h"
#include "tools/packer/skin_format.h"

namespace {

const QString SKIN_DIR = QStringLiteral(KR_DEFAULT_SKIN_DIR);
const QString SKIN_FILE = QStringLiteral(KR_DEFAULT_SKIN_FILE);

const tsDescriptionRead& default_skin() {
    static const tsDescriptionRead read = read_skin_description(SKIN_DIR);
    return read;
}

// One test per check, so a failure names what is wrong and lists every fault it found.
void expect_none(const QStringList& faults) {
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST(DefaultSkin, DescriptionIsWellFormedAndUsesOnlyWhatTheGrammarReads) {
    QFile file(QDir(SKIN_DIR).filePath(QStringLiteral("skin.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " on line " << xml.lineNumber();
    // Elements in the wrong place, unknown attributes and undefined colours, fonts or images would all be
    // ignored by the program without a word.
    expect_none(default_skin().faults);
    EXPECT_TRUE(default_skin().images_first) << "an image is defined inside or after a container";
}

TEST(DefaultSkin, EveryNameThePagesBindIsThereOnceWithItsKind) {
    expect_none(check_page_names(default_skin().facts));
}

TEST(DefaultSkin, ControlsAreTopLevelSoPagesFindThemByTheirPlainNames) {
    for (const tsPageName& row : page_names()) {
        if (row.kind == EXPECT_CONTAINER || row.kind == EXPECT_REGION || row.kind == KIND_RADIOITEM) continue;
        EXPECT_EQ(default_skin().facts.named(row.name).size(), 1u) << row.name.toStdString();
    }
}

TEST(DefaultSkin, EveryControlDrawsWithTheSectionsItsKindReads) {
    expect_none(check_control_images(default_skin().facts));
}

TEST(DefaultSkin, BackgroundIsOne800By240Image) { expect_none(check_background(default_skin().facts)); }

TEST(DefaultSkin, EveryImageFileExistsAndCutsEvenly) {
    const tsSkinFacts& skin = default_skin().facts;
    ASSERT_FALSE(skin.images.empty());
    expect_none(check_image_files(skin));
    for (const auto& [name, image] : skin.images) {
        EXPECT_EQ(QFileInfo(image.path).absolutePath(), QFileInfo(SKIN_DIR).absoluteFilePath())
            << name.toStdString() << " is not in the skin's own folder";
    }
}

TEST(DefaultSkin, EveryControlLiesInsideThePanel) {
    expect_none(check_controls_inside_panel(default_skin().facts));
}

TEST(DefaultSkin, NoTwoControlsOfAPageOverlap) { expect_none(check_no_overlap(default_skin().facts)); }

// The checks themselves: a skin record with the faults they are there to find.
TEST(DefaultSkinChecks, FindOverlapsMissingNamesWrongKindsAndBadStrips) {
    tsSkinFacts skin = default_skin().facts;
    ASSERT_FALSE(skin.objects.empty());
    auto object = [&skin](const char* name) -> tsObjectFacts& {
        for (tsObjectFacts& o : skin.objects) {
            if (o.full_name == QLatin1String(name)) return o;
        }
        static tsObjectFacts none;
        ADD_FAILURE() << name;
        return none;
    };
    // The headphone knob of the Main page moved onto the Input page's first gain display.
    object("HDPN_KNOB").rect = object("INPUT_ANA_GAIN_DSPY").rect;
    EXPECT_TRUE(check_no_overlap(skin).join(QLatin1Char('\n')).contains(QLatin1String("HDPN_KNOB overlaps")));
    // A button pushed off the right edge.
    object("TIME_SET").rect.moveLeft(790);
    EXPECT_FALSE(check_controls_inside_panel(skin).isEmpty());
    // A display where the page wants a knob; a name that vanished.
    object("FMP_PILOT_KNOB").kind = KIND_DISPLAY;
    object("SYS_ABOUT").full_name = QStringLiteral("SYS_ABOUT_");
    const QString names = check_page_names(skin).join(QLatin1Char('\n'));
    EXPECT_TRUE(names.contains(QLatin1String("FMP_PILOT_KNOB is of kind 9"))) << names.toStdString();
    EXPECT_TRUE(names.contains(QLatin1String("SYS_ABOUT found 0 times"))) << names.toStdString();
    // A lamp strip with a fourth section; a strip that does not cut evenly.
    const QString lamp = object("STATUS_TEMP").image;
    skin.images[lamp].sections = 4;
    skin.images[QStringLiteral("BKGRND")].sections = 7;
    EXPECT_FALSE(check_control_images(skin).isEmpty());
    EXPECT_FALSE(check_image_files(skin).isEmpty());
    EXPECT_FALSE(check_background(skin).isEmpty());
}

TEST(DefaultSkinReader, NamesRadioItemsInsideTheirGroupsAnonymousContainer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    put_file(
        dir.filePath(QStringLiteral("skin.xml")),
        "<skin><container id=\"C\"><label id=\"L\"/></container>"
        "<radiogroup id=\"G\"><position x=\"10\" y=\"20\" w=\"50\" h=\"40\"/><item id=\"I\" x=\"5\" y=\"6\"/>"
        "</radiogroup><frame/><knob><bitmap kimage=\"NOPE\"/><textt/></knob></skin>");
    const tsDescriptionRead read = read_skin_description(dir.path());
    // The label takes anonymous_1 for its own container; the group's container is anonymous_2.
    ASSERT_EQ(read.facts.resolve(QStringLiteral("I")).size(), 1u);
    EXPECT_EQ(read.facts.resolve(QStringLiteral("I")).front()->full_name, QStringLiteral("anonymous_2::I"));
    EXPECT_EQ(read.facts.resolve(QStringLiteral("I")).front()->rect.topLeft(), QPoint(15, 26));
    EXPECT_EQ(read.facts.named(QStringLiteral("C::L")).size(), 1u);
    // An unnamed frame is anonymous_3 and opens anonymous_4; the unnamed knob is anonymous_5.
    EXPECT_EQ(read.facts.named(QStringLiteral("anonymous_3")).size(), 1u);
    EXPECT_EQ(read.facts.named(QStringLiteral("anonymous_5")).size(), 1u);
    const QString faults = read.faults.join(QLatin1Char('\n'));
    EXPECT_TRUE(faults.contains(QLatin1String("image NOPE is not defined"))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(QLatin1String("<textt> is not allowed in <knob>"))) << faults.toStdString();
}

TEST(DefaultSkin, PackedFormHoldsExactlyTheFolderFiles) {
    QFile packed(SKIN_FILE);
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    tcSkinReader reader(packed);
    ASSERT_EQ(reader.read_header(), teSkinHeader::ok);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QStringList entries;
    for (;;) {
        const teSkinEntry entry = reader.read_entry(out.path());
        if (entry == teSkinEntry::end) break;
        ASSERT_EQ(entry, teSkinEntry::written) << reader.entry_name().toStdString();
        entries << reader.entry_name();
    }
    entries.sort();
    QStringList files = QDir(SKIN_DIR).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(entries, files);
    for (const QString& name : files) {
        EXPECT_EQ(file_bytes(QDir(out.path()).filePath(name)), file_bytes(QDir(SKIN_DIR).filePath(name)))
            << name.toStdString();
    }
}

TEST(DefaultSkin, GeneratorDrawsTheSameSkinOnEveryRun) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generator;
    generator.start(QStringLiteral(KR_SKINGEN_PATH), {out.path()});
    // A cap for a hung child, not a wait: a run takes well under a second.
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    const QStringList files = QDir(SKIN_DIR).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), files);
    for (const QString& name : files) {
        EXPECT_EQ(file_bytes(QDir(out.path()).filePath(name)), file_bytes(QDir(SKIN_DIR).filePath(name)))
            << name.toStdString();
    }
}
