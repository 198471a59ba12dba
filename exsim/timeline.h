// The market of a live run (a server that runs its push schedule).
//
// At the start every terminal is pushed what the day holds, from the business state: the
// quotes on the boards (2006, a counterparty's quote on every board that has none), the market
// information of every security of the boards (2001), the day's market deals (2002) and
// tri-party deals (2023), the boards of the intentions and of the agreement repo contracts
// (2019, 2020, 2021, 2024, 2018), each firm's own deals (2004) and own firm quotes (2011), the
// market makers' monitor (2012).
//
// Then the timeline moves the market, one step every `timeline_ms` of the scenario for at most
// `timeline_steps` steps, drawn from `timeline_seed` (the same seed, the same market): a
// counterparty firm requotes a security around its price, two counterparties deal (a new deal
// number, the market's deal and market information), an intention comes on its board, a
// tri-party deal, a deal force-cancelled, and an RFQ of a counterparty to a trader's firm.
#pragma once

namespace exsim {

class Server;

// The opening pushes and, when the scenario has one, the timeline on the state's timer.
void StartMarket(Server& server);

}  // namespace exsim
