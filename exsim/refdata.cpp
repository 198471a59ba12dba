// exsim: the reference-data queries of the query servlet.
//
//   3184 securities list (table securitylist): page~rows~product code~security code~basket~~~
//        (eight fields, the last three empty), each condition empty for any; a count header and the page of 41-field records.
//   3041 benchmark interest rates (table benchmarkrates): no request text; every rate.
#include "commands.h"

namespace exsim {
namespace {

const char kQueryServlet[] = "QueryServlet";

const std::vector<std::string> kSecurityListColumns = {
    "PRODUCTID",  "PRODUCTNAME", "BONDID",      "SIMPLENAME",   "CREATDATE",   "INPUTTRADER", "CHECKDATE",
    "CHECKTRADER", "STATUS",     "OBJECTBONDID", "ISBASE",      "ISEMPTY",     "TOTALLIMIT",  "TOTALLIMITSUN",
    "LIMIT",      "BONDATTR",    "OPENTIME",    "BONDNAME",     "CLOSETIME",   "ISSUINGTYPE", "CREATEID",
    "CHECKID",    "ISCHECK",     "LASTCLOSE",   "LASTAVG",      "ABSBONDID",   "ABSBONDNAME", "ABSTGPLACE",
    "ABSPRICE",   "HGCODE",      "HGPRICE",     "HSCODE",       "HSPRICE",     "HSCANCELDATE", "HSCANCELEND",
    "TWOWAY",     "BASKET",      "VALUE",       "CONVERT",      "ZGCODE",      "ZGPRICE"};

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
}

}  // namespace exsim
