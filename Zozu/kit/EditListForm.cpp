/*
 * Keeps the edited list in rows_ and redraws the grid from it after each change, so the grid never
 * holds an edit of its own. Rows are found through KeyOf, and the position in rows_ is the order
 * shown. PutRecord and RemoveSelected set modified_, a successful Save clears it, and CloseClick
 * reads it.
 */
#include "EditListForm.h"

#include "HttpClient.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "XmlGrid.h"

TEditListForm::TEditListForm(const ListSpec& spec, const EditListSpec& edit, QWidget* owner)
    : TListForm(spec, owner), edit_(edit) {}

// A record without the key field gives an empty key, so two such records count as the same row in
// FindRow.
AnsiString TEditListForm::KeyOf(const AnsiString& record) const { return GetRootAttribute(record, edit_.key, ""); }

std::vector<AnsiString> TEditListForm::Fetch() {
  rows_ = TListForm::Fetch();
  return rows_;
}

void TEditListForm::SetRows(std::vector<AnsiString> rows) {
  rows_ = std::move(rows);
  ShowRecords(rows_);
}

int TEditListForm::FindRow(const AnsiString& key) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (KeyOf(rows_[i]) == key) return static_cast<int>(i);
  return -1;
}

void TEditListForm::SelectRow(size_t index) {
  if (index < rows_.size()) SelectKey(KeyOf(rows_[index]));
}

void TEditListForm::PutRecord(const AnsiString& record) {
  const AnsiString key = KeyOf(record);
  const int at = FindRow(key);
  if (at >= 0)
    rows_[at] = record;
  else
    rows_.push_back(record);
  ShowRecords(rows_);
  SelectKey(key);
  modified_ = true;
}

bool TEditListForm::RemoveSelected() {
  if (!HasSelection()) return false;
  const int at = FindRow(SelectedKey());
  if (at < 0) return false;
  if (!edit_.deleteQuestion.empty() && !ConfirmYesNo(this, edit_.deleteQuestion)) return false;
  rows_.erase(rows_.begin() + at);
  ShowRecords(rows_);
  modified_ = true;
  // Of three rows, removing index 0 selects the new index 0; removing index 2 selects index 1, the
  // last one left.
  if (!rows_.empty()) SelectRow(std::min(static_cast<size_t>(at), rows_.size() - 1));
  return true;
}

bool TEditListForm::Save() {
  try {
    // Built inside the try, so a SaveText that throws stops the save before anything is sent.
    const AnsiString text = SaveText();
    http->SetParameter("cmd", std::to_string(edit_.saveCommand));
    http->SendQuiet(servlet::kMaintain, text);
  } catch (const std::exception& e) {
    ShowException(e);
    return false;
  }
  modified_ = false;
  if (!edit_.savedText.empty()) ShowInfoOwned(this, edit_.savedText);
  Saved();
  return true;
}

void TEditListForm::CloseClick() {
  if (modified_ && !edit_.closeQuestion.empty() && !ConfirmYesNo(this, edit_.closeQuestion)) return;
  close();
}
