// The one refusal of an action that needs the processor: how the link stands chooses its words, and what was
// read counts only on line (a link not on line is not the one it was read on).
#include <gtest/gtest.h>

#include "tests/support/read_states.h"
#include "tests/support/ui_fakes.h"
#include "ui/link_refusal.h"
#include "ui/online_notice.h"
#include "ui/unread_notice.h"

namespace {

struct tsRefusalCase {
    const char* name;
    bool online;
    bool login_unanswered;
    bool everything_read;
    const char* expected;  // null: the action goes on, no box
};

void PrintTo(const tsRefusalCase& c, std::ostream* os) { *os << c.name; }

const char* const NOT_READ_VALUES =
    "The KR770HD has not reported its live preset's settings on this connection yet.\nTry again in a moment; "
    "if it still has not, go off line and on line again.";

class LinkRefusalTest : public ::testing::TestWithParam<tsRefusalCase> {};

TEST_P(LinkRefusalTest, TheLinksStandingChoosesTheWords) {
    const tsRefusalCase& c = GetParam();
    tcReadState nothing;
    tcEverythingRead everything;
    const tsLinkView link = link_view([&] { return c.online; }, [&] { return c.login_unanswered; },
                                      c.everything_read ? &everything : &nothing);
    tcRecordingBoxes boxes;
    EXPECT_EQ(link_read_or_tell(link, {READ_LIVE_VALUES}, &boxes, nullptr, QStringLiteral("Road")),
              c.expected == nullptr);
    if (!c.expected) {
        EXPECT_TRUE(boxes.boxes.empty());
        return;
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Road"));
    EXPECT_EQ(boxes.boxes[0].text.toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Standings, LinkRefusalTest,
    ::testing::Values(
        tsRefusalCase{"OffLine", false, false, false, ONLINE_REQUIRED_TEXT},
        tsRefusalCase{"OffLineWithAnEarlierLinksReading", false, false, true, ONLINE_REQUIRED_TEXT},
        tsRefusalCase{"LoginUnanswered", false, true, false, LOGIN_UNANSWERED_TEXT},
        tsRefusalCase{"LoginUnansweredWithAnEarlierLinksReading", false, true, true, LOGIN_UNANSWERED_TEXT},
        tsRefusalCase{"OnLineNotRead", true, false, false, NOT_READ_VALUES},
        tsRefusalCase{"OnLineRead", true, false, true, nullptr}),
    [](const ::testing::TestParamInfo<tsRefusalCase>& info) { return std::string(info.param.name); });

// A question left empty answers false; on line, a message that could not go says that the link went.
TEST(LinkRefusal, EmptyQuestionsAreOffLineAndAFailedSendOnLineSaysTheLinkWent) {
    EXPECT_EQ(link_view(nullptr, nullptr).standing, LINK_STANDS_OFF_LINE);
    const tsLinkView on_line = link_view([] { return true; }, [] { return true; });
    EXPECT_EQ(on_line.standing, LINK_STANDS_ON_LINE);
    tcRecordingBoxes boxes;
    EXPECT_TRUE(link_online_or_tell(on_line, &boxes, nullptr, QStringLiteral("Road")));
    EXPECT_TRUE(boxes.boxes.empty());
    tell_not_sent(on_line, &boxes, nullptr, QStringLiteral("Road"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(ONLINE_REQUIRED_TEXT));
}

}  // namespace
