// The repo windows over texts the exchange cut in the middle of a character: a security name or
// a participant name of the initial data, a trader or firm name of a credit line, ending in a
// lone lead byte. Every later field keeps its own value, in what the windows offer, show,
// compute and send.
#include <QAbstractButton>

#include "Frmsfaccreditmanage.h"
#include "Frmsfppmanage.h"
#include "Frmsfpptradedeclare.h"
#include "WindowManager.h"
#include "frmTpHuigouManageForm.h"
#include "frmTpHuigouQueryForm.h"
#include "lonelead_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

class RepoLoneLeadRows : public LoneLeadTerminal {
 protected:
  void Cut(exsim::Scenario& s) override {
    // 019981: unit face value 100 (field 8), basket 01 (field 20), full-price valuation 101.25
    // (field 21).
    AddCutSecurities(s, "01998", "01", {{8, "100"}, {20, "01"}, {21, "101.25"}}, "02");
    for (exsim::Participant& p : s.participants)
      if (p.id == "101") p.name = "东方证券\xD6";
  }
  // The entry a list of the menu (under its key) opens with its 新增 button.
  template <class W>
  W* NewEntry(const char* code, const AnsiString& listKey, const AnsiString& entryKey) {
    QWidget* list = OpenFromMenu<QWidget>(code, listKey.c_str());
    if (!list) return nullptr;
    list->activateWindow();
    EXPECT_TRUE(traderinput::Click(list->findChild<QAbstractButton*>(QStringLiteral("TeThemeButton1"))));
    return qobject_cast<W*>(WindowManager->GetWindow(entryKey));
  }
};

}  // namespace

// The security list of the initial data read by the agreement and tri-party repo entries: the
// product and status after a cut name decide what is offered, and the chosen security's unit,
// basket and valuation give the face total and the guarantee value; the own participant's cut
// name shows without the fields after it.
TEST_F(RepoLoneLeadRows, TheSecurityListKeepsEveryFieldAfterACutName) {
  LogIn("zuser", "zpass");
  const std::vector<AnsiString> offered = {"019981  截断\xD6", "019983  停牌\xFE"};

  auto* opened = NewEntry<TTpHuigouManageForm>("YXSB", TTpHuigouQueryForm::Key, TTpHuigouManageForm::Key);
  ASSERT_NE(opened, nullptr);
  TTpHuigouManageForm& intention = *opened;
  EXPECT_EQ(Starting(intention.PickList(), "01998"), offered);
  ASSERT_TRUE(Choose(intention.BONDID, AsShown(offered[0])));
  EXPECT_EQ(AsShown(intention.edtBondName->Text()), AsShown("截断\xD6"));
  TypeAndLeave(intention.edtQTY, u"100"_s);
  EXPECT_EQ(intention.Huigou_Capital->Text(), "100000");  // 100 x 100 x 10
  EXPECT_EQ(AsShown(intention.edtSuppName->Text()), AsShown("东方证券\xD6"));

  auto* declaration = NewEntry<TSFTradeDeclareForm>("SFPPBOND", TTradeManage_SFForm::Key, TSFTradeDeclareForm::Key);
  ASSERT_NE(declaration, nullptr);
  TSFTradeDeclareForm& triparty = *declaration;
  std::vector<AnsiString> items;
  for (int i = 0; i < triparty.BONDID->count(); ++i) items.push_back(ToGbk(triparty.BONDID->itemText(i)));
  EXPECT_EQ(Starting(items, "01998"), (std::vector<AnsiString>{ToGbk(AsShown(offered[0])), ToGbk(AsShown(offered[1]))}));
  ASSERT_TRUE(Choose(triparty.BONDID, AsShown(offered[0])));
  EXPECT_EQ(triparty.edtBasket->Text(), "01");
  EXPECT_EQ(triparty.ALLVALUE->Text(), "101.25");
  EXPECT_EQ(triparty.CONVERT->Text(), "10");  // the haircut of basket 01
  TypeAndLeave(triparty.edtQTY, u"100"_s);
  EXPECT_EQ(triparty.VALUE->Text(), "91125");  // (1 - 10 %) x 100 x 101.25 x 10
  EXPECT_EQ(AsShown(triparty.edtSuppName->Text()), AsShown("东方证券\xD6"));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// 授信名单管理 (query 3158): a credit line whose credited trader's or firm's name ends in a lone
// lead byte is still the own firm's grant, shows every later column in its place and is
// cancelled by its own number.
TEST_F(RepoLoneLeadRows, CreditLinesKeepTheirPartyAfterACutName) {
  auto line = [](const char* trader, const char* firm, const AnsiString& firmName, const AnsiString& traderName,
                 const char* number) {
    return std::map<std::string, AnsiString>{
        {"TRADERID", trader},   {"TRADER", traderName},  {"COMPANYID", firm},
        {"COMPANY", firmName},  {"PPTRADERID", "T10101"}, {"PPTRADER", "张三"},
        {"PPCOMPANY", "101"},   {"PPCOMPANYNAME", "东方证券交易商"}, {"ORDERNO", number},
        {"DATE", "2024-01-02"}, {"STATUS", "1"}};
  };
  SetRows("sfcreditlines", {line("T10201", "102", "南山银行", "王\xD6", "6101"),
                            line("T10301", "103", "西湖\xB0", "钱七", "6102")});
  LogIn("zuser", "zpass");  // the window is made and loaded at login
  ChooseInMenu("SFSXCONFRIM");
  auto* w = qobject_cast<TSFAccreditManage*>(form->ResidentWindow("TSFAccreditManage"));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&] { return !w->Grid->IsEmpty() && w->Grid->ShownCount == 2; }));  // both lines
  const std::vector<const char*> columns = {"COMPANYID", "COMPANY", "DATE"};
  EXPECT_EQ(RowOf(w->Grid, "ORDERNO", "6101", columns), (std::vector<AnsiString>{"102", "南山银行", "2024-01-02"}));
  EXPECT_EQ(RowOf(w->Grid, "ORDERNO", "6102", columns),
            (std::vector<AnsiString>{"103", "西湖" + ToGbk(QString(QChar(0xFFFD))), "2024-01-02"}));

  sim->ClearRequests();
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "6101"));
  w->Button("btDel")->click();
  const auto sent = sim->RequestsOf("1207");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "6101~");
}
