// The servlet paths of the exchange's servers, one place for every request of the terminal.
#pragma once

namespace servlet {

inline constexpr const char kQuery[] = "/zori/logic/query/QueryServlet.zq";
inline constexpr const char kQuote[] = "/zori/logic/quote/QuoteServlet.zq";
inline constexpr const char kMaintain[] = "/zori/logic/maintain/MaintainServlet.zq";
inline constexpr const char kExportTransfer[] = "/zori/logic/quote/ExportTransfer.zq";
inline constexpr const char kInitData[] = "/zori/common/InitData.zq";
inline constexpr const char kInfoRequest[] = "/zori/common/InfoRequest.zq";
inline constexpr const char kBulletin[] = "/zori/bulletin/BulletinServlet.zq";
// Written without its leading slash, as the keep-alive has always sent it.
inline constexpr const char kInfoSession[] = "zori/bulletin/InfoSessionServlet.zq";

}  // namespace servlet
