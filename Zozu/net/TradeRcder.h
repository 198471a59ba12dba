// The daily bond-information file: the records of query 3087 fetched page by page, then
// written as fixed-width "|" columns to <data folder>/quot/ZQ_ZQXX<yyyymmdd>.txt (GBK, CR LF).
#pragma once

#include <memory>

#include "AnsiString.h"
#include "StockString.h"

class THttpClient;

class TradeRcder {
 public:
  TradeRcder();
  ~TradeRcder();

  // Fetches every page. Raises what the client raises (SysException, AppException), and
  // AppException when one page has been asked for again MaxPageRepeats times without an answer
  // that could be taken; the download mode and stamp then stay as they were.
  void Download();
  // Writes the file from the records fetched; nothing when there are none. Raises Exception
  // "全局变量servdate[后台日期]没取到值!" when the server date is empty, AppException when the
  // file cannot be written. A server date without digits in its places is logged, not written.
  void SaveFile();

  // The records text of the last Download.
  const AnsiString& Records() const { return records_.Text(); }

  static constexpr int MaxPageRepeats = 3;
  // The state kept from one download to the next: mode 0 and stamp "0" until one completed.
  static int DownloadMode();
  static AnsiString Stamp();
  static void ResetState();  // as at program start (tests)

  // <data folder>/quot/ZQ_ZQXX<yyyymmdd>.txt for a server date "yyyy-mm-dd"; empty when the
  // date does not hold digits in those places.
  static AnsiString FilePath(const AnsiString& dataFolder, const AnsiString& serverDate);
  // [SPONSOR] PATH of Config.ini in the base folder, the base folder when absent.
  static AnsiString ConfiguredDataFolder();

 private:
  mox::StockString records_;
  std::unique_ptr<THttpClient> client_;
};
