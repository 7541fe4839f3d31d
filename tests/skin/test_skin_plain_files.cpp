// A skin load opens only plain files: a description, entity file or picture that is a FIFO (or a link to
// one) is never opened, so the load cannot wait for a writer; it counts as missing, and the load goes on as
// it does without that file.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "skin/gui_image.h"
#include "skin_fixtures.h"
#include "tests/support/fifo_watch.h"

namespace {

using Names = std::vector<std::string>;

Names names_of(const tcBench& bench) {
    Names out;
    for (tcGuiObject* o : bench.objects()) out.push_back(o->name().text());
    return out;
}

}  // namespace

TEST(SkinPlainFiles, DescriptionThatIsNoPlainFileFailsTheLoad) {
    for (const char* form : {"a FIFO", "a link to a FIFO"}) {
        SCOPED_TRACE(form);
        tcSkinFolder skin;
        const bool linked = std::string(form) == "a link to a FIFO";
        const tcFifoWatch fifo(skin.file(linked ? "elsewhere.xml" : "skin.xml"));
        ASSERT_TRUE(fifo.made());
        if (linked) {
            ASSERT_TRUE(QFile::link(skin.file("elsewhere.xml"), skin.file("skin.xml")));
        }
        tcRecordingBench bench(skin.folder());
        EXPECT_EQ(bench.load_skin(), -1);
        EXPECT_EQ(bench.reports, (Names{"Opening skin file", "ERROR: Loading the skin file"}));
        EXPECT_TRUE(bench.objects().empty());
        EXPECT_FALSE(fifo.opened());
    }
}

TEST(SkinPlainFiles, EntitiesAndPicturesThatAreNoPlainFilesCountAsMissing) {
    tcSkinFolder skin;
    const tcFifoWatch entity(skin.file("part.xml"));
    const tcFifoWatch picture(skin.file("knob.png"));
    ASSERT_TRUE(entity.made());
    ASSERT_TRUE(picture.made());
    ASSERT_TRUE(QFile::link(skin.file("knob.png"), skin.file("linked.png")));
    skin.write_skin(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [<!ENTITY part SYSTEM \"part.xml\">]>\n"
        "<skin><label id=\"before\"/>&part;<image id=\"knob\" file=\"knob.png\"/>"
        "<image id=\"linked\" file=\"linked.png\"/><label id=\"after\"/></skin>\n");
    tcRecordingBench bench(skin.folder());
    EXPECT_EQ(bench.load_skin(), 0);
    EXPECT_EQ(names_of(bench), (Names{"before", "knob", "linked", "after"}));
    for (const char* id : {"knob", "linked"}) {
        auto* image = static_cast<tcGuiImage*>(bench.find_object(id));
        ASSERT_TRUE(image) << id;
        EXPECT_FALSE(image->loaded()) << id;
        EXPECT_EQ(image->width(), IMAGE_MISSING_SIDE) << id;
    }
    EXPECT_FALSE(entity.opened());
    EXPECT_FALSE(picture.opened());
}
