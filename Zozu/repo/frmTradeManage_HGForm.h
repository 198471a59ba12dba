// The own agreement repo trade declarations (query 3119), opened by the function code CJSBGL
// under the key HGCJSB: 新增 opens the declaration entry, 撤销 and a double click open the
// selected declaration for cancelling or viewing.
#pragma once

#include "ListForm.h"

class TTradeDeclearView;

class TTradeManage_HGForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "HGCJSB";
  explicit TTradeManage_HGForm(QWidget* owner = nullptr);
  // 刷新(&R): reloads the list.
  void TeButton1Click(QObject* Sender);
  // 新增(&N): the entry window, its term focused.
  virtual void TeThemeButton1Click(QObject* Sender);
  // 撤销(&D) (cancel) and the double click (view) on the selected record.
  void TeThemeButton3Click(QObject* Sender);
  void XMLGrid1DblClick(QObject* Sender);

 protected:
  // The list of another declaration of the same form: caption, grid Meta, list query.
  TTradeManage_HGForm(const AnsiString& caption, const AnsiString& meta, int query, QWidget* owner);
  void RowDblClick(const AnsiString& record) override;
  // The view (view) or cancel window found or opened under its key.
  virtual TTradeDeclearView* OpenView(bool view);
  // What the view and cancel captions begin with.
  virtual AnsiString CaptionPrefix() const { return ""; }

 private:
  void OpenDeclaration(bool view);
};
