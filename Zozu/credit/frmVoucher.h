// 凭证详情: the reference data of one CDS voucher, read-only, from the voucher detail reply
// (3191) that the securities query asks for: codes and names, status, dates, creation price,
// settlement way and the reference obligations.
#pragma once

#include <QByteArray>

#include "FormBases.h"

class TbsSkinCheckRadioBox;
class TbsSkinComboBox;
class TbsSkinDateEdit;
class TbsSkinEdit;
class TbsSkinGroupBox;
class TXMLGrid;

class TVoucherForm : public TKitForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "VOUCHERINFO";
  // The "~" fields of the voucher detail (3191) that the view reads.
  static constexpr size_t kDetailWidth = 17;
  TVoucherForm();

  TbsSkinGroupBox* GroupBox2;
  TbsSkinEdit* PRODUCTNAME;
  TbsSkinCheckRadioBox* rbLeft;
  TbsSkinCheckRadioBox* rbRight;
  TbsSkinEdit* VOUCHERID;
  TbsSkinEdit* ORGAN;
  TbsSkinEdit* BONDNAME;
  TbsSkinEdit* SIMPLENAME;
  TbsSkinEdit* TYPE;
  TbsSkinDateEdit* LISTINGDATE;
  TbsSkinEdit* TYPESON;
  TbsSkinDateEdit* STARTDATE;
  TbsSkinEdit* CREATEPRICE;
  TbsSkinDateEdit* MATURITYDATE;
  TbsSkinEdit* edtBody;
  TbsSkinDateEdit* ENDDATE;
  TbsSkinComboBox* SettleMode;
  TbsSkinDateEdit* DELOSTINGDATE;
  TXMLGrid* XMLGrid2;

  // Fills the view wholly from the "~" fields of the reply, or, when a value does not convert,
  // shows the failure and leaves the view blank; false then.
  bool LoadRecord(const AnsiString& reply);
  // LoadRecord for the windows that know the view by its key only.
  Q_INVOKABLE bool LoadReply(const QByteArray& reply) { return LoadRecord(reply.toStdString()); }
};
