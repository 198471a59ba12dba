// Every window of the business folders as a trader opens it from the menu of a logged-in terminal,
// and every answer form opened from an inbox on the exchange's waiting declarations, at the size
// it opens at, in its own font and in the terminal's CJK font: the window holds what it shows, no
// input is squeezed below the height its text needs, no field or label lies over another, and
// every value shown reads whole.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "AdminFunctions.h"
#include "BondFunctions.h"
#include "Controls.h"
#include "CreditFunctions.h"
#include "FormBases.h"
#include "Functions.h"
#include "InboxForm.h"
#include "PagedQueryForm.h"
#include "QueryConditions.h"
#include "Messages.h"
#include "QueryFunctions.h"
#include "QuoteFunctions.h"
#include "RepoFunctions.h"
#include "ReportFunctions.h"
#include "Frmsfaccreditgetmanage.h"
#include <QScreen>
#include "WindowManager.h"
#include "XmlGrid.h"
#include "grid_input.h"
#include "terminal_fixture.h"

using namespace Qt::StringLiterals;

namespace {

std::string Name(const QWidget* w) {
  const QString text = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  return text.toStdString();
}

bool InsideGrid(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const TXMLGrid*>(p) || p->inherits("QAbstractItemView")) return true;
  return false;
}

// What a trader reads or types into: an edit of its own, a list box, a number or date box, a memo.
bool IsInput(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w))
    return !(w->parentWidget() && (qobject_cast<QComboBox*>(w->parentWidget()) ||
                                   qobject_cast<QAbstractSpinBox*>(w->parentWidget())));
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

QRect On(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

// The faults of a window as it stands.
std::vector<std::string> Faults(TbaseForm* w) {
  std::vector<std::string> out;
  const std::string where = ToGbk(w->windowTitle()) + " " + w->metaObject()->className() + ": ";
  if (auto* kit = qobject_cast<TKitForm*>(w))
    if (QLayout* l = kit->ImagePanel1->layout()) {
      const QSize need = l->minimumSize();
      if (need.width() > w->width() || need.height() > w->height())
        out.push_back(where + "needs " + std::to_string(need.width()) + "x" + std::to_string(need.height()) + " in " +
                      std::to_string(w->width()) + "x" + std::to_string(w->height()));
    }
  std::vector<QWidget*> shown;
  for (QWidget* c : w->findChildren<QWidget*>()) {
    // A button the window shows stands within it, where a mouse reaches it without moving the
    // window or making it taller (but one the window keeps for the keyboard alone).
    if (auto* b = qobject_cast<QPushButton*>(c); b && b->isVisible() && b->focusPolicy() != Qt::TabFocus &&
                                                 !InsideGrid(c) && !w->rect().contains(On(b, w)))
      out.push_back(where + Name(c) + " button out of the window's " + std::to_string(w->width()) + "x" +
                    std::to_string(w->height()));
    if (!c->isVisible() || c->visibleRegion().isEmpty() || InsideGrid(c)) continue;
    const bool label = qobject_cast<QLabel*>(c) && !static_cast<QLabel*>(c)->text().trimmed().isEmpty();
    if (auto* b = qobject_cast<QPushButton*>(c); b && b->height() < b->minimumSizeHint().height())
      out.push_back(where + Name(c) + " button squeezed to " + std::to_string(c->height()) + " of " +
                    std::to_string(c->minimumSizeHint().height()));
    if (!label && !IsInput(c)) continue;
    shown.push_back(c);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) {
      // A memo holds at least a line of its text.
      const int line = QFontMetrics(memo->font()).lineSpacing() + 2 * memo->frameWidth() +
                       static_cast<int>(2 * memo->document()->documentMargin());
      if (memo->height() < line)
        out.push_back(where + Name(c) + " squeezed to " + std::to_string(c->height()) + " of " + std::to_string(line));
    } else if (!label && c->height() < c->minimumSizeHint().height())
      out.push_back(where + Name(c) + " squeezed to " + std::to_string(c->height()) + " of " +
                    std::to_string(c->minimumSizeHint().height()));
    // The value shown, whole.
    const QLineEdit* e = qobject_cast<QLineEdit*>(c);
    if (auto* box = qobject_cast<QComboBox*>(c)) e = box->lineEdit();
    if (auto* box = qobject_cast<QComboBox*>(c); box && !box->isEditable() && !box->currentText().isEmpty()) {
      const int room = box->width() - box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8;
      if (QFontMetrics(box->font()).horizontalAdvance(box->currentText()) > room)
        out.push_back(where + Name(c) + " cuts \"" + ToGbk(box->currentText()) + "\"");
    }
    if (e && !e->text().isEmpty() && e->echoMode() == QLineEdit::Normal) {
      const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
      const int room = e->width() - frame - 4 - e->textMargins().left() - e->textMargins().right();
      if (QFontMetrics(e->font()).horizontalAdvance(e->text()) > room)
        out.push_back(where + Name(c) + " cuts \"" + ToGbk(e->text()) + "\"");
    }
    if (label) {
      auto* l = static_cast<QLabel*>(c);
      if (!l->wordWrap() && l->textFormat() != Qt::RichText &&
          QFontMetrics(l->font()).horizontalAdvance(l->text().remove(u'&')) > l->contentsRect().width() + 1)
        out.push_back(where + "label \"" + ToGbk(l->text()) + "\" cut");
    }
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      if (shown[i]->isAncestorOf(shown[j]) || shown[j]->isAncestorOf(shown[i])) continue;
      if (On(shown[i], w).intersects(On(shown[j], w)))
        out.push_back(where + Name(shown[i]) + " over " + Name(shown[j]));
    }
  return out;
}

// Lets the layouts of the window settle: what a change asks of a layout reaches the window's own.
void Settle() {
  for (int i = 0; i < 6; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
  }
}

// The faults in the window's font, then in the CJK font where it is installed.
std::vector<std::string> FaultsInFonts(TbaseForm* w) {
  Settle();
  std::vector<std::string> out = Faults(w);
  if (QFontDatabase::families().contains(u"Noto Sans Mono CJK SC"_s)) {
    const QFont own = w->font();
    QFont cjk(u"Noto Sans Mono CJK SC"_s);
    cjk.setPixelSize(own.pixelSize() > 0 ? own.pixelSize() : 12);
    w->setFont(cjk);
    Settle();
    for (const std::string& f : Faults(w)) out.push_back("CJK " + f);
    w->setFont(own);
    Settle();
  }
  return out;
}

// The codes of the business folders' windows in the terminal's function table.
std::vector<AnsiString> BusinessCodes() {
  TFunctionTable table;
  RegisterQuoteFunctions(table);
  RegisterQueryFunctions(table);
  RegisterReportFunctions(table);
  RegisterRepoFunctions(table);
  RegisterCreditFunctions(table);
  RegisterBondFunctions(table);
  RegisterAdminFunctions(table);
  std::vector<AnsiString> codes;
  for (const auto& [code, entry] : table.Entries())
    if (entry.kind != TFunctionTable::Entry::Special) codes.push_back(code);
  return codes;
}

class WindowLayouts : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override { o.pushWaitingAtLogin = true; }

  static std::set<TbaseForm*> Shown() {
    std::set<TbaseForm*> out;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TbaseForm*>(top); f && f->isVisible() && f != form_) out.insert(f);
    return out;
  }
  static inline QWidget* form_ = nullptr;
};

TEST_F(WindowLayouts, EveryBusinessWindowStandsWholeAtItsOwnSize) {
  ScopedMessageRecorder boxes;
  std::vector<std::string> faults;
  std::set<std::string> seen;
  auto check = [&](TbaseForm* w) {
    if (!seen.insert(w->metaObject()->className()).second) return;
    for (const std::string& f : FaultsInFonts(w)) faults.push_back(f);
  };
  // A window that asks modally as it opens is checked and closed there.
  QTimer modal;
  QObject::connect(&modal, &QTimer::timeout, [&] {
    if (auto* m = qobject_cast<TbaseForm*>(QApplication::activeModalWidget())) {
      check(m);
      m->close();
    }
  });
  modal.start(50);
  int opened = 0;
  // A reverse-repo trader of one firm with the declarations waiting for him, then a dealer of
  // the other: between them every menu of the business windows.
  for (auto [user, password] : {std::pair{"quser", "qpass"}, std::pair{"zuser", "zpass"}}) {
  if (form) LogOut();
  LogIn(user, password);
  form_ = form.get();
  for (const AnsiString& code : BusinessCodes()) {
    QAction* item = form->GetMenuByKey(code);
    if (item == nullptr) continue;
    const std::set<TbaseForm*> before = Shown();
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    QApplication::processEvents();
    for (TbaseForm* w : Shown()) {
      if (before.count(w)) continue;
      ++opened;
      check(w);
      // A list's entry: what 新增 opens, at its size.
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && b->text().startsWith(u"新增")) {
          const std::set<TbaseForm*> withList = Shown();
          QTest::mouseClick(b, Qt::LeftButton);
          QApplication::processEvents();
          for (TbaseForm* a : Shown())
            if (!withList.count(a)) {
              check(a);
              a->close();
            }
          break;
        }
      // An inbox's first row answered: its answer form at its size with the row's values.
      if (auto* inbox = qobject_cast<TInboxForm*>(w); inbox && !inbox->Grid->IsEmpty()) {
        const std::set<TbaseForm*> withInbox = Shown();
        gridinput::ClickRow(inbox->Grid, inbox->Grid->FirstDataRow);
        for (QAbstractButton* b : inbox->findChildren<QAbstractButton*>())
          if (b->isVisible() && b->isEnabled() && b->text().startsWith(u"确认")) {
            QTest::mouseClick(b, Qt::LeftButton);
            break;
          }
        QApplication::processEvents();
        for (TbaseForm* a : Shown())
          if (!withInbox.count(a)) {
            check(a);
            a->close();
          }
      }
      w->close();
    }
    QApplication::processEvents();
  }
  }
  EXPECT_GT(opened, 0);
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  std::string checked;
  for (const std::string& c : seen) checked += c + " ";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all << "in " << checked;
}

// 授信获得情况 is made taller than a screen holds: opened from its menu it stands within the
// screen's work area, both its lists on the screen.
TEST_F(WindowLayouts, TheObtainedCreditLinesStandWithinTheWorkArea) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  QAction* item = form->GetMenuByKey("SFSX");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  auto* w = qobject_cast<TSFAccreditGetManage*>(WindowManager->GetWindow(TSFAccreditGetManage::Key));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible());
  const QRect area = w->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(w->frameGeometry())) << w->frameGeometry().height() << " in " << area.height();
  for (TXMLGrid* g : {w->XMLGrid11, w->Grid}) {
    SCOPED_TRACE(g->objectName().toStdString());
    const QRect shown(g->mapToGlobal(QPoint(0, 0)), g->size());
    EXPECT_TRUE(area.contains(shown));
    EXPECT_GT(g->height(), 40);  // room for its title and a row
  }
  EXPECT_TRUE(FaultsInFonts(w).empty());
  w->close();
}

// The warrant queries carry their security category out of sight: their conditions begin at the
// left of the first row, with no gap where the hidden one stood.
TEST_F(WindowLayouts, TheWarrantQueriesStartTheirConditionsAtTheLeft) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  for (const char* code : {"QZQDBJCX", "QZKCMXCX"}) {
    SCOPED_TRACE(code);
    QAction* item = form->GetMenuByKey(code);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    auto* w = qobject_cast<TPagedQueryForm*>(WindowManager->GetWindow(code));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    // The fields of the conditions: each fills its cell from the cell's left.
    std::vector<QRect> labels;
    for (QWidget* c : w->Conditions->GroupBox()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (c->isVisible() && IsInput(c)) labels.push_back(c->geometry());
    ASSERT_FALSE(labels.empty());
    int top = labels.front().top(), left = labels.front().left();
    for (const QRect& r : labels) top = std::min(top, r.top());
    for (const QRect& r : labels) left = std::min(left, r.left());
    int firstRowLeft = INT_MAX;
    for (const QRect& r : labels)
      if (r.top() < top + 4) firstRowLeft = std::min(firstRowLeft, r.left());
    EXPECT_EQ(firstRowLeft, left);
    w->close();
  }
}

}  // namespace
