#include "BondFunctions.h"

#include "frmAppointManage.h"
#include "frmAppointQuery.h"
#include "Frmauctionfuturequery.h"
#include "Frmauctioninfoquery.h"
#include "frmAuctionManageNext.h"
#include "frmAuctionNegoQuery.h"
#include "frmAuctionQuoteQuery.h"
#include "frmPairQuery.h"
#include "frmSettlerQueryForm.h"
#include "Functions.h"

void RegisterBondFunctions(TFunctionTable& table) {
  table.AddWindow("AUCTIONFUTUREQUERY", [] { return new TAuctionFutureQuery(); });
  table.AddWindow("AUCTIONINFOQUERY", [] { return new TAuctionInfoQuery(); });
  table.AddWindow("AUCTIONQUERY", [] { return new TAuctionNegoQuery(); });
  table.AddWindow("AUCTIONQUOTEQUERY", [] { return new TAuctionQuoteQuery(); });
  table.AddWindow(TAppointManageForm::Key, [] { return new TAppointManageForm(); }, "", TFunctionTable::After::RefreshData);
  table.AddWindow(TAuctionManageNext::Key, [] { return new TAuctionManageNext(); }, "",
                  TFunctionTable::After::RefreshData);
  table.AddWindow(TPairQuery::Key, [] { return new TPairQuery(); });
  table.AddWindow(TAppointQueryForm::Key, [] { return new TAppointQueryForm(); });

  // Custody transfer and pledge storage.
  table.AddWindow("ZTGCX", [] { return new TSettlerQueryForm(); });
}
