/*
 * Lists the user's own CDS negotiated-trade declarations and is the starting point for entering,
 * viewing and cancelling them. TradeManageSpec describes the whole list (query, columns, code
 * tables, buttons) as data, and the base TListForm is built from it. The button lambdas lead back
 * into the form's own methods. Viewing and cancelling share one path, OpenDeclaration, which hands
 * the selected record to a TCDSTradeViewForm and differs only in mode and wording. After a
 * successful cancellation that view form comes back here through TeButton1Click to reload the
 * list.
 */
#include "Frmcdstrademanage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Frmcdstradeinput.h"
#include "Frmcdstradeview.h"
#include "Messages.h"
#include "gbk.h"

namespace {

// Built by value and passed to the base constructor, so it must not need a form instance. Whatever
// does need one goes into the button lambdas, which receive the form when they run.
ListSpec TradeManageSpec() {
  ListSpec s;
  s.caption = "CDS协商成交申报管理";
  s.width = 783;
  s.height = 508;
  // The tag names are field names, and TCDSTradeViewForm::LoadRecord reads the selected record by
  // the same spellings, FRONDFEE and INFORMATION-style names included. Columns with
  // Visible="false", such as BBANK_NAME, POINTELSE or SETTLEDATE, are not shown in the list but
  // are still needed to fill the contract pages. LoadRecord reads each field with "" as the
  // default, so a tag renamed on one side only would show up there as a blank field and not as an
  // error.
  s.meta =
      "<Meta>"
      "<EXEC_NO PK=\"EXEC_NO\" Width=\"90\" Align=\"center\">申报编号</EXEC_NO>"
      "<EXEC_DATE Type=\"number\" Width=\"60\" Align=\"center\">申报时间</EXEC_DATE>"
      "<DIR Width=\"60\" Align=\"center\">买卖方向</DIR>"
      "<ACCOUNTID Width=\"90\" Align=\"center\">证券账户</ACCOUNTID>"
      "<FIRMID Width=\"90\" Align=\"center\">交易单元号</FIRMID>"
      "<BTRADER Width=\"90\" Align=\"center\">对手方交易员</BTRADER>"
      "<BCOMPANY Width=\"90\" Align=\"center\">对手方债券交易参与人</BCOMPANY>"
      "<BBANK_NAME Align=\"right\" Visible=\"false\">银行账号名称</BBANK_NAME>"
      "<BBANKACCOUNT Align=\"center\" Visible=\"false\">银行账号</BBANKACCOUNT>"
      "<BBANK Align=\"center\" Visible=\"false\">开户行</BBANK>"
      "<LARGER Width=\"110\" Align=\"center\">大额支付系统行号</LARGER>"
      "<ACCOUNTNAME Width=\"90\" Align=\"center\">证券账户名称</ACCOUNTNAME>"
      "<SELF Width=\"90\" Align=\"center\">发起方</SELF>"
      "<ADDRESS Width=\"90\" Align=\"center\">地址</ADDRESS>"
      "<PHONE Width=\"90\" Align=\"center\">电话</PHONE>"
      "<FAX Width=\"90\" Align=\"center\">传真</FAX>"
      "<RECIPIENTS Width=\"90\" Align=\"center\">收件人</RECIPIENTS>"
      "<STARTDATE Type=\"date\" Width=\"90\" Align=\"center\">起始日</STARTDATE>"
      "<DEADLINE Type=\"number\" Width=\"100\" Align=\"center\">截止日</DEADLINE>"
      "<LIMIT Type=\"number\" Width=\"100\" Align=\"right\">期限</LIMIT>"
      "<CAPITAL Type=\"number\" Width=\"110\" Align=\"right\">名义本金</CAPITAL>"
      "<PAYWAY Width=\"100\" Align=\"center\">保护费支付方式</PAYWAY>"
      "<SETTLE_MODE Width=\"110\" Align=\"center\">结算方式</SETTLE_MODE>"
      "<PROTECTRATE Width=\"110\" Align=\"center\">保护费率</PROTECTRATE>"
      "<PROTECTFEE Width=\"80\" Align=\"center\">保护费</PROTECTFEE>"
      "<STDRATE Width=\"110\" Align=\"center\">标准保护费率</STDRATE>"
      "<INTERESTLEVEL Width=\"110\" Align=\"center\" Visible=\"false\">计息基准</INTERESTLEVEL>"
      "<FRONDFEE Width=\"110\" Align=\"center\">前端费用</FRONDFEE>"
      "<FRONTRATE Width=\"110\" Align=\"center\">前端费率</FRONTRATE>"
      "<FRONTDATE Type=\"date\" Width=\"110\" Align=\"center\" Visible=\"false\">保护费支付日</FRONTDATE>"
      "<FRONTWAY Width=\"110\" Align=\"center\" Visible=\"false\">保护费支付途径</FRONTWAY>"
      "<REFERENCEBODY Width=\"110\" Align=\"center\">参考实体</REFERENCEBODY>"
      "<REFERENCELEVEL Width=\"110\" Align=\"center\" Visible=\"false\">参考实体主体评级</REFERENCELEVEL>"
      "<BONDKIND Width=\"110\" Align=\"center\" Visible=\"false\">受保护债务种类</BONDKIND>"
      "<DEBTPOINT Width=\"110\" Align=\"center\" Visible=\"false\">受保护债务特征</DEBTPOINT>"
      "<POINTELSE Width=\"90\" Align=\"center\" Visible=\"false\">受保护债务特征备注</POINTELSE>"
      "<EVENT Width=\"90\" Align=\"center\" Visible=\"false\">信用事件类型</EVENT>"
      "<PENALTY Width=\"110\" Align=\"center\" Visible=\"false\">违约金额</PENALTY>"
      "<RECOM Width=\"110\" Align=\"center\" Visible=\"false\">重组金额</RECOM>"
      "<NOLIMIT Width=\"110\" Align=\"center\" Visible=\"false\">宽限期限</NOLIMIT>"
      "<CONTINUE Width=\"110\" Align=\"center\" Visible=\"false\">宽限期顺延</CONTINUE>"
      "<NUM Width=\"110\" Align=\"center\" Visible=\"false\">所涉及债务持有人个数</NUM>"
      "<EVENTINFO Width=\"110\" Align=\"center\" Visible=\"false\">信用事件通知</EVENTINFO>"
      "<ORGANIZATION Width=\"110\" Align=\"center\" Visible=\"false\">计算机构</ORGANIZATION>"
      "<INFORMATION Width=\"110\" Align=\"center\" Visible=\"false\">公开信息通知</INFORMATION>"
      "<PAYDEBT Width=\"110\" Align=\"center\" Visible=\"false\">可交付债务种类</PAYDEBT>"
      "<DEBTSPE Width=\"110\" Align=\"center\" Visible=\"false\">可交付债务特征</DEBTSPE>"
      "<SPEMEMO Width=\"110\" Align=\"center\" Visible=\"false\">可交付债务特征备注</SPEMEMO>"
      "<INTERESTPAY Width=\"90\" Align=\"center\" Visible=\"false\">可交付债务的应计利息</INTERESTPAY>"
      "<RATE Width=\"90\" Align=\"center\" Visible=\"false\">约定回购率</RATE>"
      "<MEMO Width=\"110\" Align=\"center\">补充约定</MEMO>"
      "<REFERENCE Width=\"110\" Align=\"center\" Visible=\"false\">参考债务</REFERENCE>"
      "<ADJUST Width=\"110\" Align=\"center\" Visible=\"false\">计息天数调整</ADJUST>"
      "<BACKAMOUNT Width=\"110\" Align=\"center\" Visible=\"false\">期初返还金额</BACKAMOUNT>"
      "<INITAMOUNT Width=\"110\" Align=\"center\" Visible=\"false\">期初交付金额</INITAMOUNT>"
      "<SETTLEDATE Type=\"date\" Width=\"110\" Align=\"center\" Visible=\"false\">期初交付金额支付日</SETTLEDATE>"
      "<INFORSIDE Width=\"110\" Align=\"center\" Visible=\"false\">公开信息通知方</INFORSIDE>"
      "<CEDE Width=\"110\" Align=\"center\">实物交割期间</CEDE>"
      "<YN_PRODUCT Align=\"center\" Visible=\"false\">是否代表产品</YN_PRODUCT>"
      "<PRODUCT Width=\"110\" Align=\"center\" Visible=\"false\">金融产品名称</PRODUCT>"
      "<MANAGER Width=\"110\" Align=\"center\" Visible=\"false\">投资经理</MANAGER>"
      "<TOUCH Width=\"110\" Align=\"center\" Visible=\"false\">联系方式</TOUCH>"
      "<TRUST Width=\"110\" Align=\"center\" Visible=\"false\">托管机构</TRUST>"
      "</Meta>";
  // The query number comes from the class constant, so the header remains the single place that
  // defines it.
  s.query.request.number = TCDSTradeManageForm::QueryNo;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  s.buttonsOnTop = true;
  // Pairs each coded column with the name of the table that gives its display text. This concerns
  // the display: LoadRecord still compares the record's DIR with the raw codes "B" and "S", so the
  // record itself must keep its codes.
  s.captions = {{"SETTLE_MODE", "CDS_SETTLEWAY"}, {"INTERESTLEVEL", "CDS_INTEREST"}, {"FRONTWAY", "CDS_FRONTPAY"},
                {"STDRATE", "CDS_STDRATE"},       {"PAYWAY", "CDS_PAYMODE"},         {"DIR", "QUOTE_DIRECTION"},
                {"ADJUST", "CDS_ADJUST"},         {"REFERENCELEVEL", "CDS_RANK"}};
  // The downcast holds because this spec is used only by the TCDSTradeManageForm constructor, so
  // the form given to the lambdas is of that type. Using the spec for another TListForm would make
  // the cast invalid.
  auto own = [](TListForm& f) -> TCDSTradeManageForm& { return static_cast<TCDSTradeManageForm&>(f); };
  // The handlers ignore the record they are given, because OpenDeclaration asks the form for its
  // selection itself. That way the button and the double click follow the same check for a missing
  // selection.
  s.buttons = {
      {"AddButton", "新增(&N)", "", false, "",
       [own](TListForm& f, const AnsiString&) { own(f).AddButtonClick(nullptr); }},
      {"CancelButton", "撤销(&D)", "", false, "",
       [own](TListForm& f, const AnsiString&) { own(f).CancelButtonClick(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { f.Refresh(); }},
  };
  return s;
}

}  // namespace

// The label is added after the base has been built from the spec, since ImagePanel1 and Buttons
// belong to the base. It joins the button row and tells the user that the list holds declarations
// started by the own side.
TCDSTradeManageForm::TCDSTradeManageForm(QWidget* owner) : TListForm(TradeManageSpec(), owner) {
  auto* label = new QLabel(FromGbk("本方发起的协商成交申报"), ImagePanel1);
  Buttons->addWidget(label);
}

// Public so that TCDSTradeViewForm::SendCancel can reload the list after a cancellation. The
// refresh button itself calls Refresh directly, so extra work added here would not run on a button
// click.
void TCDSTradeManageForm::TeButton1Click(QObject*) { Refresh(); }

void TCDSTradeManageForm::AddButtonClick(QObject*) {
  // Passes a factory and not a finished form, leaving it to OpenOrActivateWindow whether one has
  // to be built for the key.
  OpenOrActivateWindow(TCDSTradeForm::Key, [] { return static_cast<QWidget*>(new TCDSTradeForm()); }, true, false);
}

void TCDSTradeManageForm::CancelButtonClick(QObject*) { OpenDeclaration(false); }
void TCDSTradeManageForm::XMLGrid1DblClick(QObject*) { OpenDeclaration(true); }
// The base class's row hook; its record argument is unused because OpenDeclaration reads the
// current selection.
void TCDSTradeManageForm::RowDblClick(const AnsiString&) { OpenDeclaration(true); }

// With view true the window only shows the declaration; with false it offers the cancellation. The
// order inside matters: mode first, then the record, then the caption.
void TCDSTradeManageForm::OpenDeclaration(bool view) {
  // Without a selection there is no record to load, so the user is told and no window is opened.
  if (!HasSelection()) return ShowInfoOwned(this, view ? "请选择一条申报数据！" : "请选择一条申报数据");
  try {
    // The cast yields null when no window was returned or when the window under this key is of
    // another type; the method then ends without a message.
    auto* w = qobject_cast<TCDSTradeViewForm*>(OpenOrActivateWindow(
        TCDSTradeViewForm::Key, [] { return static_cast<QWidget*>(new TCDSTradeViewForm()); }, true, false));
    if (w == nullptr) return;
    // Must precede LoadRecord, whose Reset reads Mode to decide whether the commit button is
    // visible. Set later, a window used before for viewing would keep its button hidden when
    // opened for cancelling.
    w->Mode = view ? "OK" : "REJECT";
    try {
      w->LoadRecord(SelectedRecord());
    } catch (const std::exception&) {
      w->close();  // a declaration that does not load is not shown at all
      // Rethrown so that the outer handler shows the reason once the half-opened window is closed.
      throw;
    }
    // Reached only after a successful load, so the caption names the action for the record now
    // shown.
    w->SetCaption(view ? "CDS协商成交申报查看" : "CDS协商成交申报撤销");
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
