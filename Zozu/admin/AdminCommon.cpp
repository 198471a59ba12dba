/*
 * Helpers for the administration windows, reading the initial data, digesting and wiping
 * passwords, running counted queries and driving the security pop-up of a grid. The functions keep
 * no state of their own: values come from InitData at each call, and the pop-up's state lives in
 * the grid itself. SetSecurityPopup writes that state and SecurityPopupAttached reads it back.
 */
#include "AdminCommon.h"

#include "Controls.h"
#include "HttpClient.h"
#include "SecurityInfo.h"
#include "XmlGrid.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "KitText.h"
#include "Numbers.h"
#include "QueryKit.h"
#include "TextFields.h"
#include "Vesk.h"

AnsiString OwnTraderId() { return Trim(InitData.TraderItem(1)); }

int MinimumPasswordLength() {
  const AnsiString item = InitData.StatusItem(6);
  return Trim(item).empty() ? 0 : StrToInt(item);
}

AnsiString PasswordDigest(const AnsiString& text) {
  char out[64] = {};
  int length = sizeof out;
  // length goes in as the buffer's size; only the first 32 characters of the buffer are kept,
  // whatever length comes back.
  ToMD5(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), out, &length);
  return AnsiString(out, 32);
}

void ClearPassword(AnsiString& text) {
  // The volatile pointer keeps the compiler from dropping these writes as dead stores, since the
  // text is emptied right after and clear() alone need not erase the bytes.
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

std::vector<AnsiString> QueryOwnParticipant(THttpClient* client, int number, const ReplyLayout& layout,
                                            TLabel* countLabel) {
  QueryRequest q;
  q.number = number;
  q.request = GetParticipantIdOfUser();
  QueryResult result = QueryList(client, q, layout);
  countLabel->SetCaption("共查询到" + IntToAnsiString(static_cast<int>(result.records.size())) + "条记录");
  return std::move(result.records);
}

AnsiString TraderLimitMeta(const AnsiString& nameField) {
  return "<Meta><TRADERID Align=\"center\">交易员代码</TRADERID><" + nameField + " Align=\"center\">交易员名称</" +
         nameField +
         ">"
         "<PRODUCTID PK=\"PRODUCTID\" Align=\"center\">产品代码</PRODUCTID><PRODUCTNAME Align=\"center\">产品名称</PRODUCTNAME>"
         "<BUYLIMIT Align=\"right\" Type=\"number\">买入限额</BUYLIMIT>"
         "<BUYSUM Align=\"right\" Type=\"number\" Width=\"85\">已用买入限额</BUYSUM>"
         "<SELLLIMIT Align=\"right\" Type=\"number\">卖出限额</SELLLIMIT>"
         "<SELLSUM Align=\"right\" Type=\"number\" Width=\"85\">已用卖出限额</SELLSUM>"
         "<REST Align=\"right\" Type=\"number\">净限额</REST>"
         "<NETSUM Align=\"right\" Type=\"number\" Width=\"80\">已用净限额</NETSUM></Meta>";
}

void SetSecurityPopup(TXMLGrid* grid, bool over) {
  grid->SetActCur(over ? Qt::WhatsThisCursor : Qt::ArrowCursor);
  grid->setContextMenuPolicy(over ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

bool SecurityPopupAttached(const TXMLGrid* grid) { return grid->contextMenuPolicy() == Qt::CustomContextMenu; }

void ShowSecurityInfoVia(THttpClient* client, const THttpClient* from, const AnsiString& code) {
  // The borrowed server and port stay set on client after the call.
  client->Server = from->Server;
  client->Port = from->Port;
  ShowSecurityInfo(client, code);
}
