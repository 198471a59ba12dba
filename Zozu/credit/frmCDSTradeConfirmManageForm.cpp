/*
 * Describes the inbox of CDS declarations waiting for an answer and leaves its running to
 * TInboxForm. Spec supplies the columns, the code pairs, the two buttons and the identity of the
 * notifications, and the constructor passes it to the base. Both buttons open the same confirm
 * form under the same key and hand it the chosen record; only the mode text differs. That text
 * decides in TCDSTradeConfirmForm whether a confirmation or a rejection is sent.
 */
#include "frmCDSTradeConfirmManageForm.h"

#include "frmCDSTradeConfirmForm.h"

// The lambda runs once, on the first call, and later calls return the same object. The reference
// therefore stays valid for the rest of the program, and changes to the spec belong inside the
// lambda.
const InboxSpec& TCDSTradeConfirmManageForm::Spec() {
  static const InboxSpec spec = [] {
    InboxSpec s;
    s.list.caption = "CDS协商成交申报确认";
    s.list.width = 780;
    s.list.height = 400;
    // The tags carry the attribute names that TCDSTradeConfirmForm::LoadRecord reads from the
    // record, hidden columns such as BFIRMID and CEDE included, so a name has to be changed in
    // both places. REQUESTNO is the key column and also the number with which the answer goes
    // back.
    s.list.meta = WidenToCaptions(
      "<Meta>"
      "<BTRADER Width=\"90\">对手方交易员</BTRADER>"
      "<BCOMPANY Width=\"90\">对手方债券交易参与人名称</BCOMPANY>"
      "<BBANK_NAME Width=\"90\">对手方银行账号名称</BBANK_NAME>"
      "<BBANKACCOUNT Width=\"90\" Visible=\"false\">对手方银行账号</BBANKACCOUNT>"
      "<BBANK Width=\"90\" Visible=\"false\">对手方开户行</BBANK>"
      "<BACCOUNTID Width=\"90\" Visible=\"false\">对手方证券账户</BACCOUNTID>"
      "<BFIRMID Width=\"90\" Visible=\"false\">对手方交易单元号</BFIRMID>"
      "<LARGE Width=\"90\">对手方大额支付系统行号</LARGE>"
      "<BACCOUNTNAME Width=\"90\">对手方证券账户名称</BACCOUNTNAME>"
      "<SELF Width=\"90\">对手方</SELF>"
      "<ADDRESS Width=\"90\" Visible=\"false\">地址</ADDRESS>"
      "<PHONE Width=\"90\" Visible=\"false\">电话</PHONE>"
      "<FAX Width=\"90\" Visible=\"false\">传真</FAX>"
      "<RECIPIENTS Width=\"90\" Visible=\"false\">收件人</RECIPIENTS>"
      "<DIR Width=\"90\" Visible=\"false\">买卖方向</DIR>"
      "<STARTDATE Type=\"date\" Width=\"90\">起始日</STARTDATE>"
      "<DEADLINE Type=\"date\" Width=\"90\">截止日</DEADLINE>"
      "<LIMIT Width=\"90\">期限</LIMIT>"
      "<CAPITAL Width=\"90\">名义本金</CAPITAL>"
      "<PAYWAY Width=\"90\">保护费支付方式</PAYWAY>"
      "<SETTLE_MODE Width=\"90\">结算方式</SETTLE_MODE>"
      "<PROTECTRATE Width=\"90\">保护费率</PROTECTRATE>"
      "<PROTECTFEE Width=\"90\">保护费</PROTECTFEE>"
      "<STDRATE Width=\"90\">标准保护费率</STDRATE>"
      "<INTERESTLEVEL Width=\"90\">计息基准</INTERESTLEVEL>"
      "<FRONDFEE Width=\"90\">前端费用</FRONDFEE>"
      "<FRONTRATE Width=\"90\">前端费率</FRONTRATE>"
      "<FRONTDATE Type=\"date\" Width=\"90\" Visible=\"false\">前端费用支付日</FRONTDATE>"
      "<FRONTWAY Width=\"90\">前端费用支付途径</FRONTWAY>"
      "<REFERENCEBODY Width=\"90\">参考实体</REFERENCEBODY>"
      "<REFERENCELEVEL Width=\"90\" Visible=\"false\">参考实体主体评级</REFERENCELEVEL>"
      "<BONDKIND Width=\"90\" Visible=\"false\">受保护债务种类</BONDKIND>"
      "<DEBTPOINT Width=\"90\" Visible=\"false\">受保护债务特征</DEBTPOINT>"
      "<POINTELSE Width=\"90\" Visible=\"false\">受保护债务特征备注</POINTELSE>"
      "<EVENT Width=\"90\" Visible=\"false\">信用事件类型</EVENT>"
      "<PENALTY Width=\"90\" Visible=\"false\">违约金额</PENALTY>"
      "<RECOM Width=\"90\" Visible=\"false\">重组金额</RECOM>"
      "<NOLIMIT Width=\"90\" Visible=\"false\">宽限期限</NOLIMIT>"
      "<CONTINUE Width=\"90\" Visible=\"false\">宽限期顺延</CONTINUE>"
      "<NUM Width=\"90\" Visible=\"false\">所涉及债务持有人个数</NUM>"
      "<EVENTINFO Width=\"90\" Visible=\"false\">信用事件通知</EVENTINFO>"
      "<ORGANIZATION Width=\"90\" Visible=\"false\">计算机构</ORGANIZATION>"
      "<INFORMATION Width=\"90\" Visible=\"false\">公开信息通知</INFORMATION>"
      "<PAYDEBT Width=\"90\" Visible=\"false\">可交付债务种类</PAYDEBT>"
      "<DEBTSPE Width=\"90\" Visible=\"false\">可交付债务特征</DEBTSPE>"
      "<SPEMEMO Width=\"90\" Visible=\"false\">可交付债务特征备注</SPEMEMO>"
      "<INTERESTPAY Width=\"90\" Visible=\"false\">可交付债务的应计利息</INTERESTPAY>"
      "<RATE Width=\"90\" Visible=\"false\">约定回购率</RATE>"
      "<MEMO Width=\"90\">补充约定</MEMO>"
      "<REFERENCE Width=\"90\" Visible=\"false\">参考债务</REFERENCE>"
      "<ADJUST Width=\"90\" Visible=\"false\">计息天数调整</ADJUST>"
      "<BACKAMOUNT Width=\"90\" Visible=\"false\">期初返还金额</BACKAMOUNT>"
      "<INITAMOUNT Width=\"90\" Visible=\"false\">期初交付金额</INITAMOUNT>"
      "<SETTLEDATE Type=\"date\" Width=\"90\" Visible=\"false\">交付金额支付日</SETTLEDATE>"
      "<INFORSIDE Width=\"90\" Visible=\"false\">公开信息通知方</INFORSIDE>"
      "<CEDE Width=\"90\" Visible=\"false\">实物交割期间</CEDE>"
      "<PRODUCT_YN Width=\"90\" Visible=\"false\">是否代表产品</PRODUCT_YN>"
      "<PRODUCT Width=\"90\" Visible=\"false\">金融产品名称</PRODUCT>"
      "<MANAGER Width=\"90\" Visible=\"false\">投资经理</MANAGER>"
      "<TOUCH Width=\"90\">联系方式</TOUCH>"
      "<TRUST Width=\"90\" Visible=\"false\">托管机构</TRUST>"
      "<ORDERNO Width=\"90\">订单编号</ORDERNO>"
      "<REQUESTNO Type=\"number\" Width=\"80\" PK=\"REQUESTNO\">要约号</REQUESTNO>"
      "</Meta>");  // no caption cut short
    s.list.buttonsOnTop = true;
    // The five columns paired with a code name here are visible ones. DIR has no pair: it is
    // hidden, and the confirm form compares its raw letter with "S".
    s.list.captions = {{"STDRATE", "CDS_STDRATE"},
                       {"SETTLE_MODE", "CDS_SETTLEWAY"},
                       {"INTERESTLEVEL", "CDS_INTEREST"},
                       {"FRONTWAY", "CDS_FRONTPAY"},
                       {"PAYWAY", "CDS_PAYMODE"}};
    // Makes one click handler per mode. Only the pointer is captured, so the mode must outlive the
    // handler; the string literals passed below do, as they last as long as the program.
    auto answer = [](const char* mode) {
      return [mode](TListForm& f, const AnsiString& record) {
        // The cast is unchecked: it holds because this spec is given to a TInboxForm. Using these
        // buttons in a plain TListForm would be undefined behaviour.
        static_cast<TInboxForm&>(f).OpenAnswer<TCDSTradeConfirmForm>(TCDSTradeConfirmForm::Key, mode, record);
      };
    };
    // The button labelled 查询 is the confirming one: it opens the form in mode "OK", and 拒绝 opens
    // it with "REJECT". The names at the front are those the click methods below look up, so they
    // must stay equal.
    s.list.buttons = {{"TeThemeButton1", "查询(&N)", "", true, kChooseOneRecord, answer("OK")},
                      {"TeThemeButton3", "拒绝(&D)", "", true, kChooseOneRecord, answer("REJECT")}};
    s.kind = 'K';
    // Plain text that the compiler does not tie to the class name, so renaming the class leaves it
    // unchanged.
    s.window = "TCDSTradeConfirmManageForm";
    s.lamp = "cdsTradePic";
    s.functionCode = "CDSZDCONFIRM";
    return s;
  }();
  return spec;
}

// Spec is static, so it can be called here before the base class has been constructed.
TCDSTradeConfirmManageForm::TCDSTradeConfirmManageForm(QWidget* owner) : TInboxForm(Spec(), owner) {}

// Clicks the real button instead of opening the form itself, so a call from code takes the same
// path as the user, with the handler from Spec.
void TCDSTradeConfirmManageForm::TeThemeButton1Click(QObject*) { Button("TeThemeButton1")->click(); }
void TCDSTradeConfirmManageForm::TeThemeButton3Click(QObject*) { Button("TeThemeButton3")->click(); }
