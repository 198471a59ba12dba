/*
 * Describes the intention quote query as a QuerySpec and supplies the request values that need
 * more than a condition's text. requestOrder names the request fields; RequestValue resolves each
 * name, either from the user's role, as a constant, or from the position or caption of a combo
 * box, and leaves the rest to the base form. In the other direction, the grid's formatter turns
 * the codes of the reply into readable text.
 */
#include "Frmcdxintentionquery.h"

#include "BaseData.h"
#include "Frmcdxintentionquotemanage.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// Placeholder names for request fields that have no condition on the form; RequestValue recognises
// them. The # keeps them apart from the condition names.
const AnsiString kKind = "#KIND", kParticipant = "#PARTICIPANT", kZero = "#ZERO", kEmpty = "#EMPTY";

// The captions of a code table in table order.
std::vector<AnsiString> Captions(const AnsiString& table) {
  std::vector<AnsiString> out;
  XmlNode t = BaseData().FindFieldRecord(table);
  // A table that is not found gives an empty list instead of an error.
  if (!t) return out;
  for (const XmlNode& item : t.ChildElements()) out.push_back(item.GetAttribute("Caption"));
  return out;
}

const char kMeta[] =
    "<Meta><TRADERNAME Align=\"center\" Width=\"90\">交易商名称</TRADERNAME><DEALERID Align=\"center\">交易员ID</DEALERID>"
    "<ORDERNO Type=\"number\" Align=\"center\" Width=\"40\">订单号</ORDERNO><CDXNAME Align=\"center\" "
    "Width=\"120\">CDX简称</CDXNAME><DEADLINE Type=\"number\" Align=\"center\" Width=\"60\">期限</DEADLINE>"
    "<BUYINGSPREAD Type=\"number\" Align=\"center\" Width=\"100\">买价（BP）</BUYINGSPREAD><SELLINGSPREAD "
    "Type=\"number\" Align=\"center\" Width=\"100\">卖价（BP）</SELLINGSPREAD><INVESTORTYPE Align=\"center\" "
    "Width=\"90\">投资者类型</INVESTORTYPE><SBDATE Type=\"date\" Align=\"center\" Width=\"90\">申报日期</SBDATE><SBTIME "
    "Align=\"center\" Width=\"90\">申报时间</SBTIME><STATUS Align=\"center\">状态</STATUS><SEQUENCENO Type=\"number\" "
    "PK=\"SEQUENCENO\" Visible=\"false\">序号</SEQUENCENO></Meta>";

}  // namespace

QuerySpec TfrmCDXIntentionQuery1::Spec() {
  QuerySpec s;
  s.caption = "CDX合约意向申报查询";
  s.command = 3213;
  // The captions come through lambdas, so the code tables are read when a list is filled and not
  // while the spec is being built.
  s.conditions = {ListComboCondition("STATUS", "状态：", [] { return Captions("CDX_ORDER_STATUS"); }),
                  DateFromCondition(), DateToCondition(),
                  ListComboCondition("CDXNAME", "CDX简称：", [] { return Captions("CDXNAMEQUERY"); }),
                  ListComboCondition("DEADLINE", "期限：", [] { return Captions("DEADLINEQUERY"); })};
  // The order is that of the request. A name added here needs either a condition or a branch in
  // RequestValue.
  s.requestOrder = {kKind, kParticipant, kZero, kEmpty, kEmpty, "DATE_START", "DATE_END", "STATUS", "CDXNAME", "DEADLINE"};
  s.steps = {kThrottleStep, kPageCheck};
  s.reply = {Kept("TRADERNAME"),  Kept("DEALERID"),      Kept("ORDERNO"),
             Translated("CDXNAME", "CDXNAME"), Translated("DEADLINE", "DEADLINE"), Kept("BUYINGSPREAD"),
             Kept("SELLINGSPREAD"), Translated("INVESTORTYPE", "INVESTORTYPE"), Kept("SBDATE"),
             Kept("SBTIME"),      Translated("STATUS", "ORDER_STATUS"), SequenceNo()};
  s.gridName = "XMLGridCurb";
  s.meta = kMeta;
  s.infoColumns = {};
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.keepPageOnFailure = true;
  s.clientSize = {880, 520};
  return s;
}

TfrmCDXIntentionQuery1::TfrmCDXIntentionQuery1(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // The participant table, though no condition lists it: a query outside the roles M, S and J
  // asks by the participant of the empty name.
  HttpCompanyQuery->Server = http->Server;
  HttpCompanyQuery->Port = http->Port;
  Participants.LoadParticipants(HttpCompanyQuery);
  // The dates are only taken out of view; requestOrder still names them, so they must remain
  // conditions.
  Conditions->HideCondition("DATE_START");
  Conditions->HideCondition("DATE_END");
  Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    const AnsiString name = Trim(field);
    if (name == "CDXNAME") value = CDXIndexName(value);
    if (name == "INVESTORTYPE") value = CDXInvestorText(value);
    if (name == "DEADLINE") value = CDXTenorText(value);
    // A status other than O or W is shown unchanged.
    if (name == "STATUS") value = value == "O" ? "报价" : value == "W" ? "撤单" : value;
  };
  // Gives the freshly built form the same starting state as a reset.
  AfterReset();
}

void TfrmCDXIntentionQuery1::AfterReset() {
  // The count is tested because the status list is empty when its code table is missing.
  if (TbsSkinComboBox* status = Conditions->Combo("STATUS"); status && status->Items.Count() > 0) status->SetItemIndex(0);
}

AnsiString TfrmCDXIntentionQuery1::RequestValue(const AnsiString& name) {
  // When this holds, the request carries kind 0 and the user's own participant id; otherwise both
  // values are looked up from an empty text.
  const bool own = IsNotUserRoleMSJ();
  if (name == kKind) return own ? "0" : Trim(TranslateTextToCode("", "TYPE_COMPANY"));
  if (name == kParticipant) return own ? Trim(GetParticipantIdOfUser()) : Participants.GetParticipantId("");
  if (name == kZero) return "0";
  if (name == kEmpty) return "";
  if (name == "STATUS") {
    const AnsiString caption = Trim(Conditions->Combo("STATUS")->Text());
    // The reverse of the grid's status text; any other caption is sent as it stands.
    return caption == "报价" ? "O" : caption == "撤单" ? "W" : caption;
  }
  if (name == "CDXNAME") {
    const int i = Conditions->Combo("CDXNAME")->ItemIndex();
    // The code follows from the list position, so it depends on the order of the CDXNAMEQUERY
    // table. The first item, or no selection, sends "a".
    return i == 1 ? "0" : i == 2 ? "1" : "a";
  }
  if (name == "DEADLINE") {
    const int i = Conditions->Combo("DEADLINE")->ItemIndex();
    // The first item stands before the real tenors, hence the shift by one: item 3 sends "2". The
    // first item and no selection send "a".
    return i > 0 ? std::to_string(i - 1) : "a";
  }
  return TPagedQueryForm::RequestValue(name);
}
