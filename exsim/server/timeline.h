// The market of a live run (a server that runs its push schedule).
//
// At the start every terminal is pushed what the day holds, from the business state: the
// quotes on the boards (2006, a counterparty's quote on every board that has none), the market
// information of every security of the boards (2001), the day's market deals (2002) and
// tri-party deals (2023), the boards of the intentions and of the agreement repo contracts
// (2019, 2020, 2021, 2024, 2018), each firm's own deals (2004) and own firm quotes (2011), the
// market makers' monitor (2012).
//
// The market makers' monitor: for each firm of the table makerbonds (PARTICIPANT, BOND_ID,
// LAST_QUOTED: when its quote on the bond last stood on the boards) one table, its first record
// the column names, a row per bond: the bond, whether the firm's quote stands on the boards
// ("报价中") or is missing ("中断"), since when it is missing and for how many minutes. The
// opening pushes it to each firm, the timeline's timer pushes it again when it changed (for the
// whole run, also after the timeline's last step), and a login gets it with the declarations
// that wait for the trader.
//
// Then the timeline moves the market, one step every `timeline_ms` of the scenario for at most
// `timeline_steps` steps, drawn from `timeline_seed` (the same seed, the same market): a
// counterparty firm requotes a security around its price, two counterparties deal (a new deal
// number, the market's deal and market information), an intention comes on its board, a
// tri-party deal, a deal force-cancelled, and an RFQ of a counterparty to a trader's firm.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "codec.h"

namespace exsim {

class Server;
struct Trader;

// The opening pushes and, when the scenario has one, the timeline on the state's timer.
void StartMarket(Server& server);

// The day's standing state as a terminal that logs in must find it, one push a channel: the
// boards' firm and pending quotes, the market information, the market's deals of the day, the
// intention and contract boards, the day's tri-party deals, the bulletins as they stand, and for a
// firm (empty: none) its own deals of the day and own firm quotes.
void StandingState(Server& server, const AnsiString& firm, const std::function<void(int, const AnsiString&)>& push);
// The channels StandingState fills: a session that logs in reads them from its standing state,
// not from what the shared push logs still hold.
const std::vector<int>& StandingChannels();

// The market makers' monitor tables by firm, from the boards at the scenario clock's now; a
// quote that stands on the boards moves its LAST_QUOTED to now.
std::map<AnsiString, AnsiString> MakerMonitors(Server& server);
// The whole market information as it stands to a trader who logs in to a live market, so that
// his first batch holds every security of the boards.
void PushMarketInformation(Server& server, const Trader& trader);
// The monitor table of the trader's firm to him, when his firm makes a market.
void PushMakerMonitor(Server& server, const Trader& trader);

}  // namespace exsim
