// What the tri-party credit windows share: the two record layouts (a credit line of query 3158,
// a credit application), the credit lines of one side of the firm, and the entry of a
// participant code that shows the participant's name and declares one credit text.
#pragma once

#include <map>

#include "AnsiString.h"
#include "EntryForm.h"

class THttpClient;
class TbsSkinDateEdit;
class TbsSkinEdit;

// The credit line grid's columns; shown: the credited side's code and name ("credited") or the
// granting side's ("granting"), and the date. Keyed by ORDERNO.
AnsiString SFCreditLineMeta(bool credited);
// The application grid's columns (keyed by ORDERNO) with the captions of either window.
AnsiString SFCreditRequestMeta(bool granting);

// The fields of a 3158 credit line, the columns of SFCreditLineMeta.
inline constexpr size_t kSFCreditLineWidth = 11;
// The fields of a credit application (3150, the credit push), the columns of SFCreditRequestMeta.
inline constexpr size_t kSFCreditRequestWidth = 10;
// The 3158 lines ("A~", no count header) whose field (1-based: 7 the granting firm, 3 the
// credited firm) is the own participant ID; "^"-joined, empty for none. A failure raises.
AnsiString SFCreditLinesOf(THttpClient* client, int partyField);

// The entry of a participant code of at most three characters: its name looked up in the
// participant list of the initial data (part 9), a read-only date, and on OK the declaration
// text of the command behind the wait window, the box "录入成功！", closing and the window's
// aftermath.
struct SFCreditEntrySpec {
  AnsiString caption;
  int width = 310, height = 186;
  AnsiString codeField, codeLabel, nameLabel;
  int command = 0;
  AnsiString prefix;  // sent in front of code~name~
};

class TSFCreditEntryForm : public TEntryForm {
  Q_OBJECT
 public:
  TSFCreditEntryForm(const SFCreditEntrySpec& spec, std::map<AnsiString, AnsiString>& names,
                     QWidget* owner = nullptr);

  TbsSkinEdit* Code;  // COMPANY or QTY
  TbsSkinEdit* oppcompanyname;
  TbsSkinDateEdit* DEAL_DATE;

  // Shows the name of the typed code (its first three characters, trimmed).
  void CodeChange();
  // The declaration's msg.
  AnsiString Message() const;

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;
  // After the window closed on a successful declaration.
  virtual void Aftermath() = 0;
  // The date shown, "yyyy-MM-dd".
  void ShowDate(const AnsiString& text);

 private:
  SFCreditEntrySpec credit_;
  std::map<AnsiString, AnsiString>& names_;
};
