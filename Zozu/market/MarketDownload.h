// The history of one security from the market-data export: its trading days (3070) and its
// deals of one day (3071), as fixed records. Text fields are zero-terminated GBK arrays of
// the width given (terminator included); a record is zero-filled before it is parsed.
#pragma once

#include <cstdint>
#include <vector>

#include "AnsiString.h"

class THttpClient;

struct DBMARKET_TAG {
  char Date[11];
  char Code[7];
  char Name[14];
  double Open, Value4, Value5, Value6, LastClose, Value8, High, Value10, Low, Value12, AvgPrice, Value14, LastAvg,
      Value16, Close, Value18;
  int32_t Volume;
  double Amount;
  int32_t DealCount;
  double Value22, Value23;
  char OpenTime[9], BreakTime[9], RestoreTime[9], CloseTime[9];
};

struct DBTRADEDETAIL_TAG {
  char Date[11];
  char Time[9];
  char Code[12];
  double NetPrice, FullPrice, Yield;
  int32_t Volume;
  double Amount;
  int32_t TradeNo;
};

// The "~" fields of a reply row of the day history and of the deal history; rows and fields
// are cut with these widths, so that a name that ends in a lone lead byte keeps the prices
// after it.
constexpr size_t kDailyMarketWidth = 28, kTradeDetailWidth = 9;

// One row ("~" fields: 28 for a day, 9 for a deal) into a record. A field that is no number
// of its type raises the conversion error; a row with fewer fields raises as well; a text
// longer than its array is cut at a character boundary. Volume keeps the low 32 bits of its
// 64-bit value.
void ParseDailyMarket(DBMARKET_TAG& record, const AnsiString& row);
void ParseTradeDetail(DBTRADEDETAIL_TAG& record, const AnsiString& row);

// The request texts: "3070" + code; "3071" + code + day (a negative day offset or yyyymmdd).
AnsiString DailyMarketRequest(const AnsiString& code);
AnsiString TradeDetailRequest(const AnsiString& code, const AnsiString& day);

// Synchronous on the calling thread. out is emptied, then gets one record per reply row in
// order; an empty row (a trailing "^") is skipped. A transport or reply failure raises with
// out empty; a row that fails raises with out holding the rows before it.
void DownloadDailyMarket(THttpClient* client, const AnsiString& code, std::vector<DBMARKET_TAG>& out);
void DownloadTradeDetail(THttpClient* client, const AnsiString& code, const AnsiString& day,
                         std::vector<DBTRADEDETAIL_TAG>& out);
