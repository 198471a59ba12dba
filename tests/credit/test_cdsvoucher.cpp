// The CDS voucher declarations on a logged-in terminal: the own list (3189) opened from the menu
// with its rows and the cancellation after the question (1240), the entry from its 新增 with its
// checks and amounts, the declaration (1239) matched or recorded, and the list brought up
// afterwards.
#include "credit_fixture_cds.h"
#include "frmCDSVoucherQuoteQuery.h"
#include "frmVoucherTradeInput.h"
#include "frmVoucherTradeManage.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "gbk.h"
#include "post_as.h"
#include "trader_input.h"
#include "exchange_reply.h"
#include "scenario_copy.h"

namespace {

const AnsiString kVoucher = "159901  24电力CDS凭证01";

class CdsVoucher : public CdsTestOn<CreditTerminal> {
 protected:
  void TearDown() override {
    CloseAll();
    CdsTestOn<CreditTerminal>::TearDown();
  }
  static void CloseAll() {
    for (const AnsiString& key : {TVoucherTradeManageForm::Key, TVoucherTradeInput::Key})
      if (QWidget* w = WindowManager ? WindowManager->GetWindow(key) : nullptr) delete w;
    Flush();
  }
  // A window of the menu; the entry from 新增 of the list the menu opens.
  template <class W>
  W* Open(const AnsiString& key) {
    if (key != TVoucherTradeInput::Key) return OpenFromMenu<W>(key.c_str());
    auto* list = OpenFromMenu<TVoucherTradeManageForm>(TVoucherTradeManageForm::Key.c_str());
    if (!list || !traderinput::Click(list->Button("AddButton"))) return nullptr;
    return qobject_cast<W*>(WindowManager->GetWindow(key));
  }
  TVoucherTradeManageForm* List() {
    return qobject_cast<TVoucherTradeManageForm*>(WindowManager->GetWindow(TVoucherTradeManageForm::Key));
  }
  static std::vector<AnsiString> Orders(TXMLGrid* g) {
    std::vector<AnsiString> out;
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r) out.push_back(RowAttr(g, r, "ORDERNO"));
    std::sort(out.begin(), out.end());
    return out;
  }
  // An entry that passes every check: the counterparty T10201, 1000 at 100.
  TVoucherTradeInput* Entry() {
    auto* w = Open<TVoucherTradeInput>(TVoucherTradeInput::Key);
    w->BONDID->SetItemIndex(w->BONDID->Items.IndexOf(kVoucher));
    w->REQUESTNO->SetText("201");
    w->DIR->SetItemIndex(0);
    w->ACCOUNT->SetText("A101000001");
    w->FIRMID->SetText("11001");
    w->OTHERTRADER->SetText("T10201");
    traderinput::TypeAndLeave(w->QTY, "1000");
    traderinput::TypeAndLeave(w->PRICE, "100");
    return w;
  }
};

// An exchange whose day holds a waiting declaration more of the first's, 700101, naming a
// counterparty trader of markup characters.
class CdsVoucherOfOddRows : public CdsVoucher {
 protected:
  void Configure(exsim::Options&) override {
    scenariocopy::EditTable(scenario, "cdsvouchers", [](exsim::Table& t) {
      std::vector<AnsiString> odd = t.rows.front();
      odd[static_cast<size_t>(t.Column("ORDERNO"))] = "700101";
      odd[static_cast<size_t>(t.Column("OTHERTRADE"))] = "T&<>'\"1";
      t.rows.push_back(odd);
    });
  }
};

TEST_F(CdsVoucherOfOddRows, TheListShowsTheOwnWaitingDeclarationsAsSent) {
  // The exchange's list with a record more whose agreement number holds a "~" (a piece of 14
  // fields), 700102: the list leaves it out.
  ScopedReply wide(*sim, "3189", [](const AnsiString& reply) {
    std::vector<std::string> f = exsim::Split(exsim::Split(reply, '^').front(), '~');
    f.at(2) = "700102";    // ORDERNO
    f.at(3) += "~2";       // REQUEST
    return reply + "^" + exsim::Join(f, '~');
  });
  auto* m = Open<TVoucherTradeManageForm>(TVoucherTradeManageForm::Key);
  ASSERT_NE(m, nullptr);
  ASSERT_FALSE(Sent("3189").empty());
  EXPECT_EQ(Orders(m->Grid), (std::vector<AnsiString>{"700001", "700002", "700101"}));
  SelectGridKey(m->Grid, "700101");
  EXPECT_EQ(GetRootAttribute(m->SelectedRecord(), "OTHERTRADE", ""), "T&<>'\"1");
  struct Shown {
    const char *field, *value, *text;
  } shown[] = {{"DIR", "B", "买入"}, {"DIR", "S", "卖出"}, {"DIR", "X", "X"}, {"BONDID", "B", "B"}};
  for (const Shown& s : shown) {
    AnsiString v = s.value;
    m->Grid->OnFormat(m->Grid, s.field, v);
    EXPECT_EQ(v, s.text) << s.field << " " << s.value;
  }
  // An empty reply empties the list; a failed one keeps it.
  ScopedReply none(*sim, "3189", "");
  exsim::Fault f;
  f.kind = exsim::Fault::AppError;
  f.path = "QueryServlet";
  f.command = "3189";  // not a query the running terminal sends meanwhile
  f.text = "E:查询失败";
  sim->AddFault(f);
  m->Button("TeButton1")->click();
  EXPECT_FALSE(m->Grid->IsEmpty());
  m->Button("TeButton1")->click();
  EXPECT_TRUE(m->Grid->IsEmpty());
}

TEST_F(CdsVoucher, CancelActsOnTheSelectedDeclarationAfterTheQuestion) {
  auto* m = Open<TVoucherTradeManageForm>(TVoucherTradeManageForm::Key);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Refusal([&] { m->Button("CancelButton")->click(); }), "请选择一条报价数据！");
  ASSERT_TRUE(SelectGridKey(m->Grid, "700002"));
  (*boxes)->SetAnswer(MessageCancel);
  m->Button("CancelButton")->click();
  EXPECT_TRUE(Sent("1240").empty());
  EXPECT_EQ(LastBox(), "是否要撤销该条数据？");
  (*boxes)->SetAnswer(MessageOk);
  m->Button("CancelButton")->click();
  ASSERT_EQ(Sent("1240").size(), 1u);
  EXPECT_EQ(Sent("1240")[0].msg, "159902~700002");
  EXPECT_EQ(LastBox(), "撤销成功！");
  EXPECT_EQ(Orders(m->Grid), std::vector<AnsiString>{"700001"});
  // The cancelled declaration has left the list: nothing else is cancelled in its place.
  EXPECT_EQ(Refusal([&] { m->Button("CancelButton")->click(); }), "请选择一条报价数据！");
  EXPECT_EQ(Sent("1240").size(), 1u);
  // A refused cancel keeps the row and says no success.
  ASSERT_TRUE(SelectGridKey(m->Grid, "700001"));
  exsim::Fault f;
  f.kind = exsim::Fault::AppError;
  f.path = "QuoteServlet";
  f.text = "E:撤销失败";
  sim->AddFault(f);
  (*boxes)->Clear();
  m->Button("CancelButton")->click();
  EXPECT_EQ(LastBox(), "撤销失败");
  EXPECT_EQ(Orders(m->Grid), std::vector<AnsiString>{"700001"});
}

TEST_F(CdsVoucher, TheEntryOffersTradableVouchersAndComputesTheAmounts) {
  auto* w = Open<TVoucherTradeInput>(TVoucherTradeInput::Key);
  ASSERT_NE(w, nullptr);
  // Product "12" of status N or S only.
  EXPECT_EQ(w->VoucherItems(), (std::vector<AnsiString>{kVoucher, "159902  24华能CDS凭证01"}));
  EXPECT_EQ(w->DIR->ItemIndex(), -1);
  EXPECT_EQ(w->settleMode->Text(), "RTGS");
  EXPECT_EQ(w->SETTLEDATE->Date(), QDate(2024, 1, 2));
  w->BONDID->SetItemIndex(0);
  EXPECT_EQ(w->edtNBondName->Text(), "24电力CDS凭证01");
  struct Case {
    const char *qty, *price;
    TbsSkinEdit* TVoucherTradeInput::*left;
    const char *capital, *amount;  // after leaving the field
    const char* box;               // the exit check's box; empty: none
  } cases[] = {
      {"5", "", &TVoucherTradeInput::QTY, "0.50", "0.00", ""},
      {"1000", "100", &TVoucherTradeInput::PRICE, "100.00", "1000000.00", ""},
      {"abc", "100", &TVoucherTradeInput::QTY, "100.00", "1000000.00", "数量ABC不是正确的数值"},
      {"3", "9x", &TVoucherTradeInput::PRICE, "100.00", "1000000.00", "价格9x不是正确的数值"},
      {"0", "", &TVoucherTradeInput::QTY, "0.00", "0.00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AnsiString(c.qty) + " " + c.price);
    (*boxes)->Clear();
    TbsSkinEdit* left = w->*c.left;
    TbsSkinEdit* other = left == w->QTY ? w->PRICE : w->QTY;
    other->SetText(left == w->QTY ? c.price : c.qty);
    traderinput::TypeAndLeave(left, left == w->QTY ? c.qty : c.price);
    EXPECT_EQ(w->Capital->Text(), c.capital);
    EXPECT_EQ(w->expectAmount->Text(), c.amount);
    EXPECT_EQ(LastBox(), c.box);
    if (*c.box) {
      EXPECT_EQ(left->Text(), "");
    }
  }
  // A change of voucher empties the price only.
  w->PRICE->SetText("99");
  w->BONDID->SetItemIndex(1);
  EXPECT_EQ(w->PRICE->Text(), "");
  EXPECT_EQ(w->Capital->Text(), "0.00");
}

TEST_F(CdsVoucher, TheEntryRefusesWhatItsChecksRefuse) {
  struct Case {
    std::function<void(TVoucherTradeInput&)> change;
    const char* refusal;  // empty: sent
  } cases[] = {
      {[](TVoucherTradeInput& w) { w.BONDID->SetText("159901"); w.BONDID->SetItemIndex(-1); }, "请选择证券代码！"},
      {[](TVoucherTradeInput& w) {
         w.BONDID->SetText("159999");  // no entry's code
         w.PRICE->SetText("100");
       },
       "证券代码输入错误,请重新选择！"},
      {[](TVoucherTradeInput& w) { w.REQUESTNO->SetText(""); }, "请输入约定号！"},
      {[](TVoucherTradeInput& w) { w.ACCOUNT->SetText("A10100000"); }, "证券账户长度必须为10位！"},
      {[](TVoucherTradeInput& w) { w.ACCOUNT->SetText("1010000001"); }, "证券账户第一位必须是大写字母！"},
      {[](TVoucherTradeInput& w) { w.FIRMID->SetText("1100"); }, "交易单元号长度必须为5位！"},
      {[](TVoucherTradeInput& w) { w.OTHERTRADER->SetText(""); }, "请输入对手方交易员！"},
      {[](TVoucherTradeInput& w) { w.DIR->SetItemIndex(-1); }, "请选择买卖方向！"},
      {[](TVoucherTradeInput& w) { w.QTY->SetText("0"); }, "数量必须是在0-10亿之间！"},
      {[](TVoucherTradeInput& w) { w.QTY->SetText("1000000000"); }, "数量必须是在0-10亿之间！"},
      {[](TVoucherTradeInput& w) { w.QTY->SetText("9999999999"); }, "数量9999999999不是正确的数值！"},
      {[](TVoucherTradeInput& w) { w.REQUESTNO->SetText("12"); }, "约定号长度必须为3位！"},
      {[](TVoucherTradeInput& w) { w.REQUESTNO->SetText("1A3"); }, "约定号1A3不是正确的数值！"},
      {[](TVoucherTradeInput& w) { w.PRICE->SetText("1.2345"); }, "价格大于零,并且小数点后最多为3位小数！"},
      {[](TVoucherTradeInput& w) { w.PRICE->SetText("1000"); }, "价格必须是在0-1000之间！"},
      {[](TVoucherTradeInput& w) { w.PRICE->SetText("999.999"); }, ""},
      {[](TVoucherTradeInput& w) { w.OTHERTRADER->SetText("T1~201"); }, "reserved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    sim->ClearRequests();
    TVoucherTradeInput* w = Entry();
    c.change(*w);
    const AnsiString box = Refusal([&] { w->btn_commit->click(); });
    if (!*c.refusal) {
      ASSERT_EQ(Sent("1239").size(), 1u) << box;
      EXPECT_EQ(Sent("1239")[0].msg, "159901~B~T10201~A101000001~11001~999.999~1000~100.00~9999990.00~201");
    } else {
      EXPECT_TRUE(Sent("1239").empty());
      if (AnsiString(c.refusal) != "reserved") {
        EXPECT_EQ(box, c.refusal);
      }
    }
    CloseAll();
  }
}

TEST_F(CdsVoucher, TheDeclarationIsMatchedOrRecordedAndTheListComesUp) {
  struct Case {
    const char *qty, *price, *request, *dir;
    const char* box;
    bool listed;  // the declaration waits in the list afterwards
  } cases[] = {
      // T10201's waiting sale 700003 of 300 at 100.25 under agreement 103, named this trader.
      {"300", "100.25", "103", "买入", "匹配成功！", false},
      {"300", "100.25", "104", "买入", "录入成功！", true},
      {"300", "100.25", "103", "卖出", "录入成功！", true},
  };
  // the own waiting declarations: the scenario's, then those the cases recorded
  std::vector<AnsiString> before = {"700001", "700002"};
  for (const Case& c : cases) {
    SCOPED_TRACE(AnsiString(c.request) + c.dir);
    CloseAll();
    const size_t sent = Sent("1239").size();
    TVoucherTradeInput* w = Entry();
    ASSERT_NE(w, nullptr);
    traderinput::TypeAndLeave(w->QTY, c.qty);
    // The price typed and committed at once, without leaving its field.
    w->PRICE->SetText(c.price);
    w->REQUESTNO->SetText(c.request);
    w->DIR->SetItemIndex(w->DIR->Items.IndexOf(c.dir));
    (*boxes)->Clear();
    w->btn_commit->click();
    ASSERT_EQ(Sent("1239").size(), sent + 1) << LastBox();
    const std::vector<AnsiString> f = LastFields("1239");
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(f[7], "30.00");
    EXPECT_EQ(f[8], "300750.00");
    ASSERT_FALSE((*boxes)->Boxes().empty());
    EXPECT_EQ((*boxes)->Boxes().front().text, c.box);
    Flush();
    EXPECT_EQ(WindowManager->GetWindow(TVoucherTradeInput::Key), nullptr);
    ASSERT_NE(List(), nullptr);
    std::vector<AnsiString> waiting = Orders(List()->Grid);
    if (c.listed) {
      ASSERT_EQ(waiting.size(), before.size() + 1);
      EXPECT_GT(waiting.back(), before.back());  // the new declaration, numbered after them
      before.push_back(waiting.back());
    }
    EXPECT_EQ(waiting, before);
  }
}

// Two traders of two firms: zuser's declaration waits until quser declares the opposite side
// to him; both are then matched, leave zuser's list and show so in the declaration query.
TEST_F(CdsVoucher, TheCounterpartysOppositeDeclarationMatchesAWaitingOne) {
  TVoucherTradeInput* w = Entry();
  w->btn_commit->click();
  ASSERT_EQ(Sent("1239").size(), 1u) << LastBox();
  EXPECT_EQ((*boxes)->Boxes().front().text, "录入成功！");
  Flush();
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(Orders(List()->Grid), (std::vector<AnsiString>{"700001", "700002", "700007"}));

  const std::string quser = sim->OpenSession("quser");
  EXPECT_EQ(PostAs(*sim, quser, "1239", "159901~S~T10101~B102000001~12001~100~1000~100.00~1000000.00~201"), "OK");
  QTest::mouseClick(List()->Button("TeButton1"), Qt::LeftButton);
  EXPECT_EQ(Orders(List()->Grid), (std::vector<AnsiString>{"700001", "700002"}));

  auto* query = Open<TCDSVoucherQuoteQuery>(TCDSVoucherQuoteQuery::Key);
  ASSERT_NE(query, nullptr);
  TCDSVoucherQuoteQuery& q = *query;
  Between(q, {2024, 1, 1}, {2024, 1, 31});
  Press(q.QueryButton);
  const int row = gridinput::RowOfField(q.Grid, "ORDERNO", "700007");
  ASSERT_GE(row, 0);
  EXPECT_EQ(GetRootAttribute(q.Grid->RowRecord(row), "STATUS", ""), BaseData().GetCaption("ORDER_STATUS", "3", "?"));
  // quser's side of the same match
  const AnsiString theirs = QueryAs(*sim, quser, "31901~30~~159901~~20240101~20240131~");
  EXPECT_NE(theirs.find("~700008~201~159901~S~"), AnsiString::npos) << theirs;
}

}  // namespace
