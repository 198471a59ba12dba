// One own CDX negotiated-trade declaration shown read-only in the terms layout: in view mode
// ("OK") it only shows it, in any other mode its OK button withdraws it (1271) and reloads the
// own-declaration list.
#pragma once

#include "EntryForm.h"

class TCDXTerms;

class TCDXTradeViewForm : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TCDXTradeView";
  static constexpr int CancelNo = 1271;
  explicit TCDXTradeViewForm(QWidget* owner = nullptr);

  TCDXTerms* Terms;
  // "OK" views; any other mode withdraws. Set before the record is loaded.
  AnsiString Mode;
  const AnsiString& ExecNo() const { return FExecNo; }
  // Fills the window from a list record, wholly or not at all: after a failed fill the OK
  // button stays disabled.
  void LoadRecord(const AnsiString& record);
  void CancelDeclaration();
  void btn_commitClick(QObject* Sender) override;
  void FormShow(QObject* Sender) override;

 private:
  AnsiString FExecNo;
};
