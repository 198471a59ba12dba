// The base form offscreen: the commit step, the reserved-character check, the keyboard, closing,
// the skin and the grid fill.
#include <gtest/gtest.h>

#include "boxes.h"
#include "hide_counter.h"

#include <map>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Ownership.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "exsim.h"
#include "wait.h"

namespace {

const char* kBaseFormTables =
    "<T><Record FieldName=\"QUOTE_DIRECTION\"><Item Code=\"1\" Caption=\"买入\" Default=\"true\"/>"
    "<Item Code=\"2\" Caption=\"卖出\"/></Record></T>";

void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A window with a few fields directly on it and one on a nested panel.
class TTestForm : public TbaseForm {
 public:
  TTestForm() {
    CODE = new TbsSkinEdit(this, "CODE");
    DIR = new TbsSkinComboBox(this, "DIR");
    DIR->SetItemIndex(BaseData().InitCtrl(DIR, "QUOTE_DIRECTION"));
    NOTE = new TbsSkinRichEdit(this, "NOTE");
    OTHER = new TEdit(this, "OTHER");
    CODE->setGeometry(10, 10, 100, 22);
    DIR->setGeometry(10, 40, 100, 22);
    OTHER->setGeometry(10, 70, 100, 22);
  }
  void Check() override {
    ++checks;
    if (failCheck) throw AppException("check failed");
  }
  void InitControls() override { ++inits; }
  void Closed() override { ++closed; }
  TbsSkinEdit* CODE;
  TbsSkinComboBox* DIR;
  TbsSkinRichEdit* NOTE;
  TEdit* OTHER;
  bool failCheck = false;
  int checks = 0, inits = 0, closed = 0;
};

class BaseFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BaseData().Load(kBaseFormTables);
    form = new TTestForm;
  }
  void TearDown() override {
    delete form.data();
    DeleteClosed();
  }
  void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    w->setFocus();
    ASSERT_EQ(form->focusWidget(), w);
    QTest::keyClick(w, key, mods);
  }
  QPointer<TTestForm> form;
  testboxes::RealBoxes boxes;  // answered with clicks on their buttons
};

TEST_F(BaseFormTest, BaseWindowParts) {
  EXPECT_EQ(form->size(), QSize(449, 276));
  EXPECT_FALSE(form->isVisible());
  // Kept above the window it is opened from by its owner, never above every window.
  EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form->btn_commit->Caption(), "确定(&O)");
  EXPECT_EQ(form->btn_close->Caption(), "关闭(&C)");
  EXPECT_EQ(form->btn_commit->parentWidget(), form->ImagePanel1);
  EXPECT_EQ(form->http->TimeoutSec, 90);
  EXPECT_TRUE(form->FResultXml.empty());
  form->show();
  EXPECT_EQ(form->inits, 1);  // FormShow runs InitControls
  EXPECT_EQ(form->ImagePanel1->geometry(), form->rect());
}

// A window made without an owner is owned by the window it is opened from (the active one);
// when that window is freed, the window stays open and passes to its owner's owner.
TEST_F(BaseFormTest, AWindowIsOwnedByTheOneItIsOpenedFromAndOutlivesIt) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(testwait::Until([&] { return QApplication::activeWindow() == form.data(); }));
  QPointer<TbaseForm> opened = new TbaseForm();
  EXPECT_EQ(OwnerWindow(opened), form.data());
  EXPECT_TRUE(opened->isWindow());
  opened->show();
  QPointer<TbaseForm> entry;
  {
    // opened from the window just made: owned by it, not by the first
    opened->activateWindow();
    ASSERT_TRUE(testwait::Until([&] { return QApplication::activeWindow() == opened.data(); }));
    entry = new TbaseForm();
    EXPECT_EQ(OwnerWindow(entry), opened.data());
    entry->show();
  }
  delete opened.data();
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->isVisible());
  EXPECT_EQ(OwnerWindow(entry), form.data());
  delete entry.data();
}

// With a desk, a window made without an owner belongs to the desk's main window, whichever
// window it is opened from: the window it came from may close or hide, and it stays on the desk.
// Made from a window shown modally, it belongs to that window, the only one the trader can work
// in then. The desk's resident windows are marked as the desk's.
TEST_F(BaseFormTest, AWindowMadeOnTheDeskBelongsToItsMainWindow) {
  QWidget main;
  main.show();
  SetDeskWindow(&main);
  QWidget resident(&main, Qt::Window);
  KeepOnDesk(&resident);
  EXPECT_EQ(resident.parentWidget(), &main);
  EXPECT_TRUE(OnDesk(&main));
  EXPECT_TRUE(OnDesk(&resident));
  resident.show();
  resident.activateWindow();
  ASSERT_TRUE(testwait::Until([&] { return QApplication::activeWindow() == &resident; }));
  QPointer<TbaseForm> opened = new TbaseForm();
  EXPECT_EQ(OwnerWindow(opened), &main);
  EXPECT_FALSE(OnDesk(opened));
  opened->show();
  opened->activateWindow();
  ASSERT_TRUE(testwait::Until([&] { return QApplication::activeWindow() == opened.data(); }));
  QPointer<TbaseForm> next = new TbaseForm();
  EXPECT_EQ(OwnerWindow(next), &main) << "owned by the window it came from";
  QPointer<TbaseForm> modal = new TbaseForm(), fromModal;
  QTimer::singleShot(0, [&] {
    fromModal = new TbaseForm();
    modal->close();
  });
  modal->ShowModal();
  ASSERT_TRUE(fromModal);
  EXPECT_EQ(OwnerWindow(fromModal), modal.data());
  delete next.data();
  delete opened.data();
  delete modal.data();
  EXPECT_TRUE(fromModal) << "handed on with the window shown modally";
  EXPECT_EQ(OwnerWindow(fromModal), &main);
  delete fromModal.data();
  SetDeskWindow(nullptr);
  EXPECT_FALSE(OnDesk(&main));
}

// A window opened from a window shown modally stands above it and takes the keys the window
// system gives it; one opened for the main window while the modal window stands is kept from them.
TEST_F(BaseFormTest, AWindowOpenedFromAModalWindowTakesItsKeys) {
  QWidget main;
  main.show();
  SetDeskWindow(&main);
  struct Case {
    const char* name;
    bool forTheMain;
    QString typed;
  } cases[] = {{"opened from the modal window", false, QStringLiteral("abc")}, {"opened for the main window", true, QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<TbaseForm> modal = new TbaseForm(), opened;
    QString typed = QStringLiteral("(not reached)");
    QTimer::singleShot(0, [&] {
      opened = c.forTheMain ? new TbaseForm(&main) : new TbaseForm();
      auto* edit = new QLineEdit(opened->ImagePanel1);
      opened->show();
      opened->activateWindow();
      edit->setFocus();
      if (testwait::Until([&] { return QApplication::activeWindow() == opened.data() || c.forTheMain; })) {
        for (char ch : std::string("abc")) QTest::keyClick(opened->windowHandle(), ch);
        typed = edit->text();
      }
      modal->close();
    });
    modal->ShowModal();
    EXPECT_EQ(typed, c.typed);
    if (!c.forTheMain) EXPECT_EQ(OwnerWindow(opened), modal.data());
    delete opened.data();
    delete modal.data();
  }
  SetDeskWindow(nullptr);
}

// On the desk, a chain of windows each opened from the one before (each owns the next): a window
// freed, first, middle or last, hands its window to its own owner where it stands (never hidden,
// its place in the widget tree unchanged), and the window system keeps that window above its new
// owner.
TEST_F(BaseFormTest, AChainOfWindowsOnTheDeskPassesOnWhereItStands) {
  QWidget main;
  main.show();
  SetDeskWindow(&main);
  std::vector<QPointer<TbaseForm>> chain;
  HideCounter counter;
  for (int i = 0; i < 5; ++i) {
    auto* w = new TbaseForm(i ? chain.back().data() : nullptr);
    counter.Watch(w);
    w->show();
    chain.emplace_back(w);
  }
  // Each window and the owner it should have: the window before it, the main window for the first.
  std::map<int, QWidget*> owners{{0, &main}, {1, chain[0]}, {2, chain[1]}, {3, chain[2]}, {4, chain[3]}};
  auto check = [&](const char* after) {
    for (const auto& [i, owner] : owners) {
      SCOPED_TRACE(std::string(after) + ": window " + std::to_string(i));
      ASSERT_TRUE(chain[i]);
      EXPECT_TRUE(chain[i]->isVisible());
      EXPECT_EQ(OwnerWindow(chain[i]), owner);
      EXPECT_EQ(chain[i]->parentWidget(), &main);
      ASSERT_NE(chain[i]->windowHandle(), nullptr);
      EXPECT_EQ(chain[i]->windowHandle()->transientParent(), owner->windowHandle());
      EXPECT_EQ(counter.Hides(chain[i]), 0);
    }
  };
  check("opening");
  delete chain[2].data();  // the middle one: the fourth passes to the second
  owners.erase(2);
  owners[3] = chain[1];
  check("freeing the third");
  delete chain[0].data();  // the first: the second passes to the main window
  owners.erase(0);
  owners[1] = &main;
  check("freeing the first");
  delete chain[1].data();
  owners.erase(1);
  owners[3] = &main;
  check("freeing the second");
  delete chain[4].data();  // the last: nothing to hand on
  owners.erase(4);
  check("freeing the last");
  delete chain[3].data();
  SetDeskWindow(nullptr);
}

TEST_F(BaseFormTest, CommitMakesTheRecordAndAFailedCheckKeepsTheLastOne) {
  form->CODE->SetText("600001");
  form->DIR->SetItemIndex(1);
  form->btn_commit->click();
  EXPECT_EQ(form->FResultXml, "<Record CODE=\"600001\" DIR=\"2\"/>");
  form->failCheck = true;
  form->CODE->SetText("changed");
  form->btn_commit->click();
  EXPECT_EQ(form->checks, 2);
  EXPECT_EQ(form->FResultXml, "<Record CODE=\"600001\" DIR=\"2\"/>");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "check failed");
  EXPECT_EQ(boxes.Boxes()[0].caption, "提示");
}

TEST_F(BaseFormTest, RecordFillsTheWindowAndClearAllEmptiesItsEdits) {
  form->SetRecordXml("<Record CODE=\"X1\" DIR=\"2\" OTHER=\"o\"/>", true);
  EXPECT_EQ(form->CODE->Text(), "X1");
  EXPECT_EQ(form->DIR->ItemIndex(), 1);
  EXPECT_EQ(form->OTHER->Text(), "");  // not a bound kind
  form->NOTE->SetText("n");
  form->OTHER->SetText("o");
  form->ClearAll();
  EXPECT_EQ(form->CODE->Text(), "");
  EXPECT_EQ(form->NOTE->Text(), "");
  EXPECT_EQ(form->OTHER->Text(), "o");
  EXPECT_EQ(form->DIR->ItemIndex(), 1);
  EXPECT_EQ(form->inits, 1);
}

// ---- The reserved-character check.

enum class Kind { Edit, SkinEdit, Memo, SkinMemo, EditableCombo, NestedEdit, FixedCombo, CheckBox, ReadOnlyEdit,
                  DisabledEdit, ReadOnlyMemo, ComboItemChosen };
struct ReservedCase {
  Kind kind;
  AnsiString text;
  bool refused;
};

class ReservedChars : public BaseFormTest, public ::testing::WithParamInterface<ReservedCase> {};

TEST_P(ReservedChars, RefusedWithTheMessageAndFocus) {
  const ReservedCase& c = GetParam();
  QWidget* field = nullptr;
  auto* inner = new TbsSkinPanel(form->ImagePanel1, "inner");
  switch (c.kind) {
    case Kind::Edit: field = new TEdit(form->ImagePanel1, "F"); static_cast<TEdit*>(field)->SetText(c.text); break;
    case Kind::SkinEdit: field = new TbsSkinEdit(form->ImagePanel1, "F"); static_cast<TbsSkinEdit*>(field)->SetText(c.text); break;
    case Kind::Memo: field = new TMemo(form->ImagePanel1, "F"); static_cast<TMemo*>(field)->SetText(c.text); break;
    case Kind::SkinMemo: field = new TbsSkinMemo(form->ImagePanel1, "F"); static_cast<TbsSkinMemo*>(field)->SetText(c.text); break;
    case Kind::EditableCombo: {
      auto* box = new TbsSkinComboBox(form->ImagePanel1, "F");
      box->SetStyle(csDropDown);
      box->SetText(c.text);
      field = box;
      break;
    }
    case Kind::NestedEdit: field = new TbsSkinEdit(new TbsSkinGroupBox(inner, "G"), "F"); static_cast<TbsSkinEdit*>(field)->SetText(c.text); break;
    case Kind::FixedCombo: {
      auto* box = new TbsSkinStdComboBox(form->ImagePanel1, "F");
      box->Items.Add(c.text);
      box->SetItemIndex(0);
      field = box;
      break;
    }
    case Kind::CheckBox: field = new TbsSkinCheckRadioBox(form->ImagePanel1, "F"); static_cast<TbsSkinCheckRadioBox*>(field)->SetCaption(c.text); break;
    // Texts the window or the server put into a field the trader cannot type into.
    case Kind::ReadOnlyEdit:
    case Kind::DisabledEdit: {
      auto* edit = new TbsSkinEdit(new TbsSkinGroupBox(inner, "G"), "F");
      edit->SetText(c.text);
      if (c.kind == Kind::ReadOnlyEdit) edit->SetReadOnly(true);
      else edit->setEnabled(false);
      field = edit;
      break;
    }
    case Kind::ComboItemChosen: {  // an item of the server's list, picked in an editable box
      auto* box = new TbsSkinComboBox(form->ImagePanel1, "F");
      box->SetStyle(csDropDown);
      box->Items.Add(c.text);
      box->SetItemIndex(0);
      field = box;
      break;
    }
    case Kind::ReadOnlyMemo: field = new TbsSkinMemo(form->ImagePanel1, "F"); static_cast<TbsSkinMemo*>(field)->SetText(c.text); static_cast<TbsSkinMemo*>(field)->SetReadOnly(true); break;
  }
  auto* clean = new TbsSkinEdit(form->ImagePanel1, "CLEAN");
  clean->SetText("中文 ok");
  form->show();
  clean->setFocus();
  EXPECT_EQ(form->CheckReservedChars(form->ImagePanel1), !c.refused);
  if (c.refused) {
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "~，^，|,#,&,\",<,>为系统保留字符，不能输入!");
    EXPECT_EQ(boxes.Boxes()[0].owner, form.data());  // it stands above the form
    EXPECT_EQ(form->focusWidget(), field->focusProxy() ? field->focusProxy() : field);
  } else {
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReservedChars,
    ::testing::Values(ReservedCase{Kind::Edit, "a~b", true}, ReservedCase{Kind::SkinEdit, "#", true},
                      ReservedCase{Kind::SkinEdit, "x\"y", true}, ReservedCase{Kind::SkinEdit, "a&b", true},
                      ReservedCase{Kind::SkinEdit, "中文", false},
                      // a double-byte character whose second byte is "|"
                      ReservedCase{Kind::SkinEdit, "\x81\x7C", true},
                      ReservedCase{Kind::Memo, "one\r\ntwo\r\nthree<", true},
                      ReservedCase{Kind::SkinMemo, "plain\r\ntext", false},
                      ReservedCase{Kind::EditableCombo, "12^3", true},
                      ReservedCase{Kind::NestedEdit, "a|b", true}, ReservedCase{Kind::NestedEdit, "ab", false},
                      ReservedCase{Kind::FixedCombo, "~", false},  // not typed, chosen from a list
                      ReservedCase{Kind::CheckBox, ">", false},
                      // a bond short name or a bank name with "&" from the server
                      ReservedCase{Kind::ReadOnlyEdit, "A&B", false}, ReservedCase{Kind::DisabledEdit, "C&D", false},
                      ReservedCase{Kind::ReadOnlyMemo, "x<y", false},
                      ReservedCase{Kind::ComboItemChosen, "132001  24可&交换", false}));

// ---- Keyboard.

TEST_F(BaseFormTest, ArrowsLeaveATextFieldOnlyAtItsEnds) {
  form->show();
  form->CODE->SetText("abc");
  form->CODE->setFocus();
  form->CODE->setCursorPosition(1);
  QTest::keyClick(form->CODE, Qt::Key_Right);
  EXPECT_EQ(form->focusWidget(), form->CODE);
  EXPECT_EQ(form->CODE->cursorPosition(), 2);
  form->CODE->setCursorPosition(3);
  QTest::keyClick(form->CODE, Qt::Key_Right);
  EXPECT_EQ(form->focusWidget(), form->DIR);
  // a list: Right moves on and the list does not see the key
  QTest::keyClick(form->DIR, Qt::Key_Right);
  EXPECT_EQ(form->DIR->ItemIndex(), 0);
  EXPECT_NE(form->focusWidget(), form->DIR);
  // back: Left at position 0 of a text field
  form->CODE->setFocus();
  form->CODE->setCursorPosition(0);
  QTest::keyClick(form->CODE, Qt::Key_Left);
  EXPECT_NE(form->focusWidget(), form->CODE);
}

TEST_F(BaseFormTest, ArrowsWithShiftAndInAMemoStayInTheControl) {
  auto* memo = new TbsSkinMemo(form, "MEMO");
  memo->SetText("abc");
  form->show();
  memo->setFocus();
  memo->moveCursor(QTextCursor::End);
  QTest::keyClick(memo, Qt::Key_Left);
  EXPECT_EQ(form->focusWidget(), memo);
  EXPECT_EQ(memo->textCursor().position(), 2);
  form->DIR->setFocus();
  QTest::keyClick(form->DIR, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(form->focusWidget(), form->DIR);
}

TEST_F(BaseFormTest, TypingIntoASkinnedListIsUpperCase) {
  form->DIR->SetStyle(csDropDown);
  form->DIR->SetText("");
  form->show();
  form->DIR->setFocus();
  QTest::keyClicks(form->focusWidget(), "ab1");
  EXPECT_EQ(form->DIR->Text(), "AB1");
  EXPECT_EQ(form->DIR->CharCase(), ecUpperCase);
}

TEST_F(BaseFormTest, EscClosesAndFreesTheWindow) {
  form->show();
  form->CODE->setFocus();
  QTest::keyClick(form->CODE, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->closed, 1);
  DeleteClosed();
  EXPECT_TRUE(form.isNull());
}

TEST_F(BaseFormTest, EscInAModalWindowEndsItAsCancelled) {
  QTimer::singleShot(0, form, [this] {
    form->CODE->setFocus();
    QTest::keyClick(form->CODE, Qt::Key_Escape);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  DeleteClosed();
  EXPECT_TRUE(form.isNull());
}

TEST_F(BaseFormTest, CloseButtonFreesTheWindow) {
  form->show();
  form->btn_close->click();
  EXPECT_EQ(form->closed, 1);
  DeleteClosed();
  EXPECT_TRUE(form.isNull());
}

TEST_F(BaseFormTest, TheFrameWearsTheChosenSkin) {
  TbsSkinData skin;
  TbsSkinData* saved = bsSkinData1;
  bsSkinData1 = &skin;
  ASSERT_TRUE(skin.SetSkin("WinXP"));
  auto* skinned = new TTestForm;
  EXPECT_TRUE(skinned->styleSheet().contains(u"#ece9d8"));
  EXPECT_TRUE(skin.SetSkin("Exclusive"));
  EXPECT_TRUE(skinned->styleSheet().contains(u"#2e3238"));
  EXPECT_FALSE(skin.SetSkin("NoSuchSkin"));
  EXPECT_EQ(skin.SkinName(), "Exclusive");
  EXPECT_EQ(TbsSkinData::SkinNames().size(), 8u);
  for (const AnsiString& name : TbsSkinData::SkinNames()) EXPECT_TRUE(skin.SetSkin(name)) << name;
  delete skinned;
  bsSkinData1 = saved;
  EXPECT_FALSE(form->styleSheet().isEmpty());  // without skin data: the first skin
}

// In every skin a disabled button still shows its caption: its text is drawn in a colour of its
// own, not in the button's face.
TEST_F(BaseFormTest, ADisabledButtonShowsItsCaptionInEverySkin) {
  TbsSkinData skin;
  TbsSkinData* saved = bsSkinData1;
  bsSkinData1 = &skin;
  for (const AnsiString& name : TbsSkinData::SkinNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(skin.SetSkin(name));
    auto* skinned = new TTestForm;
    skinned->show();
    skinned->btn_commit->setEnabled(false);
    QCoreApplication::processEvents();
    const QImage face = skinned->btn_commit->grab().toImage();
    // The face is the most frequent colour; the caption is drawn in others.
    std::map<QRgb, int> counts;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) ++counts[face.pixel(x, y)];
    QRgb common = 0;
    int most = 0;
    for (const auto& [rgb, n] : counts)
      if (n > most) most = n, common = rgb;
    int caption = 0;
    for (int y = face.height() / 4; y < face.height() * 3 / 4; ++y)
      for (int x = face.width() / 4; x < face.width() * 3 / 4; ++x) caption += face.pixel(x, y) != common;
    EXPECT_GT(caption, 10);
    delete skinned;
  }
  bsSkinData1 = saved;
}

TEST_F(BaseFormTest, FillGridReplacesTheRowsSortedByTheFirstColumn) {
  auto* grid = new TXMLGrid(form);
  grid->LoadDefinition("<Meta><BOND>代码</BOND><NAME>名称</NAME></Meta>");
  grid->AppendRecords("<Root><Record BOND=\"old\" NAME=\"o\"/></Root>", true);
  form->FillGrid(grid, {"<Record BOND=\"600002\" NAME=\"b\"/>", "<Record BOND=\"600001\" NAME=\"a\"/>",
                        "<Record BOND=\"600001\" NAME=\"a\"/>"});
  ASSERT_EQ(grid->RowCount() - grid->FirstDataRow, 3);
  EXPECT_EQ(grid->GetCell(1, grid->FirstDataRow), "600001");
  EXPECT_EQ(grid->GetCell(1, grid->FirstDataRow + 2), "600002");
  form->FillGrid(grid, {});
  EXPECT_TRUE(grid->IsEmpty());
}

}  // namespace
