// The record-loaded entry: a declaration window filled from one handed-over record (an open
// contract), whose own and counterparty side follow the record's DIR ("B": the own side is the
// B_ fields, "S": the S_ fields). Its declaration is a "~" text of its own, sent behind the
// wait window; after any reply without error it closes, and on an empty reply it first
// refreshes the manager under its key (without showing it) and shows its success text.
#pragma once

#include <vector>

#include "EntryForm.h"

class TRecordEntryForm : public TEntryForm {
  Q_OBJECT
 public:
  TRecordEntryForm(const EntrySpec& spec, QWidget* owner = nullptr);

  // Fills the window from the record: the commit is enabled only once Fill has run through;
  // a failure raises to the caller and leaves it disabled.
  void LoadRecord(const AnsiString& recordXml);
  const AnsiString& Record() const { return record_; }

  // A record attribute, default empty; trimmed unless raw.
  AnsiString Attr(const AnsiString& name, bool raw = false) const;
  // The record's DIR, trimmed.
  const AnsiString& Dir() const { return dir_; }
  // The own side's and the counterparty's attribute: prefix "B_" or "S_" by DIR, trimmed;
  // empty for a direction other than "B" or "S".
  AnsiString Own(const AnsiString& field) const;
  AnsiString Counterparty(const AnsiString& field) const;
  // "B" for "正回购", "S" for "逆回购", else empty.
  static AnsiString SideOfCaption(const AnsiString& caption);
  // The trimmed text on one line: every CR LF removed, the lines joined without a separator.
  static AnsiString OneLine(const AnsiString& text);
  // The fields joined by "~".
  static AnsiString JoinFields(const std::vector<AnsiString>& fields);

 protected:
  // Fills the controls from Record().
  virtual void Fill() = 0;
  // The declaration's msg.
  virtual AnsiString Message() = 0;
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;
  // The manager under the opener key, refreshed when it is open.
  void RefreshManager();

 private:
  AnsiString record_, dir_;
};
