// The tool bar and the image button bar built from menu XML, and the script hook.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "Exceptions.h"
#include "ImageButton.h"
#include "JavaScript.h"
#include "XMLMenu.h"
#include "gbk.h"

namespace {

// The gaps are deliberate: the last entry of the first menu has no attributes, the second menu has
// neither caption nor entries, and the third has empty Enable values on both levels. The tests
// address buttons and entries by position, so a new one belongs at the end.
const char* kMenu =
    "<Root>"
    "<Menu Caption=\"报价\" Enable=\"true\"><MenuItem Caption=\"新报价\" ID=\"Q01\"/>"
    "<MenuItem Caption=\"撤销\" ID=\"Q02\" Enable=\"True\"/><MenuItem/></Menu>"
    "<Menu Enable=\"1\"/>"
    "<Menu Caption=\"查询\" Enable=\"\"><MenuItem Caption=\"成交\" ID=\"R01\" Enable=\"\"/></Menu>"
    "</Root>";

// Converts the captions back to GBK so that they compare equal to the literals here.
std::vector<AnsiString> Texts(const std::vector<QToolButton*>& buttons) {
  std::vector<AnsiString> out;
  for (auto* b : buttons) out.push_back(ToGbk(b->text()));
  return out;
}

TEST(XMLMenu, ButtonsAndEntriesFromTheDefinition) {
  TXMLMenu bar;
  bar.SetMenuXML(kMenu);
  auto buttons = bar.Buttons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(Texts(buttons), (std::vector<AnsiString>{"报价", "null", "查询"}));
  EXPECT_TRUE(buttons[0]->isEnabled());
  EXPECT_FALSE(buttons[1]->isEnabled());  // "1" is not "true"
  EXPECT_TRUE(buttons[2]->isEnabled());   // empty: enabled
  auto items = buttons[0]->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_FALSE(items[1]->isEnabled());  // "True"
  EXPECT_EQ(ToGbk(items[2]->text()), "null");
  EXPECT_TRUE(buttons[1]->menu()->actions().isEmpty());

  std::vector<AnsiString> clicked;
  items[2]->trigger();  // no handler: nothing
  // The handler is set after the buttons were built and still gets the clicks, so it is looked up
  // at the time of a click.
  bar.OnMenuClick = [&](QObject* Sender, QAction* item, const AnsiString& id) {
    EXPECT_EQ(Sender, &bar);
    EXPECT_NE(item, nullptr);
    clicked.push_back(id);
  };
  items[0]->trigger();
  // This entry has no Enable and no ID: it counts as enabled, so the trigger gets through, and it
  // reports "unknown" as its id.
  items[2]->trigger();
  EXPECT_EQ(clicked, (std::vector<AnsiString>{"Q01", "unknown"}));
}

TEST(XMLMenu, EmptyTextKeepsAndNewTextReplacesTheButtons) {
  TXMLMenu bar;
  bar.SetMenuXML(kMenu);
  bar.SetMenuXML("");
  EXPECT_EQ(bar.Buttons().size(), 3u);
  bar.SetMenuXML("<M><Menu Caption=\"A\"/></M>");
  EXPECT_EQ(Texts(bar.Buttons()), std::vector<AnsiString>{"A"});
  // The old buttons go before the new text is parsed: after the throw the bar is empty, while the
  // empty text above left it as it was.
  EXPECT_THROW(bar.ShowMenu("not xml"), AppException);
  EXPECT_TRUE(bar.Buttons().empty());
}

QPixmap Solid(QColor c) {
  QPixmap p(16, 16);
  p.fill(c);
  return p;
}

// The bar keeps a pointer to the image list. The list is declared first and so is destroyed after
// the bar.
class ButtonBar : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.Images = &images;
    bar.resize(400, 40);
    bar.SetColor(Qt::white);
  }
  // Each test picture has one colour, so one pixel tells which is drawn. The point has to stay
  // inside the picture if the button's layout changes.
  QColor PictureAt(TImageButton* b) { return b->grab().toImage().pixelColor(12, 4); }
  TImageList images{Solid(Qt::red), Solid(Qt::green), Solid(Qt::blue), Solid(Qt::yellow)};
  TImageButtonGroup bar;
};

TEST_F(ButtonBar, BuildsButtonsMenusAndLookups) {
  bar.SetMenuXML(kMenu);
  bar.Loaded();
  EXPECT_EQ(bar.height(), 40);
  auto buttons = bar.Buttons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(ToGbk(buttons[1]->text()), "null");
  EXPECT_FALSE(buttons[1]->isEnabled());
  // A menu without entries gets no popup here, whereas TXMLMenu gives its button an empty one.
  EXPECT_EQ(buttons[1]->PopupMenu, nullptr);
  EXPECT_LT(buttons[0]->x(), buttons[2]->x());
  // Popups are looked up by the caption of their button, entries by their ID.
  EXPECT_EQ(bar.GetPopupMenu("报价"), buttons[0]->PopupMenu);
  ASSERT_NE(bar.GetMenuItem("unknown"), nullptr);
  EXPECT_FALSE(bar.GetMenuItem("Q02")->isEnabled());
  EXPECT_TRUE(bar.GetMenuItem("R01")->isEnabled());
  EXPECT_EQ(bar.GetMenuItem("none"), nullptr);

  std::vector<AnsiString> events;
  bar.OnButtonClick = [&](QObject*, const AnsiString& id) { events.push_back("button " + id); };
  bar.OnMenuClick = [&](QObject* Sender, QAction*, const AnsiString& id) {
    EXPECT_EQ(Sender, &bar);
    events.push_back("item " + id);
  };
  // The definition left this button disabled, and a disabled button would not take the click.
  buttons[1]->setEnabled(true);
  QTest::mouseClick(buttons[1], Qt::LeftButton);  // no menu: the click
  bar.GetMenuItem("Q01")->trigger();
  EXPECT_EQ(events, (std::vector<AnsiString>{"button null", "item Q01"}));

  // a press with any mouse button opens the menu under the button
  bar.show();
  QTest::mousePress(buttons[0], Qt::RightButton);
  EXPECT_TRUE(buttons[0]->PopupMenu->isVisible());
  EXPECT_TRUE(buttons[0]->Hover);
  // The press returned with the menu still open, so it is closed before its entries are changed.
  buttons[0]->PopupMenu->close();

  bar.DisableMenuItem("Q01");
  EXPECT_FALSE(bar.GetMenuItem("Q01")->isEnabled());
  bar.AddMenuItem(bar.GetPopupMenu("查询"), "R02", "新增");
  EXPECT_EQ(bar.GetPopupMenu("查询")->actions().size(), 2);
  bar.DelMenuItem(bar.GetPopupMenu("查询"), "R02");
  EXPECT_EQ(bar.GetPopupMenu("查询")->actions().size(), 1);
  EXPECT_EQ(bar.GetMenuItem("R02"), nullptr);
}

TEST_F(ButtonBar, SameIdsAndBadDefinitions) {
  bar.SetMenuXML("<R><Menu Caption=\"M\"><MenuItem ID=\"X\" Caption=\"1\"/><MenuItem ID=\"X\" Caption=\"2\"/></Menu></R>");
  // With a repeated ID the later entry wins the lookup, and the deletion below takes that same
  // entry, leaving "1".
  EXPECT_EQ(ToGbk(bar.GetMenuItem("X")->text()), "2");
  bar.DelMenuItem(bar.GetPopupMenu("M"), "X");
  ASSERT_EQ(bar.GetPopupMenu("M")->actions().size(), 1);
  EXPECT_EQ(ToGbk(bar.GetPopupMenu("M")->actions()[0]->text()), "1");
  // a bad image number stops the building where it stands
  bar.SetMenuXML("<R><Menu Caption=\"A\"/><Menu Caption=\"B\" LeaveImgIdx=\"x\"/><Menu Caption=\"C\"/></R>");
  // A and B stand and C is missing: B is already counted when its number fails, and no exception
  // leaves SetMenuXML.
  EXPECT_EQ(bar.Buttons().size(), 2u);
  bar.SetMenuXML("no xml");
  EXPECT_TRUE(bar.Buttons().empty());
  TImageButtonGroup column;
  // LayDirection is set before Loaded; for a column the measure checked is the width, not the
  // height.
  column.LayDirection = ldVertical;
  column.Loaded();
  EXPECT_EQ(column.width(), 40);
}

TEST_F(ButtonBar, PicturesCountFromOne) {
  bar.SetMenuXML(
      "<R><Menu Caption=\"a\" LeaveImgIdx=\"1\" EnterImgIdx=\"2\"/><Menu Caption=\"b\" LeaveImgIdx=\"4\"/>"
      "<Menu Caption=\"c\" LeaveImgIdx=\"5\"/><Menu Caption=\"d\"/></R>");
  auto b = bar.Buttons();
  bar.show();
  EXPECT_EQ(PictureAt(b[0]), QColor(Qt::red));
  EXPECT_EQ(PictureAt(b[1]), QColor(Qt::yellow));
  QColor none = PictureAt(b[2]);  // 5 of 4: nothing at all, not even the face
  EXPECT_NE(none, QColor(Qt::white));
  // A missing number draws the same as one past the end of the list.
  EXPECT_EQ(PictureAt(b[3]), none);
  bool entered = false;
  bar.OnButtonMouseEnter = [&](QObject* Sender) { entered = Sender == b[0]; };
  // The events are sent by hand, so the result does not depend on where the real pointer is.
  // Entering shows number 2, green, and leaving brings back number 1, red.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(b[0], &enter);
  EXPECT_TRUE(entered);
  EXPECT_EQ(PictureAt(b[0]), QColor(Qt::green));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(b[0], &leave);
  EXPECT_EQ(PictureAt(b[0]), QColor(Qt::red));
}

std::vector<std::string> scripts;
// A plain function cannot capture a local list, hence the shared one. The text is copied, so the
// pointer need not outlive the call.
void Runner(const char* script) { scripts.emplace_back(script); }

TEST(ScriptHook, ForwardsTheTextOnlyWhenARunnerIsGiven) {
  scripts.clear();
  // The callback is shared by all script objects, so it is cleared first and again at the end to
  // keep Runner out of other tests.
  ScriptCallback = nullptr;
  JavaScript().ExcuScript("alert(1)");
  EXPECT_TRUE(scripts.empty());
  ScriptCallback = Runner;
  // An empty script is forwarded too; only a missing runner stops one.
  JavaScript().ExcuScript("");
  TJavaScript own;
  own.ExcuScript("run()");
  ScriptCallback = nullptr;
  EXPECT_EQ(scripts, (std::vector<std::string>{"", "run()"}));
}

}  // namespace
