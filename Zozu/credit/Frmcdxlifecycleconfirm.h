// The counterparty's answer to a CDX lifecycle declaration of its inbox: the contract panel
// filled from the inbox record (the own side the answerer's), the window's own read-only rows,
// and in the mode the inbox set either the confirmation (22 fields behind the wait window; the
// own account and unit must be there) or the rejection (REQUESTNO~, synchronous).
#pragma once

#include "AnswerForm.h"
#include "CDXContractPanel.h"

// The answer of a process: the window's caption, client size, the confirmation and rejection
// commands and the process's name in the mode captions ("CDX" name "申报确认" / "申报拒绝").
AnswerSpec CdxLifecycleAnswer(const char* caption, int width, int height, int accept, int refuse, const char* what);

class TCDXLifecycleConfirm : public TAnswerForm {
  Q_OBJECT
 public:
  TCDXLifecycleConfirm(const AnswerSpec& spec, const CDXPanelSpec& panel, const AnsiString& noUnit,
                       QWidget* owner = nullptr);

  CDXContractPanel* Panel;
  const AnsiString& RequestNo() const { return FRequestNo; }

  void FormShow(QObject* Sender) override;
  // The own account and trading unit; raises at the first one missing.
  void Check() override;
  AnsiString RequestText(bool accept) override;
  void btn_commitClick(QObject* Sender) override;

 protected:
  void LoadRecord(const AnsiString& record) override;
  // The window's own rows from the record, after the panel; a failure raises before any write.
  virtual void LoadOwn(const AnsiString& record) { (void)record; }
  // The direction the confirmation sends.
  virtual AnsiString Direction() const;
  // After the own side's checks of a confirmation: false stops it (the window has shown why).
  virtual bool ConfirmAllowed() { return true; }
  void Succeeded(const AnsiString& reply) override;
  // The window's own read-only rows below the panel.
  TbsSkinCurrencyEdit* AddShownAmount(const AnsiString& label, const char* name, const AnsiString& format, int max);
  TbsSkinEdit* AddShownText(const AnsiString& label, const char* name, int max);
  // The record's TERAMOUNT after every read of the fill that can fail (that one and the
  // panel's); raises before anything is written.
  AnsiString CheckedAmount(const AnsiString& record) const;

  AnsiString FRequestNo;

 private:
  AnsiString noUnit_;
};

// Early termination (1276 / 1277): the payment date, amount, route and direction shown.
class TCDXTerminalConfirm : public TCDXLifecycleConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXTerminalConfirm";
  explicit TCDXTerminalConfirm(QWidget* owner = nullptr);

  TbsSkinCurrencyEdit* edtSettleAmount;
  TbsSkinEdit *edtPayWay, *edtPoint;
  AnsiString Dir;

 protected:
  void LoadOwn(const AnsiString& record) override;
  AnsiString Direction() const override { return Dir; }
};

// Close-out (1284 / 1285).
class TCDXSettleConfirm : public TCDXLifecycleConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXSettleConfirm";
  explicit TCDXSettleConfirm(QWidget* owner = nullptr);
};
