/*
 * Registers a creator for the CDS and CDX windows in the function table passed in, so that the
 * shell can open a window from its function code without knowing its class. Ordinary windows go in
 * through AddWindow under their class's own Key, and the windows that edit declarations mostly add
 * After::RefreshData. The inboxes go in through RegisterInboxWindow with the class's static Spec()
 * and a creator that takes an owner. One step links back to the table: the CDX opener keeps a
 * reference to it and looks up a code when it is called, so the table has to outlive that opener.
 */
#include "CreditFunctions.h"

#include "Frmcdsdealquery.h"
#include "Frmcdseventquery.h"
#include "Frmcdseventsettlemanage.h"
#include "Frmcdssettlemanage.h"
#include "Frmcdsterminationmanage.h"
#include "Frmcdstrademanage.h"
#include "Frmcdxdealquery.h"
#include "Frmcdxintentionquery.h"
#include "Frmcdxlifecycleconfirmmanage.h"
#include "Frmcdxlifecyclemanage.h"
#include "Frmcdxlifecyclequery.h"
#include "Frmcdxintentionquotemanage.h"
#include "Frmcdxnegoquery.h"
#include "Frmcdxnotsettlequery.h"
#include "Frmcdxoppoquotequery.h"
#include "Frmcdxtrademanage.h"
#include "Functions.h"
#include "Notify.h"
#include "CDSDeclarationQuery.h"
#include "frmCDSContractQuery.h"
#include "frmCDSLifecycleConfirmManage.h"
#include "frmCDSNegoQuery.h"
#include "frmCDSNotSettleQuery.h"
#include "OpenWindow.h"
#include "frmCDSTradeConfirmManageForm.h"
#include "frmCDXContractQuery.h"
#include "frmCDXCoreCompanyForm.h"
#include "frmCDXTradeConfirmManageForm.h"
#include "frmVoucher.h"
#include "frmCDSOppoQuoteQuery.h"
#include "frmCDSVoucherQuoteQuery.h"
#include "frmVoucherTradeManage.h"

// Runs straight through with no result and no check of its own. The Key constants come from the
// form classes, so a code is changed in the class and not here.
void RegisterCreditFunctions(TFunctionTable& table) {
  // CDS negotiated trades and the counterparty's inbox
  table.AddWindow(TCDSTradeManageForm::Key, [] { return static_cast<QWidget*>(new TCDSTradeManageForm()); },
                  TCDSTradeManageForm::Key);
  // The lifecycle declarations on the open contracts
  table.AddWindow(TCDSTerminationManage::Key, [] { return static_cast<QWidget*>(new TCDSTerminationManage()); },
                  TCDSTerminationManage::Key, TFunctionTable::After::RefreshData);
  // The cast fixes the lambda's return type as QWidget*; without it the lambda would return a
  // pointer to the concrete form. New entries should keep the same shape, so that creators of
  // different forms have one type.
  table.AddWindow(TCDSEventSettleManage::Key, [] { return static_cast<QWidget*>(new TCDSEventSettleManage()); },
                  TCDSEventSettleManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TCDSSettleManage::Key, [] { return static_cast<QWidget*>(new TCDSSettleManage()); },
                  TCDSSettleManage::Key, TFunctionTable::After::RefreshData);
  // The plain queries pass no After value and so get AddWindow's default behaviour. Add
  // After::RefreshData here only when the window needs the same handling as the declaration
  // managers above.
  table.AddWindow(TCDSDealQuery::Key, [] { return static_cast<QWidget*>(new TCDSDealQuery()); }, TCDSDealQuery::Key);
  table.AddWindow(TCDSEventQuery::Key, [] { return static_cast<QWidget*>(new TCDSEventQuery()); }, TCDSEventQuery::Key);
  table.AddWindow(TCDSSettleQuery::Key, [] { return static_cast<QWidget*>(new TCDSSettleQuery()); },
                  TCDSSettleQuery::Key);
  table.AddWindow(TCDSTerminalQuery::Key, [] { return static_cast<QWidget*>(new TCDSTerminalQuery()); },
                  TCDSTerminalQuery::Key);
  table.AddWindow(TCDSOppoQuoteQuery::Key, [] { return static_cast<QWidget*>(new TCDSOppoQuoteQuery()); },
                  TCDSOppoQuoteQuery::Key);
  table.AddWindow(TCDSVoucherQuoteQuery::Key, [] { return static_cast<QWidget*>(new TCDSVoucherQuoteQuery()); },
                  TCDSVoucherQuoteQuery::Key);
  // CDS vouchers: the own declarations with a named counterparty.
  table.AddWindow(TVoucherTradeManageForm::Key, [] { return static_cast<QWidget*>(new TVoucherTradeManageForm()); },
                  TVoucherTradeManageForm::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TCDSContractQuery::Key, [] { return static_cast<QWidget*>(new TCDSContractQuery()); },
                  TCDSContractQuery::Key);
  table.AddWindow(TCoreCompanyForm::Key, [] { return static_cast<QWidget*>(new TCoreCompanyForm()); },
                  TCoreCompanyForm::Key);
  // For this window and the next the creator is a function declared with the window and passed by
  // name, so how the object is made is decided there and not in this list.
  table.AddWindow(TCDSNotSettleQuery::Key, CreateCDSNotSettleQuery, TCDSNotSettleQuery::Key);
  table.AddWindow(TCDSNegoQueryForm::Key, CreateCDSNegoQueryForm, TCDSNegoQueryForm::Key);
  // An inbox passes no Key here: what identifies it has to come from Spec(), which is static and
  // can therefore be read before a form exists. Its creator receives the owner and must hand it on
  // to the form, unlike the creators above, which take no argument.
  RegisterInboxWindow(table, TCDSTradeConfirmManageForm::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TCDSTradeConfirmManageForm(owner)); });
  RegisterInboxWindow(table, TCDSTerminalConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TCDSTerminalConfirmManage(owner)); });
  RegisterInboxWindow(table, TCDSEventConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TCDSEventConfirmManage(owner)); });
  RegisterInboxWindow(table, TCDSSettleConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TCDSSettleConfirmManage(owner)); });

  // The CDS voucher view, opened by the securities query on a voucher row.
  table.AddWindow(TVoucherForm::Key, [] { return static_cast<QWidget*>(new TVoucherForm()); }, TVoucherForm::Key);

  // CDX trading.
  table.AddWindow(TCDXTradeManageForm::Key, [] { return static_cast<QWidget*>(new TCDXTradeManageForm()); },
                  TCDXTradeManageForm::Key);
  // This CDX manager asks for RefreshData, while TCDXTradeManageForm just above does not; keep the
  // difference when copying an entry.
  table.AddWindow(TCDXIntentionQuoteManageForm::Key,
                  [] { return static_cast<QWidget*>(new TCDXIntentionQuoteManageForm()); },
                  TCDXIntentionQuoteManageForm::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TfrmCDXIntentionQuery1::Key, [] { return static_cast<QWidget*>(new TfrmCDXIntentionQuery1()); },
                  TfrmCDXIntentionQuery1::Key);
  table.AddWindow(TCDXOppoQuoteQuery::Key, [] { return static_cast<QWidget*>(new TCDXOppoQuoteQuery()); },
                  TCDXOppoQuoteQuery::Key);
  table.AddWindow(TCDXContractQuery::Key, [] { return static_cast<QWidget*>(new TCDXContractQuery()); },
                  TCDXContractQuery::Key);
  // As with two of the CDS queries, three CDX queries in a row are made by functions that their
  // own units supply.
  table.AddWindow(TCDXDealQuery::Key, CreateCDXDealQuery, TCDXDealQuery::Key);
  table.AddWindow(TCDXNotSettleQuery::Key, CreateCDXNotSettleQuery, TCDXNotSettleQuery::Key);
  table.AddWindow(TCDXNegoQueryForm::Key, CreateCDXNegoQueryForm, TCDXNegoQueryForm::Key);
  // The contract queries' pop-up opens the lifecycle managers as their function codes do.
  SetCDXManagerOpener([&table](const AnsiString& code) {
    // The lookup happens when a code is asked for and not while registering. That is why the
    // lifecycle managers added further down are found, although this opener is installed before
    // them.
    const TFunctionTable::Entry* e = table.Find(code);
    // A code that is unknown, is not of the Window kind or has no creator is passed over silently,
    // and nothing opens. An entry with an empty key is opened under its code: for code "X" and an
    // empty key the window key is "X". Opening through OpenOrActivateWindow lets a window that
    // already stands under that key be brought up again.
    if (e && e->kind == TFunctionTable::Entry::Window && e->create)
      OpenOrActivateWindow(e->key.empty() ? code : e->key, e->create, true, false);
  });
  // This is a different class from TCoreCompanyForm, registered above with the CDS queries; the
  // names differ by three letters, so check which one a change is meant for.
  table.AddWindow(TCDXCoreCompanyForm::Key, [] { return static_cast<QWidget*>(new TCDXCoreCompanyForm()); },
                  TCDXCoreCompanyForm::Key);
  // The trade confirmation inbox follows the same Spec() and owner pattern as its CDS counterpart.
  RegisterInboxWindow(table, TCDXTradeConfirmManageForm::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TCDXTradeConfirmManageForm(owner)); });

  // The CDX contract lifecycle: the managers, the counterparty's inboxes.
  table.AddWindow(TCDXTerminationManage::Key, [] { return static_cast<QWidget*>(new TCDXTerminationManage()); },
                  TCDXTerminationManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TCDXEventSettleManage::Key, [] { return static_cast<QWidget*>(new TCDXEventSettleManage()); },
                  TCDXEventSettleManage::Key, TFunctionTable::After::RefreshData);
  table.AddWindow(TCDXSettleManage::Key, [] { return static_cast<QWidget*>(new TCDXSettleManage()); },
                  TCDXSettleManage::Key, TFunctionTable::After::RefreshData);
  RegisterInboxWindow(table, TCDXTerminalConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TCDXTerminalConfirmManage(owner)); });
  RegisterInboxWindow(table, TCDXEventConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TCDXEventConfirmManage(owner)); });
  RegisterInboxWindow(table, TCDXSettleConfirmManage::Spec(),
                      [](QWidget* owner) { return static_cast<QWidget*>(new TCDXSettleConfirmManage(owner)); });
  // The three lifecycle queries close the list. They take the default handling, while the three
  // managers of the same lifecycle steps ask for a refresh.
  table.AddWindow(TCDXTerminalQuery::Key, [] { return static_cast<QWidget*>(new TCDXTerminalQuery()); },
                  TCDXTerminalQuery::Key);
  table.AddWindow(TCDXEventQuery::Key, [] { return static_cast<QWidget*>(new TCDXEventQuery()); },
                  TCDXEventQuery::Key);
  table.AddWindow(TCDXSettleQuery::Key, [] { return static_cast<QWidget*>(new TCDXSettleQuery()); },
                  TCDXSettleQuery::Key);
}
