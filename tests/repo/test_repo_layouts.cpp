// How the repo windows stand at their own sizes, as shown: the inputs of a group inside it and
// at their full height, labels and columns wide enough for the longest value they hold, in the
// font the window or grid uses and in the terminal's CJK font.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTest>

#include <functional>
#include <map>
#include <tuple>

#include "Controls.h"
#include "Frmsfexchangequotemanageadd.h"
#include "Frmsfpatchmanageadd.h"
#include "Frmsfpptradedeclare.h"
#include "Frmtradedeclearreits.h"
#include "frmSFMaturityContinueManage.h"
#include "XmlGrid.h"
#include "frmExchangeQuoteManage.h"
#include "frmExchangeQuoteManageAdd.h"
#include "frmMaturityContinueManage.h"
#include "frmMaturitySettleManage.h"
#include "frmMaturitySettleManageAdd.h"
#include "frmRelievePledgeManage.h"
#include "frmTerminationManage.h"
#include "frmTerminationManageAdd.h"
#include "frmTradeDeclearForm.h"
#include "frmTradeDeclearREITsView.h"
#include "frmSFMaturityContinueManageAdd.h"
#include "Frmsfppmanage.h"
#include "Frmpatchmanage.h"
#include "Frmsfexchangequotemanage.h"
#include "Frmtrademanage_reits.h"
#include "frmTradeManage_HGForm.h"
#include "grid_input.h"
#include "repo_terminal.h"

using namespace Qt::StringLiterals;

namespace {

// The window's own font, then the terminal's CJK font with half-width ASCII where installed.
std::vector<QFont> Fonts(const QWidget* w) {
  std::vector<QFont> out{w->font()};
  if (QFontDatabase::families().contains(u"Noto Sans Mono CJK SC"_s)) {
    QFont cjk(u"Noto Sans Mono CJK SC"_s);
    cjk.setPixelSize(w->font().pixelSize() > 0 ? w->font().pixelSize() : 12);
    out.push_back(cjk);
  }
  return out;
}

// Every shown input of the group lies inside the group's frame with at least the height it
// needs, and no two of its labels overlap.
void ExpectInsideAndWhole(QGroupBox* group, const std::vector<QWidget*>& inputs) {
  const QRect frame = group->contentsRect();
  for (QWidget* input : inputs) {
    SCOPED_TRACE(input->objectName().toStdString());
    ASSERT_TRUE(input->isVisible());
    const QRect at(input->mapTo(group, QPoint(0, 0)), input->size());
    EXPECT_TRUE(frame.contains(at)) << at.y() << "+" << at.height() << " in " << frame.y() << "+" << frame.height();
    EXPECT_GE(input->height(), input->minimumSizeHint().height());
    EXPECT_FALSE(input->visibleRegion().isEmpty());
  }
  std::vector<QRect> labels;
  for (QLabel* l : group->findChildren<QLabel*>())
    if (l->isVisible()) labels.push_back(QRect(l->mapTo(group, QPoint(0, 0)), l->size()));
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t j = i + 1; j < labels.size(); ++j) EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " " << j;
}

// zuser's terminal: each window opened from the menu, an entry from its list's 新增 button or
// a double click on the manager's contract.
class RepoLayouts : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
  }
  // The entry a list of the menu (under its key) opens with its 新增 button.
  template <class W>
  W* EntryOfList(const char* code, const AnsiString& listKey, const AnsiString& entryKey) {
    QWidget* list = Open<QWidget>(code, listKey.c_str());
    if (!list || !Press(list, "TeThemeButton1")) return nullptr;
    W* w = Window<W>(entryKey);
    EXPECT_TRUE(w && w->isVisible()) << entryKey;
    return w;
  }
  // The view a list of the menu (under its key) opens on a double click on its first row.
  template <class W>
  W* ViewOfList(const char* code, const AnsiString& listKey, const AnsiString& viewKey) {
    auto* list = Open<TListForm>(code, listKey.c_str());
    if (!list) return nullptr;
    EXPECT_TRUE(Until([&] { return !list->Grid->IsEmpty(); })) << code;
    if (list->Grid->IsEmpty()) return nullptr;
    gridinput::DoubleClickCell(list->Grid, gridinput::FirstShownColumn(list->Grid), list->Grid->FirstDataRow);
    W* w = Window<W>(viewKey);
    EXPECT_TRUE(w && w->isVisible()) << viewKey;
    return w;
  }
};

// The tri-party rollover entry opened on the contract due today (91003) from its manager, at
// its size of 620 x 720: the new terms are inside "续做交易信息" and can be read and typed.
TEST_F(RepoLayouts, TheTriPartyRolloverShowsItsNewTermsAtItsOwnSize) {
  auto* w = EntryOfContract<TSFMaturityContinueManageAdd>(TSFMaturityContinueManage::Key.c_str(),
                                                           TSFMaturityContinueManageAdd::Key, "91003");
  ASSERT_NE(w, nullptr);
  auto* group = w->findChild<QGroupBox*>(u"GroupTrade"_s);
  ASSERT_NE(group, nullptr);
  for (const QFont& font : Fonts(w)) {
    SCOPED_TRACE(font.family().toStdString());
    w->setFont(font);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(w->size(), QSize(620, 720));
    // Everything the window holds fits in it.
    EXPECT_LE(w->ImagePanel1->layout()->minimumSize().height(), w->height());
    ExpectInsideAndWhole(group, {w->edtNDeadline, w->edtDealDate, w->edtNMaturityDate, w->dtEndDate, w->edtNTakeDate,
                                 w->edtNRate, w->edtNFirstSettle, w->edtNInterest, w->edtNMaturitySettle});
  }
  // The new rate and amount take what is typed into them.
  for (auto [edit, text] : {std::pair{w->edtNRate, "2.5"}, std::pair{w->edtNFirstSettle, "1000000"}}) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, QString::fromLatin1(text));
    EXPECT_EQ(edit->Text(), text);
  }
}

// The maturity settlement's red marks stand at the end of the labels of the two trading units,
// on their fields' rows, clear of the labels' text.
TEST_F(RepoLayouts, TheMaturitySettlementMarksItsUnitsAtTheirLabels) {
  auto* w = EntryOfContract<TMaturitySettleManageAdd>(TMaturitySettleManage::Key.c_str(), TMaturitySettleManageAdd::Key);
  ASSERT_NE(w, nullptr);
  for (const QFont& font : Fonts(w)) {
    SCOPED_TRACE(font.family().toStdString());
    w->setFont(font);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (auto [mark, field, text] : {std::tuple{w->lbBFirm, static_cast<QWidget*>(w->edtBFIRMID), u"正回购方交易单元号"},
                                     std::tuple{w->lbSFirm, static_cast<QWidget*>(w->edtSFIRMID), u"逆回购方交易单元号"}}) {
      QLabel* label = nullptr;
      for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == QString::fromUtf16(text)) label = l;
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(mark->text(), u"*"_s);
      const QRect m = mark->geometry(), l = label->geometry(), f = field->geometry();
      EXPECT_TRUE(m.center().y() >= f.top() && m.center().y() <= f.bottom());  // on the field's row
      EXPECT_LE(m.right(), f.left());                                          // before the field
      EXPECT_GE(m.left(), l.left() + QFontMetrics(label->font()).horizontalAdvance(label->text()));
      EXPECT_LE(m.left() - (l.left() + QFontMetrics(label->font()).horizontalAdvance(label->text())), 80);
    }
  }
}

// The agreement repo managers' dates, times and deal numbers fit their columns: the longest
// value of each kind, in the grid's font, within the width the grid gives the column.
TEST_F(RepoLayouts, TheAgreementManagersColumnsHoldTheirLongestValues) {
  const std::map<AnsiString, QString> longest = {
      {"EXEC_DATE", u"2026-12-16"_s},      {"MATURITY_DATE", u"2026-12-16"_s},  {"END_DATE", u"2026-12-16"_s},
      {"OMATURITY_DATE", u"2026-12-16"_s}, {"AHEADEND_DATE", u"2026-12-16"_s},  {"OEXEC_DATE", u"2026-12-16"_s},
      {"NEXEC_DATE", u"2026-12-16"_s},     {"NMATURITY_DATE", u"2026-12-16"_s}, {"NEND_DATE", u"2026-12-16"_s},
      {"OEND_DATE", u"2026-12-16"_s},      {"SB_DATE", u"2026-12-16 22:27:47"_s}, {"EXEC_NO", u"HGC60035"_s},
      {"OEXEC_NO", u"HGC60035"_s},         {"NEXEC_NO", u"HGC60035"_s},         {"SB_NO", u"900005"_s}};
  for (const AnsiString& key : {TTerminationManage::Key, TExchangeQuoteManage::Key, TMaturityContinueManage::Key,
                                TMaturitySettleManage::Key, TRelievePledgeManage::Key}) {
    SCOPED_TRACE(key);
    auto* w = Open<TContractManageForm>(key.c_str());
    ASSERT_NE(w, nullptr);
    for (TXMLGrid* g : {w->Grid, w->Grid2}) {
      if (g == nullptr) continue;
      int checked = 0;
      for (const QFont& font : Fonts(g->InnerGrid)) {
        const QFontMetrics fm(font);
        for (int c = 1; c < g->Columns().Count(); ++c) {
          const TXMLGridColumn* column = g->Columns().GetItem(c);
          const auto value = longest.find(column->FieldName);
          if (value == longest.end() || column->Width() <= 0) continue;
          ++checked;
          EXPECT_LE(fm.horizontalAdvance(value->second) + 4, g->InnerGrid->columnWidth(c - 1))
              << column->FieldName << " in " << font.family().toStdString();
        }
      }
      EXPECT_GT(checked, 0);
    }
  }
}

// The collateral-exchange entry at its size of 490 x 658: every label of both panels shows its
// whole text, and everything fits in the window.
TEST_F(RepoLayouts, TheExchangeEntryShowsItsLabelsWhole) {
  auto* w = EntryOfContract<TExchangeQuoteManageAdd>(TExchangeQuoteManage::Key.c_str(), TExchangeQuoteManageAdd::Key);
  ASSERT_NE(w, nullptr);
  for (const QFont& font : Fonts(w)) {
    SCOPED_TRACE(font.family().toStdString());
    w->setFont(font);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(w->size(), QSize(490, 658));
    EXPECT_LE(w->ImagePanel1->layout()->minimumSize().height(), w->height());
    EXPECT_LE(w->ImagePanel1->layout()->minimumSize().width(), w->width());
    int labels = 0;
    for (QGroupBox* panel : {static_cast<QGroupBox*>(w->pnContentUp), static_cast<QGroupBox*>(w->pnContentBelow)})
      for (QLabel* l : panel->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty()) continue;
        ++labels;
        EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text())) << l->text().toStdString();
      }
    EXPECT_GT(labels, 30);
  }
}

// The tri-party declaration entry at its size of 800 x 680: the guarantee values and their
// total show a value of hundreds of billions whole, and everything fits in the window.
TEST_F(RepoLayouts, TheTriPartyDeclarationShowsItsTotalsWhole) {
  auto* w = EntryOfList<TSFTradeDeclareForm>("SFPPBOND", TTradeManage_SFForm::Key, TSFTradeDeclareForm::Key);
  ASSERT_NE(w, nullptr);
  w->edtSettleAmount->SetText("999999999999.99");
  w->VALUE->SetText("999999999999.99");
  w->ALLVALUE->SetText("999999999999.999");
  for (const QFont& font : Fonts(w)) {
    SCOPED_TRACE(font.family().toStdString());
    w->setFont(font);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Its own size as far as the screen's work area holds it with its frame.
    const QSize area = w->screen()->availableGeometry().size();
    EXPECT_LE(w->width(), std::max(800, w->ImagePanel1->layout()->minimumSize().width()));
    EXPECT_GE(w->width(), std::min(800, area.width() - 60));
    EXPECT_GE(w->height(), std::min(680, area.height() - 60));
    EXPECT_LE(w->ImagePanel1->layout()->minimumSize().width(), w->width());
    EXPECT_LE(w->ImagePanel1->layout()->minimumSize().height(), w->height());
    for (TbsSkinCurrencyEdit* e : {w->edtSettleAmount, w->VALUE, w->ALLVALUE}) {
      SCOPED_TRACE(e->objectName().toStdString());
      EXPECT_EQ(e->text().front(), u'9');
      EXPECT_LE(QFontMetrics(e->font()).horizontalAdvance(e->text()) + 6, e->width());
    }
  }
}

// One repo entry window at the size it opens at, opened as the trader opens it.
struct OwnSize {
  const char* name;
  std::function<TbaseForm*()> open;
  QSize size;
};

// Every repo entry opened at its own size holds everything it shows within that size, and each
// of its inputs has the full height its text needs, in the window's font and in the CJK font.
TEST_F(RepoLayouts, EveryEntryStandsWholeAtItsOwnSize) {
  const std::vector<OwnSize> windows = {
      {"TSFMaturityContinueManageAdd",
       [this] {
         return EntryOfContract<TSFMaturityContinueManageAdd>(TSFMaturityContinueManage::Key.c_str(),
                                                              TSFMaturityContinueManageAdd::Key);
       },
       {620, 720}},
      {"TExchangeQuoteManageAdd",
       [this] {
         return EntryOfContract<TExchangeQuoteManageAdd>(TExchangeQuoteManage::Key.c_str(), TExchangeQuoteManageAdd::Key);
       },
       {490, 658}},
      {"TSFExchangeQuoteManageAdd",
       [this] {
         return EntryOfContract<TSFExchangeQuoteManageAdd>(TSFExchangeQuoteManage::Key.c_str(),
                                                           TSFExchangeQuoteManageAdd::Key);
       },
       {750, 648}},
      {"TSFPatchManageAdd",
       [this] { return EntryOfContract<TSFPatchManageAdd>(TPatchManage::Key.c_str(), TSFPatchManageAdd::Key); },
       {750, 560}},
      {"TTradeDeclearForm", [this] { return EntryOfList<TTradeDeclearForm>("CJSBGL", TTradeManage_HGForm::Key, TTradeDeclearForm::Key); },
       {504, 728}},
      {"TTradeDeclearREITsView",
       [this] { return ViewOfList<TTradeDeclearREITsView>("CJSBGLRS", TTradeManage_REITsForm::Key, TTradeDeclearREITsView::ViewKey); },
       {498, 555}},
      {"TTradeDeclearREITsForm",
       [this] { return EntryOfList<TTradeDeclearREITsForm>("CJSBGLRS", TTradeManage_REITsForm::Key, TTradeDeclearREITsForm::Key); },
       {504, 760}},
      {"TTerminationManageAdd",
       [this] {
         return EntryOfContract<TTerminationManageAdd>(TTerminationManage::Key.c_str(), TTerminationManageAdd::Key);
       },
       {490, 402}},
  };
  for (const OwnSize& c : windows) {
    SCOPED_TRACE(c.name);
    TbaseForm* w = c.open();
    ASSERT_NE(w, nullptr);
    for (const QFont& font : Fonts(w)) {
      SCOPED_TRACE(font.family().toStdString());
      w->setFont(font);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      EXPECT_EQ(w->size(), c.size);
      const QSize needed = w->ImagePanel1->layout()->minimumSize();
      EXPECT_LE(needed.width(), c.size.width());
      EXPECT_LE(needed.height(), c.size.height());
      int inputs = 0;
      for (QWidget* input : w->findChildren<QWidget*>()) {
        if (!input->isVisible()) continue;
        if (!qobject_cast<QLineEdit*>(input) && !qobject_cast<QComboBox*>(input) &&
            !qobject_cast<QAbstractSpinBox*>(input))
          continue;
        if (qobject_cast<QLineEdit*>(input) && qobject_cast<QWidget*>(input->parent()) &&
            (qobject_cast<QComboBox*>(input->parent()) || qobject_cast<QAbstractSpinBox*>(input->parent())))
          continue;  // the line inside a box or a date
        ++inputs;
        EXPECT_GE(input->height(), input->sizeHint().height()) << input->objectName().toStdString();
      }
      EXPECT_GT(inputs, 5);
    }
  }
}

}  // namespace
