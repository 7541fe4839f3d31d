// List boxes: rows drawn with their selection and pointer colours, the row under the pointer, single and
// multiple selection by single or double click, and a row font without a line step.
#include <gtest/gtest.h>

#include "kind_fixtures.h"
#include "skin/gui_listbox.h"

namespace {

constexpr QRgb LIST = 0xFF000000u, SELECT = 0xFF0000FFu, HILITE = 0xFF00FF00u;

class Listbox : public KindTest {
  protected:
    // Rows 10 px high (the item font's line step), four of them in 40 px, at (10, 20).
    tcGuiListbox* list(const char* mode, int items = 6) {
        load(QByteArray(R"(<font id="ROWS" size="12" space="10"/>
               <listbox id="L"><position x="10" y="20" w="60" h="40"/><item font="ROWS"/>
                 <color bg_list="000000" bg_select="0000FF" bg_hilite="00FF00"/>)") +
             mode + "</listbox>");
        auto* l = object<tcGuiListbox>("L");
        std::vector<tcString> texts;
        for (int i = 0; i < items; ++i) texts.push_back(tcString(QByteArray::number(i).constData()));
        l->set_items(texts);
        l->set_selection_callback(tcCallbackLog::value);
        l->set_multi_callback(tcCallbackLog::row_flag);
        return l;
    }
    // The fill of each of the four row places, read at their right end (clear of the text).
    std::vector<QRgb> row_fills() {
        const QImage out = render();
        std::vector<QRgb> fills;
        for (int r = 0; r < 5; ++r) fills.push_back(out.pixel(68, 25 + 10 * r));
        return fills;
    }
    void click(int x, int y) {
        bench->press_left(x, y);
        bench->release_left(x, y);
    }
};

}  // namespace

TEST_F(Listbox, DrawsTheRowsThatFitAndMarksSelectionAndPointer) {
    tcGuiListbox* l = list("");
    EXPECT_EQ(l->row_height(), 10);
    EXPECT_EQ(l->visible_rows(), 4);
    EXPECT_EQ(row_fills(), (std::vector<QRgb>{LIST, LIST, LIST, LIST, BACKGROUND}));
    l->set_selected(1, true, false);
    bench->mouse_move(30, 42, 0);
    EXPECT_EQ(l->hover_row(), 2);
    EXPECT_EQ(row_fills(), (std::vector<QRgb>{LIST, SELECT, HILITE, LIST, BACKGROUND}));
    // The pointer's row is known below the shown rows too, and none outside the list.
    bench->mouse_move(30, 60, 0);
    EXPECT_EQ(l->hover_row(), 4);
    bench->mouse_move(100, 42, 0);
    EXPECT_EQ(l->hover_row(), -1);
    // Without items only the background.
    l->set_items({});
    EXPECT_EQ(row_fills(), (std::vector<QRgb>{LIST, LIST, LIST, LIST, BACKGROUND}));
}

TEST_F(Listbox, SingleSelectsOnClickAndReportsChangesOnly) {
    tcGuiListbox* l = list("");
    click(30, 45);
    click(30, 45);
    EXPECT_EQ(log.take(), Calls{"value 7 2"});
    l->set_selected(2, false, true);
    EXPECT_EQ(l->selected(), -1);
    EXPECT_EQ(log.take(), Calls{"value 7 -1"});
    l->set_selected(3, false, true);  // not the selected row: nothing
    l->set_selected(9, true, true);   // no such row
    EXPECT_TRUE(log.take().empty());
    // A click where no item is selects nothing.
    l->set_items({"a"});
    click(30, 45);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Listbox, MultiTogglesRowsIndependently) {
    tcGuiListbox* l = list("<mode type=\"MULTI\"/>");
    click(30, 25);
    click(30, 35);
    click(30, 25);
    EXPECT_EQ(log.take(), (Calls{"row 7 0 1", "row 7 1 1", "row 7 0 0"}));
    EXPECT_FALSE(l->items()[0].selected);
    EXPECT_TRUE(l->items()[1].selected);
    EXPECT_EQ(row_fills()[1], SELECT);
}

TEST_F(Listbox, WithoutSingleClicksOnlyADoubleClickSelects) {
    tcGuiListbox* l = list("<mode sclickable=\"0\"/>");
    EXPECT_FALSE(l->get_sclickable());
    EXPECT_EQ(bench->press_left(30, 35), BENCH_PRESS_DECLINED);
    bench->release_left(30, 35);
    EXPECT_TRUE(log.take().empty());
    bench->mouse_move(30, 35, 0);
    EXPECT_TRUE(bench->double_click(30, 35));
    EXPECT_EQ(log.take(), Calls{"value 7 1"});
}

TEST_F(Listbox, RowFontWithoutALineStepKeepsRowsOnePixelHigh) {
    load(
        R"(<font id="FLAT" space="0"/><listbox id="L"><position x="0" y="0" w="20" h="5"/><item font="FLAT"/></listbox>)");
    auto* l = object<tcGuiListbox>("L");
    EXPECT_EQ(l->row_height(), 1);
    EXPECT_EQ(l->visible_rows(), 5);
    l->set_items({"a", "b"});
    l->set_selection_callback(tcCallbackLog::value);
    click(5, 1);
    EXPECT_EQ(log.take(), Calls{"value 7 1"});
}
