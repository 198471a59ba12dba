// The CDS contract history, the long-form confirmation and the CDS deal query of a logged-in
// terminal, opened from its menu: the history's request by counterparty with its captions and
// pop-up; how the contract grids show their columns; the long form
// from both contract queries' double-clicks, its pay-mode and product layouts, a reload that
// keeps nothing of the previous contract and a row refused for a lost date; the deal query's
// request by role, its captions, the deal number's check, the date order and the export.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "Frmcdsdealquery.h"
#include "Frmcdseventsettlemanage.h"
#include "PagingBar.h"
#include "PresetDialog.h"
#include "QueryConditions.h"
#include "WindowManager.h"
#include "credit_fixture_cds.h"
#include "fake.h"
#include "frmCDSConfirmView.h"
#include "frmCDSNegoQuery.h"
#include "frmCDSNotSettleQuery.h"
#include "Frmcdsterminationmanage.h"
#include "Frmcdxlifecyclemanage.h"
#include "gbk.h"

#include "scenario_copy.h"

namespace {

class CdsQuery : public CdsTestOn<CreditTerminal> {
 protected:
  template <class W>
  W& Open(const AnsiString& key) {
    auto* w = OpenFromMenu<W>(key.c_str());
    EXPECT_NE(w, nullptr) << key;
    return *w;
  }
  static AnsiString Label(TPagedQueryForm& q) { return ToGbk(q.Paging->LabelPage->text()); }
  static TCDSConfirmViewForm* LongForm() {
    return qobject_cast<TCDSConfirmViewForm*>(WindowManager->GetWindow(TCDSConfirmViewForm::Key));
  }
  // The record of the grid row whose EXEC_NO is execNo (then the selected row); empty when none.
  static AnsiString RowOf(TXMLGrid* grid, const AnsiString& execNo) {
    for (int r = grid->FirstDataRow; !grid->IsEmpty() && r < grid->RowCount(); ++r)
      if (RowAttr(grid, r, "EXEC_NO") == execNo) return grid->RowRecord(r);
    return "";
  }
  // Sets columns of the contract in the simulator's table: a record the exchange's scenario
  // cannot hold (a date that is none).
  void SetContract(const AnsiString& execNo, const std::vector<std::pair<const char*, AnsiString>>& values) {
    sim->WithTable("cdscontracts", [&](exsim::Table* t) {
      for (auto& row : t->rows)
        if (t->Value(row, "EXEC_NO") == execNo)
          for (const auto& [column, value] : values) row[static_cast<size_t>(t->Column(column))] = value;
    });
  }
  static AnsiString TextOf(QWidget* c) {
    if (auto* e = dynamic_cast<TCustomEdit*>(c)) return e->Text();
    if (auto* m = dynamic_cast<TCustomMemo*>(c)) return m->Text();
    if (auto* b = dynamic_cast<TCustomComboBox*>(c)) return b->Text();
    if (auto* d = dynamic_cast<TbsSkinDateEdit*>(c)) return ToGbk(d->date().toString(QStringLiteral("yyyy-MM-dd")));
    return "?";
  }
};

TEST_F(CdsQuery, TheHistoryAsksByCounterpartyShowsCaptionsAndOpensTheManagers) {
  TCDSNotSettleQuery& q = Open<TCDSNotSettleQuery>(TCDSNotSettleQuery::Key);
  EXPECT_EQ(q.Caption(), "历史合约查询");
  EXPECT_TRUE(q.Grid->IsEmpty());
  EXPECT_EQ(Label(q), "第1页/共0页");
  EXPECT_TRUE(SentWith("3171").empty());  // nothing is asked at opening
  EXPECT_FALSE(q.Paging->BtnNextPage->isEnabled());
  EXPECT_TRUE(Offered(q.Grid, q.pmBoqPMenu_Com).empty());

  struct Pick {
    const char *item, *cmd;
    int total;
  } picks[] = {{"全部债券交易参与人", "31711~30~~~0~A~", 34},  // 6 of them with the counterparty firm 104
               // with 102: the one a confirmed declaration made, not the three a confirmed
               // termination, credit-event settlement and close-out ended
               {"[102]南山银行", "31711~30~102~102~0~A~", 18},
               {"[103]西湖基金", "31711~30~103~103~0~A~", 10}};
  TbsSkinComboBox* company = q.Conditions->Combo("NAME_COMPANY");
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.item);
    ASSERT_TRUE(traderinput::ChooseInBox(company, p.item));
    Press(q.QueryButton);
    EXPECT_EQ(SentWith("3171").back().cmd, p.cmd);
    EXPECT_EQ(q.TotalRecords, p.total);
  }
  const AnsiString r = RowOf(q.Grid, "200002");
  const std::pair<const char*, AnsiString> captions[] = {
      {"STATUS", "已确认"},        {"MARK", "正常"},         {"PAYWAY", "到期一次性支付"},
      {"SETTLE_MODE", "实物结算"}, {"BPRODUCT_YN", "否"},    {"BONDKIND", "101000000"}};
  for (const auto& [field, caption] : captions) EXPECT_EQ(GetRootAttribute(r, field, ""), caption) << field;

  // With rows the pop-up offers the three managers again; each opens by its key.
  EXPECT_EQ(Offered(q.Grid, q.pmBoqPMenu_Com), (std::vector<AnsiString>{"提前终止申报", "信用事件申报", "合约了结"}));
  gridinput::ContextMenuAt(q.Grid, gridinput::FirstShownColumn(q.Grid), q.Grid->FirstDataRow);
  ASSERT_TRUE(traderinput::ChooseInPopup(QStringLiteral("信用事件申报")));
  ASSERT_TRUE(Until([] { return WindowManager->GetWindow(TCDSEventSettleManage::Key) != nullptr; }));
  QWidget* manager = WindowManager->GetWindow(TCDSEventSettleManage::Key);
  ASSERT_NE(qobject_cast<TCDSEventSettleManage*>(manager), nullptr);
  delete manager;
}

// How the contract grids show a column: width (-1 hidden) and whether it is numbered.
TEST_F(CdsQuery, TheContractGridsShowTheProductFlagsRatingAndDealNumberAsEachWindowHasThem) {
  TCDSDealQuery& today = Open<TCDSDealQuery>(TCDSDealQuery::Key);
  TCDSNotSettleQuery& history = Open<TCDSNotSettleQuery>(TCDSNotSettleQuery::Key);
  TCDSTerminationManage& cds = Open<TCDSTerminationManage>(TCDSTerminationManage::Key);
  TCDXTerminationManage& cdx = Open<TCDXTerminationManage>(TCDXTerminationManage::Key);
  struct Case {
    const char* window;
    TXMLGrid* grid;
    const char* field;
    int width;
    bool number;
  } cases[] = {
      {"today", today.Grid, "BPRODUCT_YN", 64, false},  // shown, the grid's own width
      {"today", today.Grid, "SPRODUCT_YN", 64, false},
      {"today", today.Grid, "EXEC_NO", 90, false},
      {"history", history.Grid, "BPRODUCT_YN", 90, false},
      {"history", history.Grid, "SPRODUCT_YN", 90, false},
      {"history", history.Grid, "EXEC_NO", 90, true},
      {"CDS manager", cds.Grid, "BPRODUCT_YN", 90, false},
      {"CDS manager", cds.Grid, "REFERENCELEVEL", 110, false},
      {"CDS manager", cds.Grid, "INTERESTLEVEL", -1, false},
      {"CDX manager", cdx.Grid, "SPRODUCT_YN", 90, false},
      {"CDX manager", cdx.Grid, "REFERENCELEVEL", -1, false},
      {"CDX manager", cdx.Grid, "EXEC_NO", 90, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColumnShape(c.grid, c.field), std::make_pair(c.width, c.number)) << c.window << " " << c.field;
}

// The exchange's contracts as its copy of the scenario states them: the buyer of 200006 acts
// for a product of five holders, 200001 settles on 2024-01-05.
class CdsQueryOfProductContracts : public CdsQuery {
 protected:
  void Configure(exsim::Options&) override {
    scenariocopy::EditTable(scenario, "cdscontracts", [](exsim::Table& t) {
      const std::pair<const char*, std::vector<std::pair<const char*, AnsiString>>> edits[] = {
          {"200006", {{"BPRODUCT_YN", "Y"}, {"B_PRODUCT", "东方稳健1号"}, {"NUM", "5"}}},
          {"200001", {{"SETTLEDATE", "2024-01-05"}}}};
      for (const auto& [execNo, values] : edits) {
        std::vector<AnsiString>* row = scenariocopy::RowWith(t, "EXEC_NO", execNo);
        ASSERT_NE(row, nullptr) << execNo;
        for (const auto& [column, value] : values) (*row)[static_cast<size_t>(t.Column(column))] = value;
      }
    });
  }
};

TEST_F(CdsQueryOfProductContracts, BothContractQueriesOpenTheOneLongForm) {
  // 200002's start date comes as no date.
  SetContract("200002", {{"STARTDATE", "2024-13-01"}});
  TCDSDealQuery& today = Open<TCDSDealQuery>(TCDSDealQuery::Key);
  TCDSConfirmViewForm* w = OpenLongForm<TCDSConfirmViewForm>(today, "200006");
  ASSERT_NE(w, nullptr);
  TCDSContractPages& p = *w->PageControl2;
  EXPECT_EQ(ToGbk(p.tabText(5)), "申明承诺定义文件");
  const std::pair<QWidget*, AnsiString> texts[] = {
      {p.bsSkinEdit1, "西湖基金"},        {p.bsSkinEdit2, "东方证券交易商"}, {p.edtSelf, "东方证券交易商"},
      {p.edtOppo, "西湖基金"},            {p.edtCompany, "101"},              {p.COMPANY, "103"},
      {p.edtUserName, "张三"},            {p.edtOppUserName, "钱七"},         {p.oppACCOUNTID, "C103000001"},
      {p.edtProduct, "东方稳健1号"},      {p.Product_YN, "是"},               {p.oppProduct_YN, "否"},
      {p.edtPayMode, "季度标准保护费率和部分前端费用结合"},                   {p.StdSettleMode, "实物结算"},
      {p.edtReferenceBody, "国电集团"},   {p.edtLimit, "3"},
      {p.StartDate, "2024-01-03"},        {p.amountDate, "2024-01-05"},       {p.edtFrontPayDate, "2024-03-20"}};
  for (const auto& [c, text] : texts) EXPECT_EQ(TextOf(c), text) << c->objectName().toStdString();
  // The product switches rule their own party's block; the combined pay mode's fields.
  EXPECT_EQ(p.edtCount->Text(), "5");
  EXPECT_FALSE(p.edtProduct->isHidden());
  EXPECT_TRUE(p.oppProduct->isHidden());
  EXPECT_FALSE(p.edtStdRate->isHidden());
  EXPECT_TRUE(p.edtProtectFee->isHidden());
  EXPECT_EQ(FlagString(p.GroupBox5), "110");
  EXPECT_EQ(FlagString(p.GroupBox1), "101000000");
  EXPECT_TRUE(p.RadioButton2->Checked());
  EXPECT_EQ(Column(p.XMLGrid2, 1), std::vector<AnsiString>{"019001"});
  for (auto* e : p.findChildren<TCustomEdit*>()) EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();

  // The history's double-click reloads the same window: nothing of the first contract stays.
  TCDSNotSettleQuery& history = Open<TCDSNotSettleQuery>(TCDSNotSettleQuery::Key);
  Press(history.QueryButton);
  DoubleClick(history, "200001");
  ASSERT_EQ(LongForm(), w);
  EXPECT_EQ(w->Caption(), "长格式交易确认书");
  EXPECT_EQ(p.edtSelf->Text(), "南山银行");
  EXPECT_EQ(p.memo->Text(), "履约保障&补充<条款>\"甲\"");
  EXPECT_EQ(p.edtProduct->Text(), "");
  EXPECT_TRUE(p.edtProduct->isHidden());
  EXPECT_EQ(p.edtCount->Text(), "");  // "0" is no holder count
  EXPECT_EQ(ToGbk(p.bsSkinStdLabel3->text()), "年化保护费率(bps)");
  EXPECT_EQ(ToGbk(p.bsSkinStdLabel15->text()), "首次保护费支付日");
  EXPECT_FALSE(p.edtRateNorm->isHidden());
  EXPECT_TRUE(p.edtProtectFee->isHidden());
  EXPECT_TRUE(p.edtFrontFee->isHidden());
  EXPECT_TRUE(p.GroupBox3->isHidden());  // cash settlement
  EXPECT_FALSE(p.edtBackRate->isHidden());

  // A contract whose start date does not convert is refused and nothing of it, nor of the one
  // before, stays shown.
  (*boxes)->Clear();
  DoubleClick(history, "200002");
  ASSERT_EQ(LongForm(), w);
  EXPECT_EQ(LastBox(), "2024-13-01不是正确的日期！");  // the system's words, no library text
  EXPECT_EQ(w->Caption(), "长格式确认书");
  for (QWidget* c : std::initializer_list<QWidget*>{p.edtSelf, p.edtCompany, p.bsSkinEdit1, p.memo})
    EXPECT_EQ(TextOf(c), "") << c->objectName().toStdString();
  EXPECT_EQ(p.edtCount->Text(), "");
  EXPECT_EQ(FlagString(p.GroupBox5), "000");
  EXPECT_TRUE(Column(p.XMLGrid2, 1).empty());
  delete w;
}

class CdsDeals : public CdsQuery {
 protected:
  TCDSNegoQueryForm& Deals() { return Open<TCDSNegoQueryForm>(TCDSNegoQueryForm::Key); }
};

TEST_F(CdsDeals, SendsItsConditionsByRoleAndShowsCaptions) {
  struct Case {
    const char* user;
    const char *buyer, *seller, *counterparty, *dealNo;  // "" none
    int dealType;
    AnsiString request;
    int total;
  } cases[] = {
      {"zuser", "", "", "", "", 0, "1~30~~~~~20240102~20240102~~", 32},
      {"zuser", "", "", "103", "", 0, "1~30~103~103~~~20240101~20240131~~", 10},
      {"zuser", "", "", "", "300002", 0, "1~30~~~~300002~20240101~20240131~~", 1},
      {"zuser", "", "", "", "0", 2, "1~30~~~~0~20240101~20240131~2~", 1},
      {"muser", "103", "", "", "300002", 0, "1~30~103~~~~20240101~20240131~~", 10},
      {"muser", "101", "103", "", "", 0, "1~30~101~103~~~20240101~20240131~~", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    if (c.user != me->user) Start(c.user);
    TCDSNegoQueryForm& w = Deals();
    EXPECT_EQ(w.Caption(), "合约成交查询");
    const bool msj = AnsiString(c.user) == "muser";
    EXPECT_EQ(w.Conditions->Combo("bsZHGSupp")->isHidden(), !msj);
    EXPECT_EQ(w.Conditions->Combo("NAME_COMPANY")->isHidden(), msj);
    EXPECT_EQ(w.Conditions->Edit("edtExceNo")->isHidden(), msj);
    EXPECT_TRUE(w.PrintButton->isHidden());
    PickParticipant(*w.Conditions, "bsZHGSupp", c.buyer);
    PickParticipant(*w.Conditions, "bsYHGSupp", c.seller);
    PickParticipant(*w.Conditions, "NAME_COMPANY", c.counterparty);
    if (*c.dealNo) Type(w.Conditions->Edit("edtExceNo"), c.dealNo);
    if (c.dealType) Choose(w.Conditions->Combo("bsType"), c.dealType);
    if (c.request.find("20240131") != AnsiString::npos) Between(w, {2024, 1, 1}, {2024, 1, 31});
    sim->ClearRequests();
    Press(w.QueryButton);
    EXPECT_EQ(SentWith("3178").size(), 1u);
    EXPECT_EQ(Sent(("3178" + c.request).c_str()).size(), 1u) << SentWith("3178").back().cmd << LastBox();
    EXPECT_EQ(w.TotalRecords, c.total);
    delete &w;  // the next case opens it afresh
  }
  // The coded terms as captions; the rest as the server sent it.
  Start("zuser");
  TCDSNegoQueryForm& w = Deals();
  Between(w, {2024, 1, 1}, {2024, 1, 31});
  PickParticipant(*w.Conditions, "NAME_COMPANY", "102");
  Press(w.QueryButton);
  EXPECT_EQ(w.TotalRecords, 22);  // one page
  // The grid has no key column: a row is read from its cells (columns in reply order). The
  // deal of the confirmed declaration 910002 and the one of the confirmed termination of 200012.
  auto rowOf = [&](const AnsiString& dealNo) {
    for (int r = w.Grid->FirstDataRow; r < w.Grid->RowCount(); ++r)
      if (w.Grid->GetCell(3, r) == dealNo) return r;
    return -1;
  };
  const struct {
    AnsiString dealNo;
    std::vector<std::pair<int, AnsiString>> cells;
  } deals[] = {{"300001",
                {{1, "协商成交"}, {25, "季度标准保护费率和部分前端费用结合"}, {26, "实物结算"}, {35, "AA+"},
                 {6, "102"}, {37, "补充条款\"甲\"&<乙>"}, {36, "40"}, {39, ""}}},
               {"300002", {{1, "提前终止"}, {6, "101"}, {24, "13000"}, {38, "2024-01-02"}, {39, "200012"}}}};
  for (const auto& d : deals) {
    SCOPED_TRACE(d.dealNo);
    const int row = rowOf(d.dealNo);
    ASSERT_GE(row, 0);
    for (const auto& [col, value] : d.cells) EXPECT_EQ(w.Grid->GetCell(col, row), value) << col;
  }
}

// The deal query of a trader of role M.
class CdsDealsOfM : public CdsDeals {
 protected:
  const char* FirstTrader() const override { return "muser"; }
};

TEST_F(CdsDealsOfM, APickedParticipantSendsItsOwnIdWhenNamesRepeat) {
  std::shared_ptr<exsim::KitSettings> kit = exsim::RegisterKitCommands(*sim);
  kit->participants = "ALL~全部~N^101~东方证券交易商~M^102~南山银行~N^103~南山银行~N";
  TCDSNegoQueryForm& w = Deals();
  Between(w, {2024, 1, 1}, {2024, 1, 31});
  TbsSkinComboBox* buyer = w.Conditions->Combo("bsZHGSupp");
  TbsSkinComboBox* seller = w.Conditions->Combo("bsYHGSupp");
  EXPECT_EQ(buyer->Items.IndexOf("[ALL]全部"), -1);
  ASSERT_TRUE(traderinput::ChooseInBox(buyer, "[103]南山银行"));
  ASSERT_TRUE(traderinput::ChooseInBox(seller, "[102]南山银行"));
  Press(w.QueryButton);
  EXPECT_EQ(SentWith("3178").back().cmd, "31781~30~103~102~~~20240101~20240131~~");
  EXPECT_EQ(w.TotalRecords, 10);
}

TEST_F(CdsDeals, TheDealNumberMustBeAPositiveInteger) {
  TCDSNegoQueryForm& w = Deals();
  struct Case {
    AnsiString typed, kept, message;
  } cases[] = {{"0", "0", ""},
               {"12", "12", ""},
               {"", "", ""},
               {"-5", "", "成交编号必须大于零！"},
               {"00", "", "成交编号必须大于零！"},
               {"1a", "", "成交编号不正确"},
               {"9999999999", "", "成交编号不正确"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    (*boxes)->Clear();
    TbsSkinEdit* e = w.Conditions->Edit("edtExceNo");
    Type(e, c.typed);
    EXPECT_EQ(e->Text(), c.kept);
    EXPECT_EQ(LastBox(), c.message);
  }
  // typed in upper case
  TbsSkinEdit* dealNo = w.Conditions->Edit("edtExceNo");
  traderinput::TypeInto(dealNo, QStringLiteral("1a"));
  EXPECT_EQ(dealNo->Text(), "1A");
  // A start after the end refuses the query and the export before anything is sent; equal
  // dates pass.
  sim->ClearRequests();
  TypeDay(w.Conditions->Date("DATE_START"), {2024, 1, 3});
  TypeDay(w.Conditions->Date("DATE_END"), {2024, 1, 2});
  for (TbsSkinButton* b : {w.QueryButton, w.BtnExport}) EXPECT_EQ(Refusal([&] { Press(b); }), "结束日期不能早于起始日期");
  EXPECT_TRUE(SentWith("3178").empty());
  TypeDay(w.Conditions->Date("DATE_END"), {2024, 1, 3});
  Press(w.QueryButton);
  EXPECT_EQ(SentWith("3178").size(), 1u);
}

TEST_F(CdsDealsOfM, TheExportWritesEveryDealWithCaptions) {
  // every participant's deals of January: 42, two pages
  TCDSNegoQueryForm& w = Deals();
  Between(w, {2024, 1, 1}, {2024, 1, 31});
  Press(w.QueryButton);
  EXPECT_EQ(w.TotalRecords, 42);
  EXPECT_EQ(Label(w), "第1页/共2页");
  // A failed page leaves the page where it was (the fault meets the page's own request, not
  // one the running terminal sends meanwhile).
  exsim::Fault f;
  f.kind = exsim::Fault::AppError;
  f.path = "QueryServlet";
  f.command = "3178";
  f.text = "E:查询失败";
  sim->AddFault(f);
  Press(w.Paging->BtnNextPage);
  EXPECT_EQ(w.CurrentPage, 1);
  Press(w.QueryButton);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/deals";
  w.SaveDialog1.reset(dialog);
  (*boxes)->Clear();
  Press(w.BtnExport);
  SetFileOpener(old);
  EXPECT_EQ(SentWith("3178").back().cmd, "31781~5000~~~~~20240101~20240131~~");
  EXPECT_EQ(LastBox(), "导出成功!");
  EXPECT_EQ(w.TotalRecords, 42);
  EXPECT_EQ(w.CurrentPage, 1);
  EXPECT_EQ(w.Grid->ShownCount, 30);
  QFile csv(dir.filePath(QStringLiteral("deals.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const AnsiString text = csv.readAll().toStdString();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 43);
  EXPECT_NE(text.find("信用事件结算"), AnsiString::npos);
}

}  // namespace

#include "Messages.h"
#include "baseForm.h"
#include "terminal_fixture.h"

namespace {

class CdsQueryMenu : public TerminalTest {};

TEST_F(CdsQueryMenu, TheHistoryAndTheDealQueryOpenFromTheMenu) {
  const std::pair<const char*, AnsiString> cases[] = {{"CDSNOTSETTLEQUERY", "历史合约查询"},
                                                      {"CDSDEALQUERY", "合约成交查询"}};
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  for (const auto& [code, caption] : cases) {
    SCOPED_TRACE(code);
    QAction* item = form->GetMenuByKey(code);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(code); }));
    QWidget* first = WindowManager->GetWindow(code);
    ASSERT_NE(qobject_cast<TbaseForm*>(first), nullptr);
    EXPECT_EQ(qobject_cast<TbaseForm*>(first)->Caption(), caption);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    EXPECT_EQ(WindowManager->GetWindow(code), first);
    first->close();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
