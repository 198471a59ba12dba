// exsim: the reference-data queries of the query servlet.
//
//   3184 securities list (table securitylist): page~rows~product code~security code~basket~~~
//        (eight fields, the last three empty), each condition empty for any; a count header and the page of 41-field records.
//   3041 benchmark interest rates (table benchmarkrates): no request text; every rate.
//   3004 deal details (table dealdetails): page~rows~0~participant~category~security~start~
//        end~account~trader~counterparty~; 29 fields. Every role gets its own participant's.
#include <algorithm>

#include "commands.h"
#include "exsim.h"
#include "internal.h"

namespace exsim {

// refdata24_ext.cpp: the watch lists, groups, products and custodian-bank units.
void RegisterRefData24Commands(Server& server);

namespace {

const char kQueryServlet[] = "QueryServlet";

const std::vector<std::string> kSecurityListColumns = {
    "PRODUCTID",  "PRODUCTNAME", "BONDID",      "SIMPLENAME",   "CREATDATE",   "INPUTTRADER", "CHECKDATE",
    "CHECKTRADER", "STATUS",     "OBJECTBONDID", "ISBASE",      "ISEMPTY",     "TOTALLIMIT",  "TOTALLIMITSUN",
    "LIMIT",      "BONDATTR",    "OPENTIME",    "BONDNAME",     "CLOSETIME",   "ISSUINGTYPE", "CREATEID",
    "CHECKID",    "ISCHECK",     "LASTCLOSE",   "LASTAVG",      "ABSBONDID",   "ABSBONDNAME", "ABSTGPLACE",
    "ABSPRICE",   "HGCODE",      "HGPRICE",     "HSCODE",       "HSPRICE",     "HSCANCELDATE", "HSCANCELEND",
    "TWOWAY",     "BASKET",      "VALUE",       "CONVERT",      "ZGCODE",      "ZGPRICE"};

const std::vector<std::string> kDealColumns = {
    "DEAL_DATE", "DEAL_TIME",  "BOND_ID",     "BOND_NAME",  "ACCOUNTID",    "DIR",         "RIVAL",     "DEAL_PRICE",
    "DEAL_FULLPRICE", "PROFITRATIO", "INTEREST", "DEAL_VOL", "DEAL_SUM",     "TRADER",      "PRODUCT_TYPE", "BOND_TYPE",
    "QUOTE_TYPE", "ABSBONDID",  "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED",     "ABSPRICE",    "ABSSETTLEDATE", "NO_BUY",
    "NO_SELL",    "NO_DEAL",    "B_NAME",      "S_NAME",     "SETTLEMODE"};

}  // namespace

void RegisterRefDataCommands(Server& server) {
  RegisterPagedQuery(server, {"3184", kQueryServlet, "securitylist", kSecurityListColumns,
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Equal, "PRODUCTID"},
                               {RequestField::Equal, "BONDID"},
                               {RequestField::Equal, "BASKET"},
                               {RequestField::Ignored, ""},
                               {RequestField::Ignored, ""}}});
  RegisterListQuery(server, {"3041", kQueryServlet, "benchmarkrates",
                             {"INTEREST_TYPE", "INTEREST_VALUE", "BEGIN_DATE", "END_DATE", "RATE_KEY"}, {}});
  // The own participant only, whatever the role: the participant field is read from the session.
  const QuerySpec deals{"3004", kQueryServlet, "dealdetails", kDealColumns,
                        {{RequestField::Page, ""},
                         {RequestField::Rows, ""},
                         {RequestField::Ignored, ""},
                         {RequestField::Ignored, ""},
                         {RequestField::Equal, "BOND_TYPE", {"", "0"}},
                         {RequestField::Equal, "BOND_ID"},
                         {RequestField::DateFrom, "DEAL_DATE"},
                         {RequestField::DateTo, "DEAL_DATE"},
                         {RequestField::Equal, "ACCOUNTID"},
                         {RequestField::Equal, "TRADERID"},
                         {RequestField::Equal, "RIVALID"}}};
  server.RegisterCommand(
      "3004",
      [deals](Call& c) {
        const Trader* t = c.session ? c.session->trader : nullptr;
        if (!t) return Reply::AppError("E3004", "会话无效");
        QuerySpec own = deals;
        own.fields[3] = {RequestField::Equal, "PARTICIPANT"};
        std::vector<std::string> items = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
        if (items.size() > 3) items[3] = t->participant;
        std::string text = "3004";
        for (const std::string& item : items) text += item + "~";
        if (!items.empty()) text.pop_back();
        Call named{c.server, c.request, c.session, text};
        return PagedReply(own, named);
      },
      kQueryServlet);
  RegisterRefData24Commands(server);
}

}  // namespace exsim
