// The credit derivatives' commands: CDS trades, their contracts' lifecycle and the CDS vouchers,
// CDX trades, intention quotes and their contracts' lifecycle.
#pragma once

#include "exchange.h"
#include "state.h"
#include "tables.h"

namespace exsim {

// cds.cpp: the CDS negotiated-trade declarations (3170, 1214, 1215) and their answers (1216,
// 1217); the open contracts (3171) with their early-termination (3172, 1218, 1219) and
// credit-event settlement (3173, 1222, 1223) and close-out (3174, 1226, 1227) declarations; the
// credit-event declarations (3175 kind "i"). CdsTradeInboxLine: the "K~A~" push of a declaration to its counterparty, "" when
// the number is unknown.
void RegisterCdsCommands(Exchange& server);
AnsiString CdsTradeInboxLine(Exchange& server, const AnsiString& execNo);
// The "L~A~"/"M~A~"/"N~A~" push of a lifecycle declaration to its counterparty, "" when unknown.
AnsiString CdsLifecycleInboxLine(Exchange& server, char kind, const AnsiString& sbNo);
// cds_voucher.cpp: the CDS voucher trades.
void RegisterCdsVoucherCommands(Exchange& server);
// cdx.cpp: CDX negotiated-trade declarations, their answers and the intention quotes; the CDX
// contracts' lifecycle.
void RegisterCdxCommands(Exchange& server);
void RegisterCdxLifecycleCommands(Exchange& server);

}  // namespace exsim
