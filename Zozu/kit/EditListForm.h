// The list edited in the window and saved whole: rows are put by their key (replacing the row
// of that key, else appended) and removed in the window only, until one maintenance request
// sends the whole list. The window counts as modified from its first change until a save
// succeeds, and its close button asks first while it is modified. A window on it is its
// ListSpec, its EditListSpec and the text of the whole list (SaveText).
#pragma once

#include <vector>

#include "ListForm.h"

struct EditListSpec {
  AnsiString key;             // the field that keys a row
  int saveCommand = 0;        // the maintenance request that saves the list
  AnsiString savedText;       // shown after a successful save; empty: nothing
  AnsiString deleteQuestion;  // asked before a row is removed; empty: not asked
  AnsiString closeQuestion;   // asked on the close button while modified
};

class TEditListForm : public TListForm {
  Q_OBJECT
 public:
  TEditListForm(const ListSpec& spec, const EditListSpec& edit, QWidget* owner = nullptr);

  const EditListSpec& EditSpec() const { return edit_; }
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }

  // The rows of the list in the window, each a Record element, in their order.
  const std::vector<AnsiString>& Rows() const { return rows_; }
  // Replaces the rows (a load, not a change); the selection follows its key.
  void SetRows(std::vector<AnsiString> rows);
  // The index of the row whose key field holds key; -1 when none.
  int FindRow(const AnsiString& key) const;
  // Replaces the row of the record's key or appends the record, selects it and marks the list
  // modified.
  void PutRecord(const AnsiString& record);
  // Removes the selected row (after the delete question, when there is one): the row then at
  // its place becomes the selection, none when the list is empty. False when nothing went.
  bool RemoveSelected();
  // Sends the save request with SaveText(); on success shows the saved text, clears modified
  // and returns true. A failure is shown and leaves the list modified.
  bool Save();
  // The close button: while modified, closes only after the close question.
  void CloseClick();

 protected:
  // The msg of the save request.
  virtual AnsiString SaveText() = 0;
  // After a successful save.
  virtual void Saved() {}
  // The rows loaded by the list's query become the window's rows.
  std::vector<AnsiString> Fetch() override;

 private:
  AnsiString KeyOf(const AnsiString& record) const;
  void SelectRow(size_t index);
  EditListSpec edit_;
  std::vector<AnsiString> rows_;
  bool modified_ = false;
};
