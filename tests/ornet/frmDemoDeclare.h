// A model business window: a declaration built on TbaseForm. Its fields sit directly on the
// window in the order of the request's fields, so that the commit gives the request record;
// the OK handler checks the input, commits, and sends the record as a "~"-joined declaration.
// A real window differs in its fields, its command number and what it does with the reply.
#pragma once

#include "baseForm.h"

class TDemoDeclareForm : public TbaseForm {
  Q_OBJECT
 public:
  explicit TDemoDeclareForm(QWidget* owner = nullptr);

  // Fields, named as the protocol names them.
  TLabel* lblBONDID;
  TbsSkinEdit* BONDID;
  TLabel* lblDIRECTION;
  TbsSkinComboBox* DIRECTION;
  TLabel* lblPRICE;
  TbsSkinEdit* PRICE;
  TLabel* lblSETTLEDATE;
  TbsSkinDateEdit* SETTLEDATE;
  TLabel* lblRESULT;  // the reply's status

  void Check() override;
  void InitControls() override;
  void btn_commitClick(QObject* Sender) override;

  static constexpr const char* CommandNo = "1901";
  static constexpr const char* Servlet = "/zori/logic/quote/QuoteServlet.zq";
};
