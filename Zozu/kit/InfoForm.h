// A read-only information window: disabled edits filled from the "~" fields of one query reply
// that the calling window ran, the focus parked on an edit that carries nothing. The window
// sends no request of its own.
#pragma once

#include <vector>

#include "FormBases.h"

class TbsSkinEdit;

struct InfoField {
  AnsiString name;   // control name
  AnsiString label;  // caption beside it
  AnsiString unit;   // caption behind it, or empty
  int replyField;    // field of the reply, from 1
  bool wide = false; // a row of its own
};

struct InfoSpec {
  AnsiString caption;
  int width = 442;
  int height = 312;
  int columns = 1;  // label and field pairs a row
  std::vector<InfoField> fields;
  size_t replyWidth = 0;  // the reply's "~" fields, which the reply is cut with (0: not known)
};

class TInfoForm : public TKitForm {
  Q_OBJECT
 public:
  TInfoForm(const InfoSpec& spec, QWidget* owner = nullptr);
  TbsSkinEdit* bsSkinEdit1;  // takes the focus, shows nothing
  TbsSkinEdit* Field(const AnsiString& name) const;
  // Every field from the reply, trimmed; a field the reply lacks becomes empty.
  void SetReply(const AnsiString& reply);
  void FormShow(QObject* Sender) override;

 private:
  const InfoSpec& spec_;
  std::vector<TbsSkinEdit*> edits_;
};
