// The command groups of the simulator, one file each (named after its subsystem), all
// registered by the server at its construction. A test may register a group again to get
// fresh data of its own; the later registration of a command replaces the earlier one.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "exsim.h"
#include "tables.h"

namespace exsim {

// commands.cpp: keep-alive, bond information; RegisterBuiltinCommands registers
// every group below.
void RegisterCoreCommands(Server& server);
void RegisterBuiltinCommands(Server& server);

// bulletins.cpp: the bulletin server: the current bulletins and research reports (4001, 4002),
// their deletion (4014) and move to the history (4020), the history (3024, 3022, 4021, 4022),
// the research report list and approval (3038, 4017), the uploads and their attachments (4015).
void RegisterBulletinCommands(Server& server);
void RegisterChatCommands(Server& server);

// query.cpp: the paged queries of the query windows: the agreement trades (3005, table
// curbtrades), the RFQs (3003), holdings, pledge storage, borrowing and lending, settlement
// results. The queries of the book of quotes are quotebook.h's.
void RegisterQueryCommands(Server& server);
// reports.cpp: the day statements (3060 to 3063) of the session's own participant.
void RegisterReportCommands(Server& server);
// reports.cpp: one day statement as those: cmd the number, the own participant and yyyymmdd;
// the rows of table with that PARTICIPANT and DAY, the reply columns joined by "~".
void RegisterDayStatement(Server& server, const std::string& command, const std::string& table,
                          const std::vector<std::string>& reply);

// bonds.cpp: bond actions and auctions (the auction queries 3204, 3205, 3206).
void RegisterBondCommands(Server& server);
// bondconnect.cpp: the bond-market-connect trade declarations (3096, 1128, 1131, 1132) and
// their answers (1129, 1130), table otodeclarations.
void RegisterBondConnectCommands(Server& server);

// shell.cpp: the trader's default account, table defaultaccounts (TRADER~ACCOUNT).
//   3018 (query): the session's trader's default account; empty when none is set.
//   1053 (maintenance): msg = trader ID~account; the trader the session's own, the account
//        one of the trader's; the account becomes the default.
void RegisterShellAccountCommands(Server& server);

// admin.cpp: trader administration, table admintraders (TRADERID~STATUS~...~CODE; the row "*"
// the defaults).
//   3010 + participant: the participant's traders, 18 fields each; "0" when none.
//   1043 (maintenance): a trader's 17 fields; the session's trader of type X, the trader another
//        one of his participant; name, contact data, status, digest and rights are kept.
//   1054 (quote servlet): msg = own trader ID~old digest~new digest; the old must match.
//   3076: every trader as an online user (8 fields), state "1" while he has a session.
//   3027 + participant: the limit rows of the participant's traders, table traderlimits.
//   3025 + participant: the participant's short-selling quotas, table participantshorts.
//   3026 + participant: the participant's limits per product, table participantlimits (102
//        has a product that the product list lacks).
void RegisterAdminCommands(Server& server);

// live.cpp: the live terminal's transfer-data export and due tri-party repo query (the due
// agreement repos are the open contracts of repo_posttrade.cpp).
struct LiveData {
  std::vector<AnsiString> transfers;      // records of the transfer-data export ("3058")
  std::vector<AnsiString> dueTriParty;    // ("3147" with status D)
};
void RegisterLiveCommands(Server& server, std::shared_ptr<LiveData> data);

// kit.cpp: the list, paged-query and model-declaration commands of the form toolkit.
//   3029 + list code: "1000" the table participants (ID~NAME~MARKETMAKER), "1001" the table
//        auctionparticipants (ID~NAME); rows joined by "^", no count header.
//   3901 + page~rows~BOND_ID~STATUS~: a paged bond list of `total` generated records
//        (KitBondRecord), a count header and the page; failPage answers that page with an error.
//   1038 (maintenance): a row A~B~C added to the table kitmodel; answers "OK".
// A list text set in KitSettings (records joined by "^") replaces that list's table rows at
// the next request.
struct KitSettings {
  std::mutex lock;
  int total = 0;
  int failPage = 0;
  std::string participants;
  std::string auctionParticipants;
};
std::shared_ptr<KitSettings> RegisterKitCommands(Server& server);
std::string KitBondRecord(int i);

// quotes.cpp: the queries of the quote board and the quote trading declarations (see the file).
void RegisterQuoteCommands(Server& server);
// quotes.cpp: the agreement trade query's rows of an agreement trade of the book, one a side,
// with what each side's entry noted.
void AddAgreementTrade(BusinessState& s, const Deal& dealt, const AnsiString& buyMemo, const AnsiString& sellMemo);
// The day's open RFQs of the trader's firm at his login, sent ("S") and received ("R"), for the
// trader types that ask for quotes and answer them.
void PushOpenRfqs(Server& server, const Trader& trader);
// The firm's own firm quotes pushed to its traders (2011).
void PushOwnFirmQuotes(BusinessState& state, const AnsiString& firm);
// The firm's own firm quotes as channel 2011 carries them.
AnsiString OwnFirmQuotes(BusinessState& state, const AnsiString& firm);
// The two-way quotes of the book as they stand, a row per order number with its firm and its
// pending part (the columns of table ownquotes): each side's volume what the book has left of
// it (empty when nothing is); a withdrawn quote is none.
Table StandingOwnQuotes(Server& server);
// An RFQ of a scenario counterparty to a firm, as a trader's 1008 would send it; its number.
AnsiString CounterpartyRfq(BusinessState& state, const Trader& from, const AnsiString& code, const AnsiString& dir,
                           long long volume, const AnsiString& to);
// market.cpp: the warrant firm-quote query 3101 (table warrantquotes) and the warrant holdings
// query 3103 (table warrantholdings).
void RegisterMarketCommands(Server& server);
// repo.cpp: agreement repo trade declarations.
void RegisterRepoTradeCommands(Server& server);
// triparty.cpp: tri-party repo negotiated-trade declarations and their answers.
void RegisterTriPartyTradeCommands(Server& server);
void RegisterTriPartyAccountCommands(Server& server);
// repo_posttrade.cpp: the agreement repo post-trade declarations (see the file).
void RegisterRepoPostTradeCommands(Server& server);
// triparty_posttrade.cpp: the tri-party repo post-trade declarations (see the file).
void RegisterTriPartyPostTradeCommands(Server& server);
// custody.cpp: the custody-transfer query 3077 (table custodytransfers).
void RegisterCustodyCommands(Server& server);
// custody.cpp: the custody-transfer list and declarations (3079, 1078, 1080), the pledge
// storage declarations (1018, 1079), the trading units (3036) and the day statements of custody
// transfers (3078, table stmttrusteeships), pledge storage (3064, stmtstore) and client pledge
// storage (3080, stmtclientstore).
void RegisterCustodyDeclarationCommands(Server& server);

// cds.cpp: the CDS negotiated-trade declarations (3170, 1214, 1215) and their answers (1216,
// 1217); the open contracts (3171) with their early-termination (3172, 1218, 1219) and
// credit-event settlement (3173, 1222, 1223) and close-out (3174, 1226, 1227) declarations; the
// credit-event declarations (3175 kind "i"). CdsTradeInboxLine: the "K~A~" push of a declaration to its counterparty, "" when
// the number is unknown.
void RegisterCdsCommands(Server& server);
AnsiString CdsTradeInboxLine(Server& server, const AnsiString& execNo);
// The "L~A~"/"M~A~"/"N~A~" push of a lifecycle declaration to its counterparty, "" when unknown.
AnsiString CdsLifecycleInboxLine(Server& server, char kind, const AnsiString& sbNo);

// refdata.cpp: the securities list 3184 (table securitylist), the benchmark rates 3041
// (table benchmarkrates).
void RegisterRefDataCommands(Server& server);

}  // namespace exsim
