/*
 * Lays out the paging controls and keeps their labels and buttons in line with the numbers handed
 * in. The bar stores no current page: its owner passes the page and the count to ShowPage. The
 * owner also checks the go-to edit through GotoPage, and can test a caught message with
 * IsPageMessage before calling FocusPageNumber.
 */
#include "PagingBar.h"

#include <QHBoxLayout>

#include "Exceptions.h"
#include "KitCommon.h"
#include "Numbers.h"

TPagingBar::TPagingBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PagingBar"));
  RecordsCount = new TLabel(this, "RecordsCount");
  RecordsCount->SetCaption("共查询到0条记录。");
  LabelPage = new TLabel(this, "LabelPage");
  auto* perPage = new TLabel(this);
  perPage->SetCaption("每页");
  EditRcdsPerPage = new TbsSkinEdit(this, "EditRcdsPerPage");
  EditRcdsPerPage->SetReadOnly(true);
  EditRcdsPerPage->SetText("30");
  EditRcdsPerPage->setMaximumWidth(48);
  auto* records = new TLabel(this);
  records->SetCaption("条记录");
  EdPageNumber = new TbsSkinEdit(this, "EdPageNumber");
  EdPageNumber->SetMaxLength(4);
  EdPageNumber->SetText("1");
  EdPageNumber->setMaximumWidth(48);
  BtnGoto = new TbsSkinButton(this, "BtnGoto");
  BtnGoto->SetCaption("转到...&G");
  BtnLastPage = new TbsSkinButton(this, "BtnLastPage");
  BtnLastPage->SetCaption("上一页(&P)");
  BtnNextPage = new TbsSkinButton(this, "BtnNextPage");
  BtnNextPage->SetCaption("下一页(&N)");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{RecordsCount, LabelPage, perPage, EditRcdsPerPage, records})
    row->addWidget(w);
  row->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{EdPageNumber, BtnGoto, BtnLastPage, BtnNextPage}) row->addWidget(w);
  // Page 1 of 0 disables both page buttons, as neither 1 > 1 nor 1 < 0 holds.
  ShowPage(1, 0);
}

int TPagingBar::GotoPage(int& pageCount) const {
  const AnsiString text = EdPageNumber->Text();
  // The first character is tested untrimmed, so " 5" and "-1" are refused here as well as a blank
  // text.
  if (Trim(text).empty() || text[0] < '0' || text[0] > '9') throw AppException(kBadPageNumber);
  int page = 0;
  if (!TryStrToInt(text, page)) throw AppException(NotIntegerMessage);
  // Changes the caller's variable too. After an empty result the count 0 becomes 1, so page 1 is
  // accepted and the range message reads 1--1.
  if (pageCount < 1) pageCount = 1;
  if (page > pageCount || page < 1)
    throw AppException("页码范围在1--" + std::to_string(pageCount) + "之间，请重新输入！");
  return page;
}

bool TPagingBar::IsPageMessage(const AnsiString& message) const {
  // The range message contains the page count and so is recognized by its fixed beginning, not by
  // equality.
  return message == NotIntegerMessage || message.find("页码范围") != AnsiString::npos;
}

void TPagingBar::FocusPageNumber() {
  EdPageNumber->setFocus();
  EdPageNumber->selectAll();
}

void TPagingBar::ShowTotal(int total) { RecordsCount->SetCaption("查询到" + std::to_string(total) + "条记录"); }

void TPagingBar::ShowPage(int current, int pageCount) {
  LabelPage->SetCaption("第" + std::to_string(current) + "页/共" + std::to_string(pageCount) + "页");
  EnableButtons(current, pageCount);
}

void TPagingBar::EnableButtons(int current, int pageCount) {
  BtnLastPage->setEnabled(current > 1);
  BtnNextPage->setEnabled(current < pageCount);
}
