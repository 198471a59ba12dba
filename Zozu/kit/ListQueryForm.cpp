/*
 * Builds a window that runs one list query and shows its result in a grid. Query sends the request
 * under the command and reply layout given to the constructor and writes the count; Show stores
 * the records and fills the grid. Neither calls the other, so a derived window can work on the
 * records between the two, and its QueryClick override has to call both.
 */
#include "ListQueryForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controls.h"
#include "ListForm.h"
#include "PagedQueryForm.h"
#include "XmlGrid.h"

TListQueryForm::TListQueryForm(const AnsiString& caption, const AnsiString& meta, ReplyLayout layout, int command,
                             QWidget* owner)
    : TKitForm(owner, caption, 820, 420), layout_(std::move(layout)), command_(command) {
  XMLGrid1 = new TXMLGrid(ImagePanel1);
  XMLGrid1->setObjectName(QStringLiteral("XMLGrid1"));
  XMLGrid1->SetFixedRows(1);
  XMLGrid1->LoadDefinition(meta);
  Body->addWidget(XMLGrid1, 1);
  RecordsCount = new TLabel(ImagePanel1, "RecordsCount");
  RecordsCount->SetCaption("共查询到0条记录");
  Body->addWidget(RecordsCount);
  // The virtual call is resolved at click time, so a derived window's QueryClick runs although the
  // button is made here.
  BtnQueryAll = AddButton("BtnQueryAll", "查询(&Q)", [this] { QueryClick(); });
  TeEffectButton3 = AddButton("TeEffectButton3", "关闭(&C)", [this] { close(); });
  btn_commit->hide();
  btn_close->hide();
}

std::vector<AnsiString> TListQueryForm::Query(const AnsiString& request) {
  QueryRequest q;
  q.number = command_;
  q.request = request;
  std::vector<AnsiString> records = QueryList(http, q, layout_).records;
  RecordsCount->SetCaption("共查询到" + std::to_string(records.size()) + "条记录");
  return records;
}

void TListQueryForm::Show(const std::vector<AnsiString>& records) {
  FRecords = records;
  FillGrid(XMLGrid1, FRecords);
  WidenToShownValues(XMLGrid1);
}

std::pair<TbsSkinDateEdit*, TbsSkinDateEdit*> TListQueryForm::AddDateRange() {
  auto* dates = new QGridLayout();
  int cell = 0;
  auto* from = new TbsSkinDateEdit(ImagePanel1, "DATE_START");
  auto* to = new TbsSkinDateEdit(ImagePanel1, "DATE_END");
  for (TbsSkinDateEdit* d : {from, to}) {
    d->setDisplayFormat(QStringLiteral(u"yyyy-MM-dd"));
    d->setCalendarPopup(true);
    // Both ends start on one day, so an untouched range covers a single day.
    d->SetDate(ServerDay());
  }
  PlaceField(dates, 2, cell, "开始日期：", from);
  PlaceField(dates, 2, cell, "结束日期：", to);
  // The constructor has already filled Body, so index 0 is what puts the dates first.
  Body->insertLayout(0, dates);
  return {from, to};
}
