// The CDS windows over texts the exchange cut in the middle of a character (a lone lead byte at
// the end of a name): the security list's product and status after a cut name, and every field
// of a voucher's detail after its cut names, keep their own values.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <algorithm>

#include "lonelead_fixture.h"
#include "when_modal.h"
#include "trader_input.h"
#include "Frmcdstradeinput.h"
#include "Frmcdstrademanage.h"
#include "WindowManager.h"
#include "frmBondDetailQueryForm.h"
#include "frmVoucher.h"

using namespace Qt::StringLiterals;

namespace {

class CreditLoneLeadRows : public LoneLeadTerminal {
 protected:
  void Cut(exsim::Scenario& s) override {
    AddCutSecurities(s, "12299", "03", {}, "02");
    // the voucher 159901 named with a lone lead byte at the end of either name
    exsim::Table& vouchers = s.tables.at("vouchers");
    for (auto& row : vouchers.rows)
      if (vouchers.Value(row, "VOUCHERID") == "159901") {
        row[static_cast<size_t>(vouchers.Column("BONDNAME"))] = "24电力CDS凭证\xD6";
        row[static_cast<size_t>(vouchers.Column("SIMPLENAME"))] = "电力\xB0";
      }
  }
};

}  // namespace

// CDS指定对手方申报: the reference obligations offered are the cut names' securities of their
// product and status, and the one chosen shows its own name.
TEST_F(CreditLoneLeadRows, TheTradeEntryOffersTheSecuritiesByTheirProduct) {
  LogIn("zuser", "zpass");
  // opened as the trader opens it: 新增 of CDS协商成交申报管理
  auto* list = OpenFromMenu<TCDSTradeManageForm>(TCDSTradeManageForm::Key.c_str());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(traderinput::Click(list->findChild<QAbstractButton*>(u"AddButton"_s)));
  auto* entry = qobject_cast<TCDSTradeForm*>(WindowManager->GetWindow(TCDSTradeForm::Key));
  ASSERT_NE(entry, nullptr);
  TCDSTradeForm& w = *entry;
  QComboBox* bonds = w.PageControl2->BONDID;
  std::vector<QString> ours;
  for (int i = 0; i < bonds->count(); ++i)
    if (bonds->itemText(i).startsWith(u"12299"_s)) ours.push_back(bonds->itemText(i));
  EXPECT_EQ(ours, (std::vector<QString>{AsShown("122991  截断\xD6"), AsShown("122993  停牌\xFE")}));
  ASSERT_TRUE(Choose(bonds, AsShown("122991  截断\xD6")));
  EXPECT_EQ(AsShown(w.PageControl2->edtBondName->Text()), AsShown("截断\xD6"));
}

// CDS凭证详情 opened from the security query by a double click on a voucher whose names end in
// a lone lead byte: every later field of the 3191 reply shows in its own control.
TEST_F(CreditLoneLeadRows, TheVoucherDetailKeepsEveryFieldAfterACutName) {
  LogIn("zuser", "zpass");
  ChooseInMenu("ZQCX");
  auto* q = qobject_cast<TBondDetailQueryForm*>(WindowManager->GetWindow("ZQCX"));
  ASSERT_NE(q, nullptr);
  q->findChild<TbsSkinButton*>(u"TeButton1"_s)->click();
  ASSERT_TRUE(Until([&] { return q->Grid->ShownCount > 0; }));
  const int row = gridinput::RowOfField(q->Grid, "BONDID", "159901");
  ASSERT_GE(row, 0);
  std::map<std::string, QString> shown;
  WhenModal view([&](QWidget* m) {
    auto* v = qobject_cast<TVoucherForm*>(m);
    ASSERT_NE(v, nullptr);
    for (const char* name : {"VOUCHERID", "BONDNAME", "SIMPLENAME", "edtBody", "ORGAN", "CREATEPRICE"})
      shown[name] = v->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    shown["STARTDATE"] = FromGbk(v->STARTDATE->Text());
    shown["ENDDATE"] = FromGbk(v->ENDDATE->Text());
    shown["obligations"] = QString::number(v->XMLGrid2->ShownCount);
    v->close();
  });
  gridinput::DoubleClickCell(q->Grid, gridinput::FirstShownColumn(q->Grid), row);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(view.Seen());
  const exsim::Table t = sim->GetTable("vouchers");
  std::vector<AnsiString> voucher;
  for (const auto& r : t.rows)
    if (t.Value(r, "VOUCHERID") == "159901") voucher = r;
  ASSERT_FALSE(voucher.empty());
  auto field = [&](const char* column) { return FromGbk(t.Value(voucher, column)); };
  EXPECT_EQ(shown, (std::map<std::string, QString>{{"VOUCHERID", u"159901"_s},
                                                    {"BONDNAME", AsShown("24电力CDS凭证\xD6")},
                                                    {"SIMPLENAME", AsShown("电力\xB0")},
                                                    {"edtBody", field("BODY")},
                                                    {"ORGAN", field("ORGAN")},
                                                    {"CREATEPRICE", field("CREATEPRICE")},
                                                    {"STARTDATE", u"2024-02-01"_s},
                                                    {"ENDDATE", u"2025-01-24"_s},
                                                    {"obligations", u"2"_s}}));
}
