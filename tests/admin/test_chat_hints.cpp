// The room's member list names the member under the pointer in its tool tip as the plain text
// the server sent: a name that looks like markup shows its characters, never bold or a link.
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include "chat_fixture.h"
#include "grid_input.h"

namespace {

using ChatHints = ChatTest;

// The tool tip the list shows with the pointer over the item, as the trader reads it.
AnsiString HintOver(QTreeWidget* list, QTreeWidgetItem* item) {
  const QPoint at = list->visualItemRect(item).center();
  gridinput::MoveTo(list->viewport(), at);
  QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &help);
  if (!QToolTip::isVisible()) return "<no tool tip>";
  QTextDocument shown;
  if (Qt::mightBeRichText(QToolTip::text())) shown.setHtml(QToolTip::text());
  else shown.setPlainText(QToolTip::text());
  return ToGbk(shown.toPlainText());
}

TEST_F(ChatHints, TheMemberUnderThePointerIsNamedInPlainText) {
  DoubleClick("XAB债券洽谈");
  TCHATForm* w = RoomWindow();
  ASSERT_NE(w, nullptr);
  // The room's members as the exchange lists them once the trader is in, then a list of its own.
  ASSERT_TRUE(Until([&] { return w->ListView->topLevelItemCount() == 1; }));
  Feed("<Root><CHAT><ROOMP><R USERID=\"zuser\" MEMBERNAME=\"甲证券\" REALNAME=\"张三\"/>"
       "<R USERID=\"quser\" MEMBERNAME=\"&lt;u&gt;乙\" REALNAME=\"&lt;a href='x'&gt;李四&lt;/a&gt; &amp;amp; 王\"/>"
       "</ROOMP></CHAT></Root>");
  ASSERT_TRUE(Until([&] { return w->ListView->topLevelItemCount() == 2; }));
  auto member = [&](const char* id) { return w->ListView->findItems(FromGbk(id), Qt::MatchExactly).value(0); };
  ASSERT_NE(member("quser"), nullptr);
  EXPECT_EQ(HintOver(w->ListView, member("zuser")), "甲证券:张三");
  EXPECT_EQ(HintOver(w->ListView, member("quser")), "<u>乙:<a href='x'>李四</a> &amp; 王");
}

}  // namespace
