/*
 * Lays out a declaration form and, on commit, sends its input as one joined request and shows the
 * first four characters of the reply. The base handler runs Check and leaves the record in
 * FResultXml, so it has to come before the join and the send. A throw from Check ends the commit
 * before anything is sent.
 */
#include "frmDemoDeclare.h"

#include "BaseData.h"
#include "HttpClient.h"
#include "Messages.h"

TDemoDeclareForm::TDemoDeclareForm(QWidget* owner) : TbaseForm(owner) {
  SetCaption("示例申报");
  // label, field; one line each, in the order of the request
  auto line = [this](int row, TLabel*& label, const char* caption, QWidget* field) {
    label = new TLabel(this, "");
    label->SetCaption(caption);
    // Rows are 32 apart: row 3 starts at 20 + 3 * 32 = 116 and ends at 138, above the result label
    // at 160.
    label->setGeometry(20, 20 + row * 32, 90, 22);
    field->setGeometry(115, 20 + row * 32, 150, 22);
  };
  BONDID = new TbsSkinEdit(this, "BONDID");
  BONDID->SetCharCase(ecUpperCase);
  BONDID->SetMaxLength(6);
  line(0, lblBONDID, "证券代码：", BONDID);
  DIRECTION = new TbsSkinComboBox(this, "DIRECTION");
  line(1, lblDIRECTION, "买卖方向：", DIRECTION);
  PRICE = new TbsSkinEdit(this, "PRICE");
  line(2, lblPRICE, "价格：", PRICE);
  SETTLEDATE = new TbsSkinDateEdit(this, "SETTLEDATE");
  line(3, lblSETTLEDATE, "结算日期：", SETTLEDATE);
  lblRESULT = new TLabel(ImagePanel1, "lblRESULT");
  lblRESULT->setGeometry(20, 160, 300, 22);
  // the code table fills the list once, with its default entry selected
  DIRECTION->SetItemIndex(BaseData().InitCtrl(DIRECTION, "QUOTE_DIRECTION"));
}

void TDemoDeclareForm::InitControls() { SETTLEDATE->SetDate(QDate::currentDate()); }

void TDemoDeclareForm::Check() {
  if (BONDID->Text().empty()) {
    BONDID->setFocus();
    throw AppException("请输入证券代码!");
  }
  if (PRICE->Text().empty()) {
    PRICE->setFocus();
    throw AppException("请输入价格!");
  }
}

void TDemoDeclareForm::btn_commitClick(QObject* Sender) {
  if (!CheckReservedChars(this)) return;
  TbaseForm::btn_commitClick(Sender);  // Check, then FResultXml
  http->SetParameter("cmd", CommandNo);
  http->Send(Servlet, CBaseData::JoinAttrValues(FResultXml));
  // A reply shorter than four characters is shown whole.
  lblRESULT->SetCaption(http->GetResult().substr(0, 4));
}
