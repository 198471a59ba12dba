/*
 * Enters the repo windows in the function table, all through one call of RegisterRepoFunctions.
 * AddWindow takes a function code, a creator and a window key; resident windows and inboxes take a
 * creator that receives an owner. The table is given creators instead of finished windows, so a
 * window can be built when its function is called for. Two links outside the table are set as
 * well: the route of the credit push in TMainForm and the opener behind the pop-up of
 * TSFNotSettleQuery.
 */
#include "RepoFunctions.h"

#include "Frmhgfirstbuyquotequery.h"
#include "Frmsfaccreditgetmanage.h"
#include "Frmsfaccreditmanage.h"
#include "Frmsffirstbuyquotequery.h"
#include "Frmsfintentionquotequery.h"
#include "Frmsfduplesettlequery.h"
#include "Frmsfexchangequotequery.h"
#include "Frmsfnegohgquery_jy.h"
#include "Frmsfpatchquotequery.h"
#include "Frmpatchmanage.h"
#include "Frmsfexchangequoteconfirmmanage.h"
#include "Frmsfexchangequotemanage.h"
#include "Frmsfnotsettlequery.h"
#include "frmInStockManage.h"
#include "frmOutStockManage.h"
#include "frmSFAccHldQuery.h"
#include "frmSFAccRegQuery.h"
#include "frmExchangeQuoteConfirmManage.h"
#include "frmExchangeQuoteManage.h"
#include "frmHGExchangeQuoteQuery.h"
#include "frmHGMaturityQuoteQuery.h"
#include "frmMaturityConfirmManage.h"
#include "frmMaturityContinueManage.h"
#include "Frmhgintentionquotequery.h"
#include "Frmtrademanage_reits.h"
#include "frmMaturitySettleManage.h"
#include "frmNegoHGQueryForm.h"
#include "frmNotSettleQuery.h"
#include "frmRelievePledgeConfirmManage.h"
#include "frmRelievePledgeManage.h"
#include "frmSfHuigouQueryForm.h"
#include "Frmsfppmanage.h"
#include "Frmsftradeconfirmmanage_sf.h"
#include "frmSFMaturityQuoteQuery.h"
#include "frmSFMaturitySettleQuery.h"
#include "frmSFRelievePledgeQuery.h"
#include "frmSFTerminationQuery.h"
#include "frmSFMaturityConfirmManage.h"
#include "frmSFMaturityContinueManage.h"
#include "frmSFMaturitySettleManage.h"
#include "frmSFRelievePledgeConfirmManage.h"
#include "frmSFRelievePledgeManage.h"
#include "frmSFTerminationConfirmManage.h"
#include "frmSFTerminationManage.h"
#include "frmTerminationConfirmManage.h"
#include "frmTerminationManage.h"
#include "frmTradeConfirmManage_HGForm.h"
#include "frmTradeConfirmManage_REITsForm.h"
#include "frmTpHuigouQueryForm.h"
#include "frmTradeManage_HGForm.h"
#include "Functions.h"
#include "OpenWindow.h"
#include "Notify.h"
#include "frmMain.h"

// The creators capture nothing, so the table may keep and call them long after this function has
// returned.
void RegisterRepoFunctions(TFunctionTable& table) {
  // Code and window key are separate arguments: the first is what the function is looked up by,
  // the last what the open window is known by.
  table.AddWindow("CJSBGL", [] { return static_cast<QWidget*>(new TTradeManage_HGForm()); },
                  TTradeManage_HGForm::Key);
  // Here the window's Key serves as function code and window key at once, so changing that
  // constant changes both.
  table.AddWindow(THGFirstBuyQuoteQuery::Key, [] { return static_cast<QWidget*>(new THGFirstBuyQuoteQuery()); },
                  THGFirstBuyQuoteQuery::Key);
  // The agreement repo intentions and the deal query.
  table.AddWindow("YXSB", [] { return static_cast<QWidget*>(new TTpHuigouQueryForm()); }, TTpHuigouQueryForm::Key);
  table.AddWindow(THGIntentionQuoteQuery::Key, [] { return static_cast<QWidget*>(new THGIntentionQuoteQuery()); },
                  THGIntentionQuoteQuery::Key);
  // One class serves two codes. Each code is also its own window key, which keeps the two windows
  // apart; the creator passes nothing on, so the form isn't told which code opened it.
  for (const AnsiString& code : {TNegoHGQueryForm::Key, TNegoHGQueryForm::DealKey})
    table.AddWindow(code, [] { return static_cast<QWidget*>(new TNegoHGQueryForm()); }, code);
  // The REITs declarations and their inbox.
  table.AddWindow("CJSBGLRS", [] { return static_cast<QWidget*>(new TTradeManage_REITsForm()); },
                  TTradeManage_REITsForm::Key);
  // The shell routes the pushes of kind "U" to this inbox already; only the window and its code
  // are added here, so that a window registered for that kind elsewhere keeps its routing.
  const InboxSpec& reits = TTradeConfirmManage_REITsForm::Spec();
  // The creator passes the owner it receives to the form, unlike the AddWindow creators, whose
  // windows start without one.
  table.AddResidentWindow(
      reits.window, [](QWidget* owner) { return static_cast<QWidget*>(new TTradeConfirmManage_REITsForm(owner)); }, {},
      true);
  // Ties the function code to the resident window through the same reits.window as above; the two
  // calls must keep using one name, or the code would point to a window that isn't there.
  table.AddResident(reits.functionCode, reits.window, true);
  // The whole Spec goes in here, so its window name and function code needn't be repeated as they
  // are for the REITs inbox above.
  RegisterInboxWindow(table, TTradeConfirmManage_HGForm::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TTradeConfirmManage_HGForm(owner)); });
  table.AddWindow("SFPPBOND", [] { return static_cast<QWidget*>(new TTradeManage_SFForm()); },
                  TTradeManage_SFForm::Key);
  table.AddWindow("SFYXSB", [] { return static_cast<QWidget*>(new TSfHuigouQueryForm()); },
                  TSfHuigouQueryForm::Key);
  // The creator returns the derived pointer without a cast; it converts to the type the
  // registration takes.
  RegisterInboxWindow(table, TTradeConfirmManage_SFForm::Spec(),
                      [](QWidget* owner) { return new TTradeConfirmManage_SFForm(owner); });
  // The tri-party credit: the resident credit window fed by the credit push, the credit lines
  // obtained, and the tri-party queries.
  table.AddResidentWindow(TSFAccreditManage::Name, [](QWidget* owner) { return new TSFAccreditManage(owner); }, {},
                          true);
  // Refers to the credit window by the Name it was added under just above, so both calls have to
  // change together.
  table.AddResident("SFSXCONFRIM", TSFAccreditManage::Name, true);
  // Assigning through the index adds the route or replaces one already set under that name. The
  // handler reads the global SFAccreditManage when a push arrives, not now, so the window may be
  // created later; while there is none, the text is dropped here.
  TMainForm::PushRoutes()["OnSFAccreditMsg"] = [](const AnsiString& text) {
    if (SFAccreditManage) SFAccreditManage->SFAccreditMsg(text);
  };
  // The last argument chooses what the table does after opening. Registrations without it, such as
  // the plain queries below, leave that to AddWindow.
  table.AddWindow("SFSX", [] { return static_cast<QWidget*>(new TSFAccreditGetManage()); },
                  TSFAccreditGetManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TSFIntentionQuoteQuery::Key, [] { return static_cast<QWidget*>(new TSFIntentionQuoteQuery()); },
                  TSFIntentionQuoteQuery::Key);
  table.AddWindow(TSFFirstBuyQuoteQuery::Key, [] { return static_cast<QWidget*>(new TSFFirstBuyQuoteQuery()); },
                  TSFFirstBuyQuoteQuery::Key);
  table.AddWindow(TSFNegoHGQueryForm::Key, [] { return static_cast<QWidget*>(new TSFNegoHGQueryForm()); },
                  TSFNegoHGQueryForm::Key);
  // The tri-party dedicated accounts: transfers in and out, filings and holdings.
  table.AddWindow(TInStockManage::Key, [] { return static_cast<QWidget*>(new TInStockManage()); },
                  TInStockManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TOutStockManage::Key, [] { return static_cast<QWidget*>(new TOutStockManage()); },
                  TOutStockManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TSFAccRegQuery::Key, [] { return static_cast<QWidget*>(new TSFAccRegQuery()); },
                  TSFAccRegQuery::Key);
  table.AddWindow(TSFExchangeQuoteQuery::Key, [] { return static_cast<QWidget*>(new TSFExchangeQuoteQuery()); },
                  TSFExchangeQuoteQuery::Key);
  table.AddWindow(TSFPatchQuoteQuery::Key, [] { return static_cast<QWidget*>(new TSFPatchQuoteQuery()); },
                  TSFPatchQuoteQuery::Key);
  table.AddWindow(TSFDupleSettleQueryForm::Key, [] { return static_cast<QWidget*>(new TSFDupleSettleQueryForm()); },
                  TSFDupleSettleQueryForm::Key);
  table.AddWindow(TSFAccHldQuery::Key, [] { return static_cast<QWidget*>(new TSFAccHldQuery()); },
                  TSFAccHldQuery::Key);
  // The post-trade managers of the open contracts and their inboxes.
  table.AddWindow(TTerminationManage::Key, [] { return static_cast<QWidget*>(new TTerminationManage()); },
                  TTerminationManage::Key, TFunctionTable::After::RefreshData);
  // Repaint, where the other managers of this group ask for RefreshData; the tri-party settlement
  // manager further down does the same. Keep the difference when copying a registration.
  table.AddWindow(TMaturitySettleManage::Key, [] { return static_cast<QWidget*>(new TMaturitySettleManage()); },
                  TMaturitySettleManage::Key, TFunctionTable::After::Repaint);
  table.AddWindow(TRelievePledgeManage::Key, [] { return static_cast<QWidget*>(new TRelievePledgeManage()); },
                  TRelievePledgeManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TNotSettleQuery::Key, [] { return static_cast<QWidget*>(new TNotSettleQuery()); },
                  TNotSettleQuery::Key);
  // Inboxes go through RegisterInboxWindow with their static Spec(), which is read now, while the
  // window itself is left to the creator.
  RegisterInboxWindow(table, TRelievePledgeConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TRelievePledgeConfirmManage(owner)); });
  RegisterInboxWindow(table, TTerminationConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TTerminationConfirmManage(owner)); });
  table.AddWindow(TExchangeQuoteManage::Key, [] { return static_cast<QWidget*>(new TExchangeQuoteManage()); },
                  TExchangeQuoteManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TMaturityContinueManage::Key, [] { return static_cast<QWidget*>(new TMaturityContinueManage()); },
                  TMaturityContinueManage::Key, TFunctionTable::After::RefreshData);
  RegisterInboxWindow(table, TExchangeQuoteConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TExchangeQuoteConfirmManage(owner)); });
  RegisterInboxWindow(table, TMaturityConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TMaturityConfirmManage(owner)); });
  // The two declaration queries use their own Key twice, like the other queries, so a menu or
  // caller has to name them by that constant.
  table.AddWindow(THGExchangeQuoteQuery::Key, [] { return static_cast<QWidget*>(new THGExchangeQuoteQuery()); },
                  THGExchangeQuoteQuery::Key);
  table.AddWindow(THGMaturityQuoteQuery::Key, [] { return static_cast<QWidget*>(new THGMaturityQuoteQuery()); },
                  THGMaturityQuoteQuery::Key);
  // The tri-party post-trade declaration queries.
  table.AddWindow(TSFTerminationQuery::Key, [] { return static_cast<QWidget*>(new TSFTerminationQuery()); },
                  TSFTerminationQuery::Key);
  table.AddWindow(TSFMaturitySettleQuery::Key, [] { return static_cast<QWidget*>(new TSFMaturitySettleQuery()); },
                  TSFMaturitySettleQuery::Key);
  table.AddWindow(TSFRelievePledgeQuery::Key, [] { return static_cast<QWidget*>(new TSFRelievePledgeQuery()); },
                  TSFRelievePledgeQuery::Key);
  table.AddWindow(TSFMaturityQuoteQuery::Key, [] { return static_cast<QWidget*>(new TSFMaturityQuoteQuery()); },
                  TSFMaturityQuoteQuery::Key);
  // The tri-party post-trade managers of the open contracts and their inboxes.
  table.AddWindow(TSFTerminationManage::Key, [] { return static_cast<QWidget*>(new TSFTerminationManage()); },
                  TSFTerminationManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TSFMaturityContinueManage::Key,
                  [] { return static_cast<QWidget*>(new TSFMaturityContinueManage()); },
                  TSFMaturityContinueManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TSFRelievePledgeManage::Key, [] { return static_cast<QWidget*>(new TSFRelievePledgeManage()); },
                  TSFRelievePledgeManage::Key, TFunctionTable::After::RefreshData);
  // Repaint again, matching TMaturitySettleManage and not its neighbours here.
  table.AddWindow(TSFMaturitySettleManage::Key, [] { return static_cast<QWidget*>(new TSFMaturitySettleManage()); },
                  TSFMaturitySettleManage::Key, TFunctionTable::After::Repaint);
  RegisterInboxWindow(table, TSFTerminationConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TSFTerminationConfirmManage(owner)); });
  RegisterInboxWindow(table, TSFMaturityConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TSFMaturityConfirmManage(owner)); });
  RegisterInboxWindow(table, TSFRelievePledgeConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TSFRelievePledgeConfirmManage(owner)); });
  // The open tri-party contracts and their collateral: the hub, the exchange and top-up
  // managers and the inbox of the exchanges addressed to this firm.
  table.AddWindow(TSFNotSettleQuery::Key, [] { return static_cast<QWidget*>(new TSFNotSettleQuery()); },
                  TSFNotSettleQuery::Key);
  // Its pop-up opens the post-trade declarations by their codes, shown without a refresh.
  TSFNotSettleQuery::OpenFunction() = [](const AnsiString& code) {
    // Searches the global FunctionTable() at the moment of the click and not the table passed in,
    // so functions registered after this line are found too, provided they are in the global
    // table.
    const TFunctionTable::Entry* e = FunctionTable().Find(code);
    // An unknown code, an entry of another kind than Window, or one without a creator ends here
    // without a message, and nothing opens.
    if (e == nullptr || e->kind != TFunctionTable::Entry::Window || !e->create) return;
    // An entry with an empty key is opened under its code, so it can still be found and activated
    // again. The entry's own follow-up step isn't consulted: a manager registered with RefreshData
    // opens from here without it.
    OpenOrActivateWindow(e->key.empty() ? code : e->key, e->create, true, false);
  };
  // The exchange and top-up managers ask for RefreshData when opened through the table, as the
  // tri-party termination manager does.
  table.AddWindow(TSFExchangeQuoteManage::Key, [] { return static_cast<QWidget*>(new TSFExchangeQuoteManage()); },
                  TSFExchangeQuoteManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TPatchManage::Key, [] { return static_cast<QWidget*>(new TPatchManage()); }, TPatchManage::Key,
                  TFunctionTable::After::RefreshData);
  // The exchange inbox is registered apart from its manager: the manager has a Key and no owner,
  // the inbox a Spec and the owner it is given.
  RegisterInboxWindow(table, TSFExchangeQuoteConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TSFExchangeQuoteConfirmManage(owner)); });
}
