// The one-shot list query of the CDX summary and core-dealer windows: a grid, the count label
// "共查询到n条记录", 查询(&Q) and 关闭(&C); one bare list query a press, its records numbered
// in SEQUENCENO and shown ascending by the first column.
#pragma once

#include <tuple>
#include <utility>
#include <vector>

#include "FormBases.h"
#include "QueryKit.h"

class TXMLGrid;
class TLabel;
class TbsSkinDateEdit;

class TCDXListQuery : public TKitForm {
  Q_OBJECT
 public:
  TCDXListQuery(const AnsiString& caption, const AnsiString& meta, ReplyLayout layout, int command,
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
