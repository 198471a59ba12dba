// The entry window: fields in label and field columns, then on OK the window's checks, the
// reserved characters, an optional question, the declaration of the fields in request order
// behind the wait window, the success box, closing, and the list that opened the window
// refreshed under its key. A window on it is its EntrySpec, its fields and the hooks where it
// differs.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "FormBases.h"

class QGridLayout;

struct EntrySpec {
  AnsiString caption;
  int width = 449, height = 276;  // the client area
  int columns = 1;                // label and field pairs a row
  AnsiString path;                // the servlet of the declaration
  int command = 0;
  std::vector<AnsiString> fields;  // the request's fields, by control name, in order
  AnsiString question;            // asked before sending; empty: none
  AnsiString success;             // the box after a successful declaration
  AnsiString openerKey;           // the window refreshed afterwards (a list form); empty: none
};

class TEntryForm : public TKitForm {
  Q_OBJECT
 public:
  TEntryForm(const EntrySpec& spec, QWidget* owner = nullptr);

  const EntrySpec& Spec() const { return spec_; }
  // The field control under a request name (null when none).
  QWidget* Field(const AnsiString& name) const;
  // Fills the request fields from a handed-over record, wholly or not at all: after a failed
  // fill the commit stays disabled.
  void FillFrom(const AnsiString& record);
  // The record of the request fields, in request order.
  AnsiString RequestRecord() const;

  // Runs Check; on a refusal its message in the warning box owned by the window, and false.
  bool CheckShown();

  // Check (TbaseForm's hook) raises to refuse; then the reserved characters, the question,
  // the declaration, Succeeded. A refusal or Cancel sends nothing.
  void btn_commitClick(QObject* Sender) override;

 protected:
  // Adds a field (named as its request field) with its label in the next cell.
  template <class C>
  C* AddField(const AnsiString& label, C* control, bool wide = false) {
    PlaceField(fields_, spec_.columns, cell_, label, control, wide);
    return control;
  }
  // The question asked before sending; empty asks nothing.
  virtual AnsiString Question() { return spec_.question; }
  // Sends the declaration; the reply text.
  virtual AnsiString Submit(const AnsiString& record);
  // After a successful declaration: the success box, closing, the opener refreshed.
  virtual void Succeeded(const AnsiString& reply);
  // Refreshes the window registered under the opener key when it is a list form.
  void RefreshOpener();

  QGridLayout* fields_;

 private:
  EntrySpec spec_;
  int cell_ = 0;
};
