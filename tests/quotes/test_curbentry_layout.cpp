// The agreement trade entry as a trader opens it from the agreement-trade list (协议交易 → 新增)
// in a logged-in terminal: every field's box stands beside its own label, on the lines and in
// the group the window lists, and no box lies over another box or a label.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>

#include <vector>

#include "Messages.h"
#include "WindowManager.h"
#include "frmCurbTradeInput.h"
#include "gbk.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

class CurbEntryLayout : public TerminalTest {
 protected:
  void TearDown() override {
    for (const char* key : {"curbtradeinput", "CWCJ"})
      if (WindowManager)
        if (QWidget* w = WindowManager->GetWindow(key)) delete w;
    TerminalTest::TearDown();
  }
};

// A widget's place in its window.
QRect InWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The label of the window that reads text (visible or not); null when there is none.
QLabel* LabelOf(QWidget* window, const QString& text) {
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->text() == text) return l;
  return nullptr;
}

}  // namespace

TEST_F(CurbEntryLayout, EveryBoxStandsBesideItsLabelAndOverNoOther) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  QAction* list = form->GetMenuByKey("BJCWCJ");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), list));
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("CWCJ"); }));
  QWidget* manage = WindowManager->GetWindow("CWCJ");
  ASSERT_TRUE(Until([manage] { return manage->isVisible(); }));
  auto* add = manage->findChild<QAbstractButton*>(u"btnNew"_s);
  ASSERT_TRUE(traderinput::Click(add));
  ASSERT_TRUE(Until([] { return WindowManager->GetWindow("curbtradeinput") != nullptr; }));
  auto* entry = qobject_cast<TCurbTradeInputForm*>(WindowManager->GetWindow("curbtradeinput"));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(Until([entry] { return entry->isVisible() && entry->GroupBox1->geometry().height() > 0; }));

  struct Pair {
    const char16_t* label;
    QWidget* field;
    bool inGroup;
  };
  const Pair pairs[] = {
      {u"证券代码", entry->BONDID, false},          {u"证券简称", entry->edtNBondName, false},
      {u"成交数量", entry->QTY, false},             {u"成交价格 (元)", entry->PRICE, false},
      {u"约定号", entry->REQUESTNO, false},         {u"债券交易参与人股东账户", entry->BUY_ACCOUNT, true},
      {u"客户股东账户", entry->SELL_ACCOUNT, true}, {u"自营交易单元号", entry->BUY_FIRM, true},
      {u"客户交易单元号", entry->SELL_FIRM, true},  {u"债券交易参与人买卖方向", entry->DIR, true},
  };
  std::vector<std::pair<QString, QRect>> shown;  // every label and box on view, by name
  const QRect group = InWindow(entry->GroupBox1);
  for (const Pair& p : pairs) {
    const QString text = QString::fromUtf16(p.label);
    SCOPED_TRACE(text.toStdString());
    QLabel* label = LabelOf(entry, text);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    ASSERT_TRUE(p.field->isVisible());
    const QRect l = InWindow(label), f = InWindow(p.field);
    // On the label's line, right of it, with the box inside the window.
    EXPECT_LE(std::abs(f.center().y() - l.center().y()), 4) << "box off its label's line";
    EXPECT_GE(f.left(), l.right()) << "box left of its label";
    EXPECT_TRUE(entry->rect().contains(f)) << "box outside the window";
    EXPECT_EQ(group.contains(f), p.inGroup) << "box outside its group";
    shown.push_back({text, l});
    shown.push_back({text + u" box"_s, f});
  }
  // Nothing between a label and its box: no other label or box on that stretch of the line.
  for (const Pair& p : pairs) {
    const QString text = QString::fromUtf16(p.label);
    const QRect l = InWindow(LabelOf(entry, text)), f = InWindow(p.field);
    const QRect between(QPoint(l.right() + 1, f.top()), QPoint(f.left() - 1, f.bottom()));
    if (between.width() <= 0) continue;
    for (const auto& [name, r] : shown)
      if (name != text && name != text + u" box"_s)
        EXPECT_FALSE(between.intersects(r)) << name.toStdString() << " stands between " << text.toStdString()
                                             << " and its box";
  }
  // No box over another box or over a label.
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
          << shown[i].first.toStdString() << " overlaps " << shown[j].first.toStdString();
  // The lines in the window's order: the security, the volume and price, the agreement number,
  // the kind of entry, the group, the remark.
  EXPECT_LT(InWindow(entry->BONDID).bottom(), InWindow(entry->QTY).top());
  EXPECT_LT(InWindow(entry->QTY).bottom(), InWindow(entry->REQUESTNO).top());
  EXPECT_LT(InWindow(entry->REQUESTNO).bottom(), InWindow(entry->rbCompany).top());
  EXPECT_LT(InWindow(entry->rbCompany).bottom(), group.top());
  EXPECT_LT(group.bottom(), InWindow(entry->Dsc).top());
  EXPECT_LT(InWindow(entry->BONDID).right(), InWindow(entry->edtNBondName).left());
  // The customer's name stays hidden, its label with it.
  EXPECT_FALSE(entry->CustomerName->isVisible());
  QLabel* customerName = LabelOf(entry, u"客户名称"_s);
  EXPECT_TRUE(customerName == nullptr || !customerName->isVisible());
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}
