/*
 * Fills the function table with one factory per function code; a window is built only when its
 * factory is called, not during registration. Most entries go straight to AddWindow, with the
 * code, the factory and, where needed, a separate window key and a step to run after opening. The
 * two inbox windows go through RegisterInboxWindow instead, and the bondholder windows are
 * registered in loops because one creating function serves a whole group of keys.
 */
#include "BondFunctions.h"

#include "Frmclientstorereport.h"
#include "Frmsettlerreport.h"
#include "Frmstorereport.h"
#include "frmABSTradeQuery.h"
#include "frmAppointManage.h"
#include "frmAppointQuery.h"
#include "Frmauctionfuturequery.h"
#include "Frmauctioninfoquery.h"
#include "frmAuctionManage.h"
#include "frmAuctionManageNext.h"
#include "frmAuctionNegoQuery.h"
#include "frmAuctionQuoteManage.h"
#include "frmAuctionQuoteManageMany.h"
#include "frmAuctionQuoteQuery.h"
#include "frmBondholderManage.h"
#include "frmBondholderQuery.h"
#include "Frmtradeconfirmmanage_oto.h"
#include "Frmtrademanage_oto.h"
#include "frmOneToOnequery.h"
#include "frmPairConfirmManage.h"
#include "frmPairManage.h"
#include "frmPairQuery.h"
#include "frmCustomerStoreForm.h"
#include "frmCustomerStoreQueryForm.h"
#include "frmDepositAccountQuery.h"
#include "frmSettlerQueryForm.h"
#include "frmStoreForm.h"
#include "frmTrusteeshipManageForm.h"
#include "Functions.h"
#include "NegotiatedLists.h"
#include "NegotiatedQueries.h"
#include "Notify.h"

// The factories capture nothing from the table, and each returns a newly allocated window without
// keeping a pointer to it.
void RegisterBondFunctions(TFunctionTable& table) {
  table.AddWindow("AUCTIONFUTUREQUERY", [] { return new TAuctionFutureQuery(); });
  table.AddWindow("AUCTIONINFOQUERY", [] { return new TAuctionInfoQuery(); });
  table.AddWindow("AUCTIONQUERY", [] { return new TAuctionNegoQuery(); });
  table.AddWindow("AUCTIONQUOTEQUERY", [] { return new TAuctionQuoteQuery(); });
  // Here the class's static Key is itself the function code, so a change to Key also changes the
  // code under which the window is registered.
  table.AddWindow(TAppointManageForm::Key, [] { return new TAppointManageForm(); });
  // The empty third argument only holds the place of the window key, so that the after-opening
  // step can be given as the fourth.
  table.AddWindow(TAuctionManageNext::Key, [] { return new TAuctionManageNext(); }, "",
                  TFunctionTable::After::RefreshData);
  // This window asks for a repaint after opening, where the auction windows around it ask for a
  // data refresh.
  table.AddWindow(TAuctionManage::Key, [] { return new TAuctionManage(); }, "", TFunctionTable::After::Repaint);
  table.AddWindow(TAuctionQuoteManage::Key, [] { return new TAuctionQuoteManage(); }, "",
                  TFunctionTable::After::RefreshData);
  table.AddWindow(TAuctionQuoteManageMany::Key, [] { return new TAuctionQuoteManageMany(); }, "",
                  TFunctionTable::After::RefreshData);
  table.AddWindow(TPairQuery::Key, [] { return new TPairQuery(); });
  table.AddWindow(TPairManage::Key, [] { return new TPairManage(); }, "", TFunctionTable::After::RefreshData);
  // Bond-market connect: the declarations and the counterparty's inbox.
  table.AddWindow("YDYCJSB", [] { return new TTradeManage_OTOForm(); }, TTradeManage_OTOForm::Key);
  // Code and window key differ here, so the class's Key is passed separately as the third
  // argument.
  table.AddWindow("YDYYXSB", [] { return new TOneToOneQueryForm(); }, TOneToOneQueryForm::Key);
  // The spec is built right away, during registration, while the window waits for the factory
  // call. The cast makes the lambda return a plain QWidget pointer instead of a pointer to the
  // derived class.
  RegisterInboxWindow(table, TTradeConfirmManage_OTOForm::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TTradeConfirmManage_OTOForm(owner)); });
  RegisterInboxWindow(table, TPairConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TPairConfirmManage(owner)); });
  table.AddWindow(TAppointQueryForm::Key, [] { return new TAppointQueryForm(); });
  table.AddWindow(TOTOQueryForm::Key, [] { return new TOTOQueryForm(); });

  // Negotiated-deal quotes and intention declarations: the lists, loaded after opening, and
  // their queries.
  table.AddWindow("PPBOND", [] { return new TPrivatePlaceBondManage(); }, TPrivatePlaceBondManage::Key,
                  TFunctionTable::After::RefreshData);
  table.AddWindow("INTENTQUOTE", [] { return new TIntentionQuoteManage(); }, TIntentionQuoteManage::Key,
                  TFunctionTable::After::RefreshData);
  // The queries pass no after-opening step, unlike the two lists above, which refresh their data.
  table.AddWindow(TPPBondQuery::Key, [] { return new TPPBondQuery(); });
  table.AddWindow(TIntentionQuoteQuery::Key, [] { return new TIntentionQuoteQuery(); });
  table.AddWindow(THoldAccountQuery::Key, [] { return new THoldAccountQuery(); });

  // Bondholder declarations: the list windows, loaded after opening.
  const std::pair<const char*, const char*> lists[] = {
      {"HSSTOCKQUOTE", "HSStockManage"},           {"HSSTOCKQUOTECP", "HSStockManageCP"},
      {"HSCANCELSTOCKQUOTE", "HSCancelStockManage"}, {"HSCANCELSTOCKQUOTECP", "HSCancelStockManageCP"},
      {"EXCHANGEQUOTE", "ToStockManage"},          {"EXCHANGEQUOTECP", "ToStockManageCP"},
      {"EXCHANGESTOCKQUOTE", "EXCHANGSTOCK"},      {"EXCHANGESTOCKQUOTECP", "ExchangeStockManageCP"},
  };
  // The init-capture gives each factory its own copy of the key, because the loop's binding ends
  // with each pass. The keys equal the listKey values built in Bondholder.cpp, EXCHANGSTOCK
  // included, so a renamed key has to change in both places: "HSSTOCKQUOTE", for one, creates its
  // list from "HSStockManage".
  for (const auto& [code, key] : lists)
    table.AddWindow(code, [key = AnsiString(key)] { return CreateBondholderList(key); }, key,
                    TFunctionTable::After::RefreshData);
  // Their queries, page by page, under their function codes.
  for (const char* code : {"HSSTOCKQUERY", "HSSTOCKQUERYCP", "HSCANCELSTOCKQUERY", "HSCANCELSTOCKQUERYCP", "TOSTOCKQUERY",
                           "TOSTOCKQUERYCP", "EXCHANGESTOCKQUERY", "EXCHANGESTOCKQUERYCP"})
    table.AddWindow(code, [key = AnsiString(code)] { return CreateBondholderQuery(key); });

  // Custody transfer and pledge storage.
  table.AddWindow("ZTGCX", [] { return new TSettlerQueryForm(); });
  // These three windows have a function code apart from their Key; the queries and reports after
  // them are registered under Key itself.
  table.AddWindow("BJZTG", [] { return new TTrusteeshipManageForm(); }, TTrusteeshipManageForm::Key);
  table.AddWindow("BJCRK", [] { return new TStoreForm(); }, TStoreForm::Key);
  table.AddWindow("BJKHZYQCRK", [] { return new TCustomerStoreForm(); }, TCustomerStoreForm::Key);
  table.AddWindow(TCustomerStoreQueryForm::Key, [] { return new TCustomerStoreQueryForm(); });
  table.AddWindow(TSettlerReportForm::Key, [] { return new TSettlerReportForm(); });
  table.AddWindow(TStoreReportForm::Key, [] { return new TStoreReportForm(); });
  // This report is the shared statement form with the spec from PledgeStatementSpec(true), set in
  // its inline constructor.
  table.AddWindow(TClientStoreReportForm::Key, [] { return new TClientStoreReportForm(); });
  table.AddWindow(TABSTradeQuery::Key, [] { return new TABSTradeQuery(); });
  table.AddWindow(TDepositAccountQuery::Key, [] { return new TDepositAccountQuery(); });
}
