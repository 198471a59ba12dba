// What the CDS and CDX window tests share: the menu's windows by class and caption, the contract
// queries' long-form confirmation opened by double-click, and a print against the recording
// spreadsheet.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>

#include "grid_input.h"
#include "../repo/repo_fixture.h"
#include "credit_terminal.h"
#include "ExcelPrint.h"
#include "HttpParameter.h"
#include "PagedQueryForm.h"
#include "QueryConditions.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "fake.h"
#include "gbk.h"
#include "menu_windows.h"
#include "trader_input.h"

// The window a menu code opens under the code: of class className, captioned caption, and
// passing also where given.
inline MenuWindow CaptionedWindow(const char* code, const char* className, const AnsiString& caption,
                                  std::function<bool(QWidget*)> also = {}) {
  return {code, [=](QWidget* w) {
            auto* f = qobject_cast<TbaseForm*>(w);
            return f && AnsiString(w->metaObject()->className()) == className && f->Caption() == caption &&
                   (!also || also(w));
          }};
}

// A print against the recording spreadsheet from a fresh base folder; both are put back after.
struct RecordedPrint {
  RecordedPrint()
      : previous(SetExcelStarter(
            [this]() -> std::unique_ptr<excel::Application> { return std::make_unique<excel::RecordingApplication>(log); })),
        base(BaseFolder) {
    BaseFolder = ToGbk(dir.path());
  }
  ~RecordedPrint() {
    BaseFolder = base;
    SetExcelStarter(previous);
  }
  // Writes the report template pattern/name into the base folder; whether it could.
  bool WriteTemplate(const QString& name) {
    QDir(dir.path()).mkdir(QStringLiteral("pattern"));
    QFile t(dir.filePath(QStringLiteral("pattern/") + name));
    return t.open(QIODevice::WriteOnly) && t.write("template") > 0;
  }

  excel::RecordingApplication::Log log;
  QTemporaryDir dir;
  ExcelStarter previous;
  AnsiString base;
};

// Base: the exchange and the trader's session the tests run on (RepoTest: a session without a
// terminal; CreditTerminal: the terminal a trader logs in to).
template <class Base>
class CreditTestOn : public Base {
 protected:
  // How a grid shows a field's column: its width (-1 hidden) and whether it is numbered.
  static std::pair<int, bool> ColumnShape(TXMLGrid* g, const char* field) {
    for (int c = 0; c < g->Columns().Count(); ++c)
      if (TXMLGridColumn* col = g->Columns().GetItem(c); col->FieldName == field)
        return {col->Width(), col->ValueType() == vtNumeric};
    ADD_FAILURE() << "no column " << field;
    return {0, false};
  }
  // Double-clicks the row of the contract as the trader would: selected, then the click.
  static void DoubleClick(TPagedQueryForm& q, const AnsiString& execNo) {
    TXMLGrid* g = q.Grid;
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r) {
      const AnsiString record = g->RowRecord(r);
      if (GetRootAttribute(record, "EXEC_NO", "") == execNo) {
        gridinput::ClickRow(g, r);
        gridinput::DoubleClickCell(g, 1, g->SelectedRow);
        return;
      }
    }
    ADD_FAILURE() << "no contract " << execNo;
  }
  // Picks the participant id in the condition box name with the mouse, as the trader chooses
  // it; nothing for "". A box the window hides is set by hand (no trader reaches it: the test
  // shows that what it holds is not sent).
  void PickParticipant(const TConditionBox& conditions, const char* name, const char* id) {
    if (!*id) return;
    TbsSkinComboBox* box = conditions.Combo(name);
    const AnsiString item = "[" + AnsiString(id) + "]" + this->sim->scenario().FindParticipant(id)->name;
    if (box->isVisibleTo(box->window())) {
      ASSERT_TRUE(traderinput::ChooseInBox(box, item)) << name;
    } else {
      box->SetText(item);
    }
    ASSERT_GT(box->ItemIndex(), 0) << name;
  }
  // The items a grid's pop-up offers, asked for with the right button over its first row as the
  // trader asks for it; the pop-up is closed again.
  static std::vector<AnsiString> Offered(TXMLGrid* g, QMenu* menu) {
    gridinput::ContextMenuAt(g, gridinput::FirstShownColumn(g), g->FirstDataRow);
    std::vector<AnsiString> out;
    for (QAction* a : menu->actions())
      if (a->isVisible()) out.push_back(ToGbk(a->text()));
    if (!out.empty()) {
      EXPECT_TRUE(menu->isVisible());
    }
    menu->hide();
    return out;
  }
  // A field typed over and left with Tab, a box's entry chosen with the mouse, a date typed, a
  // button clicked: as the trader does them.
  static void Type(QWidget* field, const AnsiString& text) { traderinput::TypeAndLeave(field, FromGbk(text)); }
  static void Choose(QComboBox* box, int row) { ASSERT_TRUE(traderinput::ChooseRowInBox(box, row)); }
  static void TypeDay(QDateEdit* field, const QDate& day) { ASSERT_TRUE(traderinput::TypeDate(field, day)); }
  static void Press(QAbstractButton* button) { ASSERT_TRUE(traderinput::Click(button)); }
  // A query's dates typed in; the entry of a condition box that begins with item chosen.
  static void Between(TPagedQueryForm& q, const QDate& from, const QDate& to) {
    TypeDay(q.Conditions->Date("DATE_START"), from);
    TypeDay(q.Conditions->Date("DATE_END"), to);
  }
  static void Choose(TPagedQueryForm& q, const char* box, const AnsiString& item) {
    ASSERT_TRUE(traderinput::ChooseInBox(q.Conditions->Combo(box), item)) << box;
  }
  // A double click before any query (on the empty grid) opens no long form; after the query the
  // contract's double click opens it, read-only. The long form, null where none opened.
  template <class LongForm>
  LongForm* OpenLongForm(TPagedQueryForm& q, const AnsiString& execNo) {
    const auto shown = [] { return qobject_cast<LongForm*>(WindowManager->GetWindow(LongForm::Key)); };
    gridinput::DoubleClickCell(q.Grid, 1, 1);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(traderinput::Click(q.QueryButton));
    DoubleClick(q, execNo);
    LongForm* w = shown();
    EXPECT_NE(w, nullptr) << execNo;
    if (!w) return nullptr;
    EXPECT_EQ(w->Caption(), "长格式交易确认书");
    EXPECT_FALSE(w->btn_commit->isVisible());
    return w;
  }
};
using CreditTest = CreditTestOn<RepoTest>;
