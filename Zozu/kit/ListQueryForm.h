// The one-shot list query (the CDS and CDX contract summaries and core dealers): a grid, the
// count label "共查询到n条记录", 查询(&Q) and 关闭(&C); one list query without a count header a
// press, its records numbered in SEQUENCENO and shown ascending by the first column.
#pragma once

#include <tuple>
#include <utility>
#include <vector>

#include "FormBases.h"
#include "QueryKit.h"

class TXMLGrid;
class TLabel;
class TbsSkinDateEdit;

class TListQueryForm : public TKitForm {
  Q_OBJECT
 public:
  TListQueryForm(const AnsiString& caption, const AnsiString& meta, ReplyLayout layout, int command,
                QWidget* owner = nullptr);

  TXMLGrid* XMLGrid1;
  TLabel* RecordsCount;
  TbsSkinButton *BtnQueryAll, *TeEffectButton3;
  std::vector<AnsiString> FRecords;

  // Sends the query with the request text; the records, the count label set.
  std::vector<AnsiString> Query(const AnsiString& request);
  void Show(const std::vector<AnsiString>& records);

 protected:
  // 查询(&Q).
  virtual void QueryClick() {}
  // The start and end dates (DATE_START, DATE_END) in a row above the grid, both on the server
  // day with a calendar.
  std::pair<TbsSkinDateEdit*, TbsSkinDateEdit*> AddDateRange();

 private:
  ReplyLayout layout_;
  int command_;
};
